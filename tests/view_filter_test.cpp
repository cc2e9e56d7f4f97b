// What the view filter keeps of the groups it opens: the ones it opened,
// followed through the edits of the tree, and the ones the user opened or
// closed while it is on.
#include "view_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettered_list.h"

namespace ferrolist {
namespace {

using namespace testing::lettered;
using TNodes = std::vector<std::int32_t>;

std::u16string CaseFolded(std::u16string_view text) {
    std::u16string key(text);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return key;
}

// Flat order of LetteredTree over A to E:
//  0 T  1 G1: 2 A 3 B 4 C  5 G2: 6 D 7 B  8 G3
class FilterOpensTest : public ::testing::Test {
  protected:
    FilterOpensTest() {
        LoadDat(list, {kA, kB, kC, kD, kE});
        LoadTree(list, LetteredTree());
    }
    void Show(std::u16string text) {
        TFilterSettings settings;
        settings.text = std::move(text);
        filter.Set(settings);
        filter.Refresh();
    }
    // What the views do for the filter: they open what it may open and
    // find closed.
    void OpenFor(const TNodes& closed) {
        for (const std::int32_t group : filter.GroupsToOpen())
            if (std::find(closed.begin(), closed.end(), group) != closed.end())
                filter.Opened(static_cast<std::size_t>(group));
    }

    TChannelList list;
    TViewFilter filter{list, CaseFolded};
};

// The filter's groups go where the edits and their undo take them; a group
// that goes is forgotten, also when an undo puts it back.
TEST_F(FilterOpensTest, WhatItOpenedFollowsTheTree) {
    Show(u"b");
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 1, 5}));
    OpenFor({1, 5});                         // the title was open
    ASSERT_TRUE(list.MoveNodes({5}, 0, 0));  // 1 G2: 2 D 3 B  4 G1: 5 A 6 B 7 C  8 G3
    filter.Refresh();
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 1, 4}));
    ASSERT_TRUE(list.DeleteNodes({4}));  // 1 G2: 2 D 3 B  4 G3
    filter.Refresh();
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 1}));
    list.Undo();  // G1 is 4 again
    filter.Refresh();
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 1, 4}));
    Show(u"B");  // other settings: still the filter's
    Show(u"");
    EXPECT_EQ(filter.TakeOpened(), (TNodes{1}));
    EXPECT_EQ(filter.TakeOpened(), TNodes{});
    EXPECT_EQ(filter.GroupsToOpen(), TNodes{});  // the filter is off
}

// A group the user opens or closes while the filter is on is the user's,
// wherever an edit takes it: the filter neither opens it again nor closes
// it. Other settings let go of the user's groups, but the filter does not
// take back what it opened before them.
TEST_F(FilterOpensTest, TheUsersGroupsAreTheirs) {
    filter.UserOpenedOrClosed(1);  // no filter: nothing to keep
    Show(u"b");
    OpenFor({1, 5});
    filter.UserOpenedOrClosed(1);
    filter.UserOpenedOrClosed(1);
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 5}));
    ASSERT_TRUE(list.MoveNodes({5}, 0, 0));  // G2 is 1, G1 4
    filter.Refresh();
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 1}));
    Show(u"b");  // the same settings
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 1}));
    Show(u"B");
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 1, 4}));
    filter.UserOpenedOrClosed(1);
    Show(u"");
    EXPECT_EQ(filter.TakeOpened(), TNodes{});
}

TEST_F(FilterOpensTest, ANewTreeForgetsWhatItOpened) {
    Show(u"b");
    OpenFor({0, 1, 5});
    filter.UserOpenedOrClosed(5);
    LoadTree(list, LetteredTree());
    filter.Refresh();
    EXPECT_EQ(filter.GroupsToOpen(), (TNodes{0, 1, 5}));
    Show(u"");
    EXPECT_EQ(filter.TakeOpened(), TNodes{});
}

}  // namespace
}  // namespace ferrolist
