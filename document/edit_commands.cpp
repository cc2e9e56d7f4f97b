/*
 * Works out which tree edits and history commands are enabled, and which group an edit targets,
 * from the channel list, a per-node selection vector and the current node. Nothing here changes
 * the list.
 */
#include "edit_commands.h"

#include <cstddef>

namespace ferrolist {

namespace {
constexpr std::int32_t kNone = TChannelTree::kNone;
}  // namespace

TEditCommands EditCommandsFor(const TChannelList& list, const std::vector<bool>& selected,
                              std::int32_t current) {
    const TChannelTree& tree = list.Tree();
    const bool hasTitle = !tree.Empty();
    const bool hasGroup = hasTitle && tree.Count(0) > 0;
    // Flat index 0 is the title, so only a selected index from 1 up counts; the loop stops at the
    // first one found.
    bool nodeBelowTitle = false;
    for (std::size_t k = 1; k < selected.size() && !nodeBelowTitle; ++k)
        nodeBelowTitle = selected[k];
    TEditCommands c;
    c.newTree = list.HasTable();
    c.newGroup = hasTitle;
    c.addToGroup = hasGroup && list.HasTable();
    c.onSelection = nodeBelowTitle;
    c.rename = current != kNone;
    // For a channel node its parent is tested, so Sort group is enabled with a channel current,
    // but not with the title or kNone.
    c.sortGroup = GroupOfNode(tree, current) != kNone;
    c.sortEvery = hasGroup;
    c.saveTree = hasTitle;
    return c;
}

THistoryCommands HistoryCommandsOf(const TChannelList& list) {
    // oldestGone can hold only while nothing is left to undo and the history reports dropped
    // steps.
    return {list.CanUndo(), list.CanRedo(), !list.CanUndo() && list.HistoryTrimmed()};
}

std::vector<std::int32_t> SelectedNodeList(const std::vector<bool>& selected) {
    std::vector<std::int32_t> nodes;
    for (std::size_t k = 0; k < selected.size(); ++k) {
        if (selected[k]) nodes.push_back(static_cast<std::int32_t>(k));
    }
    return nodes;
}

std::int32_t GroupOfNode(const TChannelTree& tree, std::int32_t node) {
    if (node == kNone) return kNone;
    if (tree.Level(static_cast<std::size_t>(node)) == TChannelTree::kChannelLevel)
        node = tree.Parent(static_cast<std::size_t>(node));
    return tree.Level(static_cast<std::size_t>(node)) == TChannelTree::kGroupLevel ? node : kNone;
}

std::int32_t GroupToAddTo(const TChannelTree& tree, std::int32_t node) {
    if (const std::int32_t group = GroupOfNode(tree, node); group != kNone) return group;
    if (tree.Empty() || tree.Count(0) == 0) return kNone;
    return tree.Child(0, tree.Count(0) - 1);
}

}  // namespace ferrolist
