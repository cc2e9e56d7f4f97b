/*
 * Tests the three steps behind --select and group selection. ParseSelectList turns text into a
 * kind (all, none or a list) and inclusive ranges. ResolveSelection checks those ranges against a
 * tree's flat node count and returns one flag per node. SelectGroups ORs the nodes of named groups
 * and their channels into a flag vector that already exists. Refusals arrive as TUsageError, and
 * most tests also check that the error belongs to the Convert command.
 */
#include "selection.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"

namespace ferrolist::cli {
namespace {

using Kind = TSelectList::Kind;
using Range = TSelectList::Range;
// A number too large for 64 bits parses to kMax rather than failing. Both the 23-digit case and
// 18446744073709551615 give {kMax, kMax}, and resolution then refuses it as past the end.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct SelectListCase {
    std::string selectList;
    Kind kind;
    std::vector<Range> ranges;
};

// Lets gtest name a failing parameter by its selection text instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const SelectListCase& c) { return os << c.selectList; }

class SelectListParses : public ::testing::TestWithParam<SelectListCase> {};

TEST_P(SelectListParses, ToItsRanges) {
    const SelectListCase& c = GetParam();
    const TSelectList selectList = ParseSelectList(c.selectList);
    EXPECT_EQ(selectList.kind, c.kind) << c.selectList;
    EXPECT_EQ(selectList.ranges, c.ranges) << c.selectList;
}

// Parsing keeps the items as written. "3,3,1-4" yields three ranges with the duplicate intact,
// "007" reads as 7, and a single number n becomes the range n-n.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectListParses,
    ::testing::Values(SelectListCase{"all", Kind::All, {}}, SelectListCase{"none", Kind::None, {}},
                      SelectListCase{"0", Kind::List, {{0, 0}}},
                      SelectListCase{"0,2,5-9", Kind::List, {{0, 0}, {2, 2}, {5, 9}}},
                      SelectListCase{"7-7", Kind::List, {{7, 7}}},
                      SelectListCase{"3,3,1-4", Kind::List, {{3, 3}, {3, 3}, {1, 4}}},
                      SelectListCase{"007", Kind::List, {{7, 7}}},
                      // Too large for any tree, yet well formed: refused as past the end.
                      SelectListCase{"99999999999999999999999", Kind::List, {{kMax, kMax}}},
                      SelectListCase{"18446744073709551615", Kind::List, {{kMax, kMax}}}));

class SelectListMalformed : public ::testing::TestWithParam<std::string> {};

TEST_P(SelectListMalformed, IsAUsageErrorOfConvert) {
    try {
        ParseSelectList(GetParam());
        FAIL() << "accepted '" << GetParam() << "'";
    } catch (const TUsageError& e) {
        EXPECT_EQ(e.Command(), TCommand::Convert);
        EXPECT_EQ(
            std::string(e.what()).rfind("--select '" + GetParam() + "' is not a selection: ", 0),
            0u)
            << e.what();
    }
}

// Refused here are case variants of all, empty items around commas, missing range ends, signs,
// spaces, hex, decimals and a second dash. "2-1,0" shows that a backward range fails while
// parsing, whatever follows it.
INSTANTIATE_TEST_SUITE_P(Cases, SelectListMalformed,
                         ::testing::Values("ALL", "All", "some", ",", "1,", ",1", "1,,2", "-", "1-",
                                           "-3", "5-2", "1 ,2", " 1", "1-2-3", "+1", "0x10", "1.5",
                                           "2-1,0"));

// The inner catch checks the whole message and rethrows. EXPECT_THROW then also fails the test if
// nothing was thrown at all.
TEST(SelectListMalformed, NamesWhatIsWrong) {
    EXPECT_THROW(
        {
            try {
                ParseSelectList("9-5");
            } catch (const TUsageError& e) {
                EXPECT_STREQ(e.what(),
                             "--select '9-5' is not a selection: the range 9-5 runs "
                             "backwards");
                throw;
            }
        },
        TUsageError);
}

// Parses and resolves in one call, so the tests below see only the final flags.
std::vector<bool> Resolve(const std::string& selectList, std::size_t nodes) {
    return ResolveSelection(ParseSelectList(selectList), nodes);
}

TEST(ResolveSelection, AllAndNoneCoverEveryNode) {
    EXPECT_EQ(Resolve("all", 3), std::vector<bool>({true, true, true}));
    EXPECT_EQ(Resolve("none", 3), std::vector<bool>({false, false, false}));
    // Without a tree both give an empty selection, and so an empty file.
    EXPECT_TRUE(Resolve("all", 0).empty());
    EXPECT_TRUE(Resolve("none", 0).empty());
}

TEST(ResolveSelection, ListsSelectTheirIndicesAndRangesInclusive) {
    // "0,2,5-7" over 9 nodes sets flags 0, 2, 5, 6 and 7 and leaves 8 false. The upper end of a
    // range is included.
    EXPECT_EQ(Resolve("0,2,5-7", 9),
              std::vector<bool>({true, false, true, false, false, true, true, true, false}));
    // Repeats and overlaps select once.
    EXPECT_EQ(Resolve("1-3,2,2-4,3", 6), std::vector<bool>({false, true, true, true, true, false}));
    EXPECT_EQ(Resolve("4", 5), std::vector<bool>({false, false, false, false, true}));
}

struct PastEndCase {
    std::string selectList;
    std::size_t nodes;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const PastEndCase& c) { return os << c.selectList; }

class SelectionPastTheEnd : public ::testing::TestWithParam<PastEndCase> {};

