#include <string>
#include <vector>

#include "checks.h"
#include "inputs.h"
#include "loads.h"
#include "targets.h"
#include "tree_reader.h"

namespace ferrolist::fuzz {

namespace {
// The title and group nodes, which relinking never touches.
std::vector<std::u16string> NonChannelTexts(const TChannelTree& tree) {
    std::vector<std::u16string> texts;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (!tree.IsChannel(k)) texts.emplace_back(tree.Text(k));
    }
    return texts;
}
}  // namespace

int FuzzTreeReader(const std::uint8_t* data, std::size_t size) {
    const TTreeInput input = TTreeInput::Parse(data, size);
    const TChannelTable table = FirstTable(input);
    TChannelTree tree;
    LoadTree(input.tree.data(), input.tree.size(), table, tree);

    // A new channel table: nodes find their channel again or go.
    const TChannelTable next = RelinkTable(input);
    const std::size_t before = tree.Size();
    const auto groups = NonChannelTexts(tree);
    const std::size_t removed = RelinkTree(tree, next);
    FERROLIST_FUZZ_CHECK(removed == before - tree.Size());
    CheckTreeShape(tree, next, true);
    CheckLinks(tree, next);
    FERROLIST_FUZZ_CHECK(NonChannelTexts(tree) == groups);
    return 0;
}

}  // namespace ferrolist::fuzz
