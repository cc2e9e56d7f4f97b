#include <optional>
#include <string>
#include <vector>

#include "channel_list.h"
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

// Every node: its level, text and link, in flat order.
struct TNodeSeen {
    std::int32_t level;
    std::u16string text;
    std::optional<std::int32_t> link;
    bool operator==(const TNodeSeen&) const = default;
};
std::vector<TNodeSeen> Nodes(const TChannelTree& tree) {
    std::vector<TNodeSeen> nodes;
    for (std::size_t k = 0; k < tree.Size(); ++k)
        nodes.push_back({tree.Level(k), std::u16string(tree.Text(k)), tree.Link(k)});
    return nodes;
}

// Returns how many channel nodes became kept references.
std::size_t Relink(TChannelTree& tree, const TChannelTable& table) {
    const TChannelTree::TRematch plan = PlanRelink(tree, table);
    tree.ApplyRematch(plan);
    tree.LinkTo(table);
    return plan.going.size();
}
}  // namespace

int FuzzTreeReader(const std::uint8_t* data, std::size_t size) {
    const TTreeInput input = TTreeInput::Parse(data, size);
    const TChannelTable table = FirstTable(input);
    TChannelTree tree;
    LoadTree(input.tree.data(), input.tree.size(), table, tree);

    // A new channel table: nodes find their channel again or are kept as
    // references; every reference stays, matched or not.
    const TChannelTable next = RelinkTable(input);
    const std::size_t before = tree.Size();
    const std::size_t references = before + tree.KeptCount();
    const auto groups = NonChannelTexts(tree);
    const auto first = Nodes(tree);
    const std::size_t removed = Relink(tree, next);
    FERROLIST_FUZZ_CHECK(tree.Size() + removed >= before);
    FERROLIST_FUZZ_CHECK(tree.Size() + tree.KeptCount() == references);
    CheckTreeShape(tree, next, true);
    CheckLinks(tree, next);
    FERROLIST_FUZZ_CHECK(NonChannelTexts(tree) == groups);

    // The first table again gives back the tree as it was.
    Relink(tree, table);
    FERROLIST_FUZZ_CHECK(Nodes(tree) == first);
    return 0;
}

}  // namespace ferrolist::fuzz
