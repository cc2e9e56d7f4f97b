#include <algorithm>
#include <string>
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

// The text as a stream gives it: in pieces of a few bytes, so that every
// value of a short input lies across them somewhere.
cli::TJsonReader::TFill PiecesOf(std::string_view text) {
    constexpr std::size_t kPieceSizes = 13;
    const std::size_t piece = 1 + text.size() % kPieceSizes;
    return [text, piece, at = std::size_t{0}](char* into, std::size_t n) mutable {
        const std::size_t got = std::min({n, piece, text.size() - at});
        std::copy_n(text.data() + at, got, into);
        at += got;
        return got;
    };
}

// What reading the tree gives: the TREE file written from it, or the error.
struct TOutcome {
    std::string error;
    Bytes file;
    bool operator==(const TOutcome&) const = default;
};
template <class Read>
TOutcome OutcomeOf(const Read& read) {
    TChannelTree tree;
    TTreeHeader header;
    try {
        read(tree, header);
    } catch (const Error& e) {
        return {e.what(), {}};
    }
    return {{}, WrittenTree(tree, header)};
}
}  // namespace

// Any bytes are JSON or an error that names its place, read from memory or
// from a stream alike, and a tree read from JSON writes a TREE file that
// show --json and the tree command give back byte for byte.
int FuzzTreeJson(const std::uint8_t* data, std::size_t size) {
    const TTreeInput input = TTreeInput::Parse(data, size);
    const TChannelTable table = FirstTable(input);
    const std::string_view text(reinterpret_cast<const char*>(input.tree.data()),
                                input.tree.size());
    std::string inMemory;
    try {
        cli::TJsonReader json(text, kSource);
        json.Skip();
        json.End();
    } catch (const Error& e) {
        CheckMessage(e, {}, {kPlace});
        inMemory = e.what();
    }
    std::string streamed;
    try {
        cli::TJsonReader json(PiecesOf(text), kSource);
        json.Skip();
        json.End();
    } catch (const Error& e) {
        streamed = e.what();
    }
    FERROLIST_FUZZ_CHECK(streamed == inMemory);
    FERROLIST_FUZZ_CHECK(OutcomeOf([&](TChannelTree& tree, TTreeHeader& header) {
                             cli::TJsonReader json(PiecesOf(text), kSource);
                             cli::ReadTreeJson(json, table, tree, header);
                         }) == OutcomeOf([&](TChannelTree& tree, TTreeHeader& header) {
                             cli::ReadTreeJson(text, kSource, table, tree, header);
                         }));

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
