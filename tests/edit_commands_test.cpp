#include "edit_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettered_list.h"

namespace ferrolist {
namespace {

using namespace testing::lettered;
constexpr std::int32_t kNone = TChannelTree::kNone;

// Flat order of LetteredTree:
//  0 T
//  1 G1:  2 A  3 B  4 C
//  5 G2:  6 D  7 B
//  8 G3 (no channels)
void LoadLettered(TChannelList& list) {
    LoadDat(list, {kA, kB, kC, kD, kE});
    LoadTree(list, LetteredTree());
}

std::vector<bool> Selected(std::initializer_list<std::size_t> nodes) {
    std::vector<bool> selected(9, false);
    for (const std::size_t node : nodes) selected[node] = true;
    return selected;
}

// Each command by what the list, the selection and the current node give.
TEST(EditCommands, FollowTheSelectionAndTheCurrentNode) {
    TChannelList list;
    LoadLettered(list);
    const struct {
        const char* what;
        std::vector<bool> selected;
        std::int32_t current;
        bool onSelection, rename, sortGroup;
    } cases[] = {
        {"nothing selected or current", {}, kNone, false, false, false},
        {"the title alone", Selected({0}), 0, false, true, false},
        {"a group", Selected({5}), 5, true, true, true},
        {"a channel node, current", Selected({3}), 3, true, true, true},
        {"the title and a channel node", Selected({0, 7}), 0, true, true, false},
        {"an empty group, current", Selected({8}), 8, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TEditCommands commands = EditCommandsFor(list, c.selected, c.current);
        EXPECT_TRUE(commands.newTree && commands.newGroup && commands.addToGroup);
        EXPECT_TRUE(commands.sortEvery && commands.saveTree);
        EXPECT_EQ(commands.onSelection, c.onSelection);
        EXPECT_EQ(commands.rename, c.rename);
        EXPECT_EQ(commands.sortGroup, c.sortGroup);
    }
}

// Without a tree only New TREE is there; without a group nothing adds or
// sorts.
TEST(EditCommands, NeedATreeAndAGroup) {
    TChannelList list;
    TEditCommands none = EditCommandsFor(list, {}, kNone);
    EXPECT_FALSE(none.newTree || none.newGroup || none.addToGroup || none.saveTree);
    LoadDat(list, {kA, kB});
    none = EditCommandsFor(list, {}, kNone);
    EXPECT_TRUE(none.newTree);
    EXPECT_FALSE(none.newGroup || none.addToGroup || none.sortEvery || none.saveTree);
    list.NewTree(u"T", u"G");
    const TEditCommands made = EditCommandsFor(list, {false, true}, 1);
    EXPECT_TRUE(made.newGroup && made.addToGroup && made.sortGroup && made.sortEvery);
    EXPECT_TRUE(made.onSelection && made.saveTree);
}

// The group of a node, and the group Add to group fills.
TEST(EditCommands, GroupsOfNodes) {
    TChannelList list;
    LoadLettered(list);
    const TChannelTree& tree = list.Tree();
    const struct {
        std::int32_t node, group, addTo;
    } cases[] = {{kNone, kNone, 8}, {0, kNone, 8}, {1, 1, 1}, {3, 1, 1}, {7, 5, 5}, {8, 8, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(GroupOfNode(tree, c.node), c.group);
        EXPECT_EQ(GroupToAddTo(tree, c.node), c.addTo);
    }
    EXPECT_EQ(SelectedNodeList(Selected({0, 4, 8})), (std::vector<std::int32_t>{0, 4, 8}));
    EXPECT_TRUE(SelectedNodeList({}).empty());
}

// Undo at the oldest step a short history kept says that older ones are
// gone; Redo brings that step back.
TEST(EditCommands, HistoryAtItsOldestStep) {
    TChannelList list;
    LoadLettered(list);
    EXPECT_FALSE(HistoryCommandsOf(list).undo || HistoryCommandsOf(list).oldestGone);
    list.SetHistoryLimit(1);
    for (int k = 0; k < 2; ++k) list.MoveByOne({2}, +1);
    THistoryCommands h = HistoryCommandsOf(list);
    EXPECT_TRUE(h.undo && !h.redo && !h.oldestGone);
    list.Undo();
    h = HistoryCommandsOf(list);
    EXPECT_TRUE(!h.undo && h.redo && h.oldestGone);
    list.Redo();
    EXPECT_FALSE(HistoryCommandsOf(list).oldestGone);
}

}  // namespace
}  // namespace ferrolist
