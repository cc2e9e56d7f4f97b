// Which edits of the tree a window may offer right now, and the nodes they
// apply to: worked out from the channel list, the selection and the current
// node alone.
#pragma once

#include <cstdint>
#include <vector>

#include "channel_list.h"
#include "channel_tree.h"

namespace ferrolist {

// Whether each command of the tree's edits is enabled.
struct TEditCommands {
    bool newTree = false;      // there is a DAT file to make a tree for
    bool newGroup = false;     // there is a title to hold it
    bool addToGroup = false;   // a group and a DAT file
    bool onSelection = false;  // Delete, Move up and Move down: a node below the title is selected
    bool rename = false;       // a node is current
    bool sortGroup = false;    // the current node is, or is in, a group
    bool sortEvery = false;    // the tree has a group
    bool saveTree = false;     // there is a tree to save
};

// selected[k] tells whether the node at flat index k is selected; current is
// the current node, or TChannelTree::kNone.
TEditCommands EditCommandsFor(const TChannelList& list, const std::vector<bool>& selected,
                              std::int32_t current);

// What the history allows: Undo and Redo enabled, and whether the oldest
// step kept has been undone while older ones were dropped for room.
struct THistoryCommands {
    bool undo = false;
    bool redo = false;
    bool oldestGone = false;
};
THistoryCommands HistoryCommandsOf(const TChannelList& list);

// The flat indexes of the selected nodes, in flat order.
std::vector<std::int32_t> SelectedNodeList(const std::vector<bool>& selected);
// The group node is, or the group of the channel node it is; kNone for the
// title or for kNone.
std::int32_t GroupOfNode(const TChannelTree& tree, std::int32_t node);
// Where Add to group adds: the group of node, or the last group when node is
// the title or kNone; kNone when the tree has no group.
std::int32_t GroupToAddTo(const TChannelTree& tree, std::int32_t node);

}  // namespace ferrolist
