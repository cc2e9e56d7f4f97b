#include "checks.h"
#include "inputs.h"
#include "loads.h"
#include "round_trips.h"
#include "targets.h"
#include "tree_seen.h"

namespace ferrolist::fuzz {

// Whatever a TREE load leaves, the writer writes a file without gaps that
// reads as the same tree and writes as the same bytes, also by way of show's
// JSON and the tree command.
int FuzzTreeWriter(const std::uint8_t* data, std::size_t size) {
    const TTreeInput input = TTreeInput::Parse(data, size);
    const TChannelTable table = FirstTable(input);
    TChannelTree tree;
    TTreeHeader header;
    LoadTree(input.tree.data(), input.tree.size(), table, tree, &header);

    const Bytes file = WrittenTree(tree, header);
    CheckWrittenLayout(file, tree);
    TChannelTree again;
    TTreeHeader againHeader;
    ReadWritten(file, table, again, againHeader);
    FERROLIST_FUZZ_CHECK(testing::SeenOf(again) == testing::SeenOf(tree));
    FERROLIST_FUZZ_CHECK(WrittenTree(again, againHeader) == file);
    CheckShowJsonRoundTrip(again, againHeader, table, file);
    return 0;
}

}  // namespace ferrolist::fuzz
