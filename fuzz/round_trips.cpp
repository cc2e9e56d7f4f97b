/*
 * Gives the fuzz targets a TREE writer into memory and the checks run on what it writes.
 * WrittenTree turns a tree and header into bytes, CheckWrittenLayout walks those bytes group by
 * group against the tree, and ReadWritten reads them back whole without a read budget.
 * CheckShowJsonRoundTrip sends a tree that was read through show's JSON printer and the tree
 * command's JSON reader, then writes it again. The targets call them in that order: write, check
 * the layout, read back, compare.
 */
#include "round_trips.h"

#include <sstream>
#include <string>

#include "checks.h"
#include "show.h"
#include "stream.h"
#include "tree_json.h"
#include "tree_seen.h"
#include "tree_writer.h"

namespace ferrolist::fuzz {

namespace {
// Reads a little-endian int32, so the caller must first check that four bytes lie at at. The top
// byte is widened to unsigned before its 24-bit shift so that a byte of 0x80 or more cannot shift
// into an int's sign bit; for example, bytes 3A 08 00 00 give 2106.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}
}  // namespace

std::vector<std::uint8_t> WrittenTree(const TChannelTree& tree, const TTreeHeader& header) {
    TMemoryWriteStream out;
    WriteTreeFile(tree, header, out);
    return out.Bytes();
}

void CheckWrittenLayout(const std::vector<std::uint8_t>& file, const TChannelTree& tree) {
    FERROLIST_FUZZ_CHECK(file.size() >= tree::kHeaderSize);
    // The layout code picks the entry size, and a size of zero means the code names no known
    // layout.
    const std::int32_t code = I32At(file, tree::kLayoutCode);
    const std::size_t entrySize = tree::EntrySize(tree::LayoutFor(code));
    FERROLIST_FUZZ_CHECK(entrySize != 0);
    FERROLIST_FUZZ_CHECK(I32At(file, tree::kFirstGroup) ==
                         static_cast<std::int32_t>(tree::kHeaderSize));
    // An empty tree writes no groups; any other tree writes the count of its level-zero group
    // nodes.
    const std::int32_t groups = I32At(file, tree::kGroupCount);
    FERROLIST_FUZZ_CHECK(groups == (tree.Empty() ? 0 : tree.Count(0)));
    std::size_t at = tree::kHeaderSize;
    for (std::int32_t g = 0; g < groups; ++g) {
        FERROLIST_FUZZ_CHECK(at + tree::kGroupHeaderSize <= file.size());
        const std::int32_t count = I32At(file, at + tree::kEntryCount);
        // This is checked before the cast, so a negative count cannot become a huge size_t.
        FERROLIST_FUZZ_CHECK(count >= 0);
        const std::size_t size =
            tree::kGroupHeaderSize + static_cast<std::size_t>(count) * entrySize;
        FERROLIST_FUZZ_CHECK(I32At(file, at + tree::kGroupSize) == static_cast<std::int32_t>(size));
        at += size;
    }
    // The last group must end exactly at the file's end, with no gap and no trailing bytes.
    FERROLIST_FUZZ_CHECK(at == file.size());
}

void ReadWritten(const std::vector<std::uint8_t>& file, const TChannelTable& table,
                 TChannelTree& tree, TTreeHeader& header) {
    // There is neither a budget nor a catch here: a file the writer wrote must read whole, and any
    // error reaches the caller.
    TMemoryReadStream stream(file);
    ReadTreeFile(
        stream, table, tree, [] {}, nullptr, nullptr, &header);
    FERROLIST_FUZZ_CHECK(header.delivered == tree::kHeaderSize);
}

void CheckShowJsonRoundTrip(const TChannelTree& tree, const TTreeHeader& header,
                            const TChannelTable& table, const std::vector<std::uint8_t>& file) {
    std::ostringstream json;
    cli::PrintJson(json, table, &tree, header);
    TChannelTree fromJson;
    TTreeHeader jsonHeader;
    cli::ReadTreeJson(json.str(), "show", table, fromJson, jsonHeader);
    // SeenOf must see the same nodes, and the tree and header read from the JSON must write the
    // very bytes of file.
    FERROLIST_FUZZ_CHECK(testing::SeenOf(fromJson) == testing::SeenOf(tree));
    FERROLIST_FUZZ_CHECK(WrittenTree(fromJson, jsonHeader) == file);
}

}  // namespace ferrolist::fuzz
