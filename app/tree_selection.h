// Selections the window's commands make in the channel tree and read from
// the channel list, through the views' own selection models.
#pragma once

#include <cstdint>
#include <vector>

class QListView;
class QTreeView;

namespace ferrolist {
class TChannelTree;
}

namespace ferrolist::app {

class TChannelTreeModel;

// The nodes become the selection, the first of them current, and the
// groups that hold them open. No nodes: the selection stays.
void SelectNodes(QTreeView& view, const TChannelTreeModel& model, const TChannelTree& tree,
                 const std::vector<std::int32_t>& nodes);
// Every node selected, the title current; nothing selected in an empty tree.
void SelectWholeTree(QTreeView& view, const TChannelTreeModel& model, const TChannelTree& tree);
// As a Shift+click from the group to its last channel node selects: the
// group of the current node and every channel node under it, in place of
// the selection. False when the current node is neither a group nor in one.
bool SelectCurrentGroup(QTreeView& view, const TChannelTreeModel& model);

// The selected rows the list shows, in list order: rows a filter hides are
// left out, though they stay selected.
std::vector<std::int32_t> ShownSelectedRows(const QListView& list);

}  // namespace ferrolist::app
