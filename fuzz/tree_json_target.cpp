#include <string_view>

#include "checks.h"
#include "error.h"
#include "inputs.h"
#include "json_reader.h"
#include "round_trips.h"
#include "targets.h"
#include "tree_json.h"

namespace ferrolist::fuzz {

namespace {
constexpr const char* kSource = "fuzz.json";
constexpr std::string_view kPlace = "fuzz.json: line ";
}  // namespace

// Any bytes are JSON or an error that names its place, and a tree read
// from JSON writes a TREE file that show --json and the tree command give
// back byte for byte.
int FuzzTreeJson(const std::uint8_t* data, std::size_t size) {
    const TTreeInput input = TTreeInput::Parse(data, size);
    const TChannelTable table = FirstTable(input);
    const std::string_view text(reinterpret_cast<const char*>(input.tree.data()),
                                input.tree.size());
    try {
        cli::TJsonReader json(text, kSource);
        json.Skip();
        json.End();
    } catch (const Error& e) {
        CheckMessage(e, {}, {kPlace});
    }

    TChannelTree tree;
    TTreeHeader header;
    try {
        cli::ReadTreeJson(text, kSource, table, tree, header);
    } catch (const Error& e) {
        CheckMessage(e, {}, {kPlace, msg::kInsertItem});
        return 0;
    }
    if (!tree.Empty()) CheckTreeShape(tree, table, false);
    CheckLinks(tree, table);

    const Bytes file = WrittenTree(tree, header);
    CheckWrittenLayout(file, tree);
    TChannelTree read;
    TTreeHeader readHeader;
    ReadWritten(file, table, read, readHeader);
    FERROLIST_FUZZ_CHECK(WrittenTree(read, readHeader) == file);
    CheckShowJsonRoundTrip(read, readHeader, table, file);
    return 0;
}

}  // namespace ferrolist::fuzz