TEST_P(SelectionPastTheEnd, IsAUsageError) {
    const PastEndCase& c = GetParam();
    const TSelectList selectList = ParseSelectList(c.selectList);
    try {
        ResolveSelection(selectList, c.nodes);
        FAIL() << c.selectList << " accepted";
    } catch (const TUsageError& e) {
        EXPECT_EQ(e.Command(), TCommand::Convert);
        EXPECT_EQ(e.what(), c.message);
    }
}

// The message names the offending index and the valid span 0 to nodes-1. "0,3-5" over 5 nodes
// names 5, the end of its range. Over 0 nodes the message says there is no tree without --tree
// instead of giving a span.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionPastTheEnd,
    ::testing::Values(
        PastEndCase{"5", 5,
                    "node index 5 is past the end of the tree: the tree's flat indices run from "
                    "0 to 4"},
        PastEndCase{"0,3-5", 5,
                    "node index 5 is past the end of the tree: the tree's flat indices run from "
                    "0 to 4"},
        // A huge range is refused without walking it.
        PastEndCase{"0-18446744073709551615", 2,
                    "node index 18446744073709551615 is past the end of the tree: the tree's "
                    "flat indices run from 0 to 1"},
        PastEndCase{"0", 0,
                    "node index 0 is past the end of the tree: there is no tree without "
                    "--tree"}));

// Title, then groups of the given channel counts and names.
TChannelTree TreeOf(const std::vector<std::pair<std::u16string, int>>& groups) {
    // Nodes are added depth-first, so the title is flat index 0 and each group is followed
    // directly by its channels. The expected flag vectors below depend on this order.
    TChannelTree tree;
    const auto title = tree.AddRoot(u"Title");
    for (const auto& [name, channels] : groups) {
        const auto group = tree.AddChild(title, name);
        for (int c = 0; c < channels; ++c) {
            tree.AddChannel(group, c, TChannelRef{});
        }
    }
    return tree;
}

// Starts from all-false flags of tree.Size() entries, so the result shows only what SelectGroups
// sets.
std::vector<bool> Groups(const TChannelTree& tree, const std::vector<std::string>& names) {
    std::vector<bool> selected(tree.Size(), false);
    SelectGroups(names, tree, selected);
    return selected;
}

// Each true flag marks a group or one of its channels. A group with no channels, like the second
// News, sets only its own node.
TEST(SelectGroups, SelectsEachNamedGroupWithItsChannels) {
    // 0 Title, 1 News, 2-3 its channels, 4 Radio, 5 its channel, 6 News again.
    const TChannelTree tree = TreeOf({{u"News", 2}, {u"Radio", 1}, {u"News", 0}});
    EXPECT_EQ(Groups(tree, {"Radio"}),
              std::vector<bool>({false, false, false, false, true, true, false}));
    // Groups of the same text are all selected; a name may come twice.
    EXPECT_EQ(Groups(tree, {"News", "News"}),
              std::vector<bool>({false, true, true, true, false, false, true}));
    EXPECT_EQ(Groups(tree, {}), std::vector<bool>(7, false));
    // What was selected before stays.
    std::vector<bool> selected(tree.Size(), false);
    selected[0] = true;
    SelectGroups({"Radio"}, tree, selected);
    EXPECT_EQ(selected, std::vector<bool>({true, false, false, false, true, true, false}));
}

// The stored text is 64 units, with NULs after the name and a stray unit at index 10. Matching
// stops at the first NUL, and the UTF-8 argument is compared with that prefix.
TEST(SelectGroups, MatchesTheTextUpToItsFirstNulInUtf8) {
    std::u16string stored(64, u'\0');
    const std::u16string name = u"\u0141\u00f3d\u017a";
    std::copy(name.begin(), name.end(), stored.begin());
    stored[10] = u'x';  // behind the NUL
    const TChannelTree tree = TreeOf({{stored, 1}});
    EXPECT_EQ(Groups(tree, {"\xc5\x81\xc3\xb3"
                            "d\xc5\xba"}),
              std::vector<bool>({false, true, true}));
}

TEST(SelectGroups, ANameNoGroupHasIsRefusedWithTheGroups) {
    // Returns the refusal message, or "accepted" if nothing was thrown. It also checks that the
    // flags are still all false, so a valid name before the bad one leaves no partial selection.
    const auto refusal = [](const TChannelTree& tree, const std::vector<std::string>& names) {
        std::vector<bool> selected(tree.Size(), false);
        try {
            SelectGroups(names, tree, selected);
        } catch (const TUsageError& e) {
            EXPECT_EQ(e.Command(), TCommand::Convert);
            EXPECT_EQ(selected, std::vector<bool>(tree.Size(), false));  // nothing selected
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    // Only a matching text selects; "news" does not match "News". The message lists every group
    // text in double quotes, with inner quotes escaped by backslashes.
    const TChannelTree tree = TreeOf({{u"News", 1}, {u"Say \"hi\"", 0}});
    EXPECT_EQ(refusal(tree, {"News", "news"}),
              "no group is named 'news'; the groups are \"News\", \"Say \\\"hi\\\"\"");
    // With no groups the message says so instead of listing them.
    EXPECT_EQ(refusal(TreeOf({}), {"News"}), "no group is named 'News': the tree has no groups");

    std::vector<std::pair<std::u16string, int>> many;
    // 23 one-letter groups, A to W. The message lists the first 20 and counts the other 3.
    for (char16_t c = u'A'; c < u'A' + 23; ++c) many.push_back({std::u16string(1, c), 0});
    EXPECT_EQ(refusal(TreeOf(many), {"Z"}),
              "no group is named 'Z'; the groups are \"A\", \"B\", \"C\", \"D\", \"E\", \"F\", "
              "\"G\", \"H\", \"I\", \"J\", \"K\", \"L\", \"M\", \"N\", \"O\", \"P\", \"Q\", \"R\", "
              "\"S\", \"T\" and 3 more");
}

}  // namespace
}  // namespace ferrolist::cli
