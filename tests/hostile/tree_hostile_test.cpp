// TREE files that lie: group sizes and offsets that point anywhere, counts
// the file cannot hold, layout codes at the edges, files that end inside
// the header or the first group. Reading ends at the end of the file; the
// tree and the number of references looked at are capped.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "builders.h"
#include "error.h"
#include "hostile_support.h"
#include "layout_codes.h"
#include "tables.h"
#include "tree_caps.h"
#include "tree_cuts.h"
#include "tree_group_layouts.h"
#include "tree_reader.h"

namespace ferrolist::hostile {
namespace {

using testing::TreeContent;
using testing::TreeEntrySize;
using testing::TreeFile;
using testing::TreeGroup;
using testing::TreeRef;

using testing::kGroupHeader;
using testing::kMaxInt;
using testing::kTreeHeader;
using testing::Lines;
using testing::RefTo;
using testing::TwoGroups;
using testing::With;

const TChannelTable& Table() { return testing::TwoChannels(); }

// ---------------------------------------------------------------------------
// Group sizes, first-group offsets and counts.

class TreeLayoutOfGroups : public ::testing::TestWithParam<testing::TreeGroupLayoutCase> {};

TEST_P(TreeLayoutOfGroups, GivesTheTreeTheGroupSizesAndOffsetsLeadTo) {
    const testing::TreeGroupLayoutCase& c = GetParam();
    const TTreeLoad load = LoadTree(testing::FileOf(c), Table());
    EXPECT_FALSE(load.error) << *load.error;
    EXPECT_EQ(Outline(load.tree), c.outline);
    EXPECT_EQ(load.groupsDone, c.groupsDone);
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeLayoutOfGroups,
                         ::testing::ValuesIn(testing::TreeGroupLayouts()),
                         [](const auto& info) { return testing::TreeGroupLayoutName(info); });

// ---------------------------------------------------------------------------
// Layout codes at the edges of their ranges.

class TreeLayoutCode : public ::testing::TestWithParam<testing::LayoutCodeCase> {};

TEST_P(TreeLayoutCode, ReadsEntriesOfItsSizeOrNone) {
    const testing::LayoutCodeCase c = GetParam();
    ASSERT_EQ(TreeEntrySize(c.code), c.entrySize);
    // Entries of the size the code gives; a code without entries gets the
    // entries of code 110 written, which it must not read.
    const std::int32_t written = c.entrySize == 0 ? 110 : c.code;
    TreeContent treeContent = TwoGroups(written);
    treeContent.layoutCode = written;
    Bytes file = TreeFile(treeContent);
    testing::PutI32(file, 4, c.code);

    const TTreeLoad load = LoadTree(file, Table());
    EXPECT_FALSE(load.error);
    const Lines groupsOnly = {"0:T", "1:A", "1:B"};
    EXPECT_EQ(Outline(load.tree), c.entrySize == 0 ? groupsOnly : testing::TwoGroupsOutline());
    EXPECT_EQ(load.groupsDone, 2);
}

INSTANTIATE_TEST_SUITE_P(Codes, TreeLayoutCode, ::testing::ValuesIn(testing::LayoutCodes()),
                         [](const auto& info) { return testing::LayoutCodeName(info); });

// ---------------------------------------------------------------------------
// The file ends at a field boundary of the header or the first group.

// What a cut file must give: the title "T" once its one unit is in the file
// (the units the file lacks count as zero), group A once its 136-byte header
// is, and each of its references once its identity's 16 bytes are. Reading
// then ends: group B lies past the end.
Lines ExpectedAfterCut(const testing::TreeCutCase& c) {
    constexpr std::size_t kTitleUnitEnd = 40 + 2;
    constexpr std::size_t kGroupCountEnd = 16 + 4;
    Lines lines = {c.cut >= kTitleUnitEnd ? "0:T" : "0:"};
    if (c.cut < kGroupCountEnd || c.cut < kTreeHeader + kGroupHeader) return lines;
    lines.push_back("1:A");
    const std::size_t entries = kTreeHeader + kGroupHeader;
    const std::size_t size = TreeEntrySize(c.code);
    for (std::size_t e = 0; e < 2; ++e) {
        if (c.cut >= entries + e * size + 16)
            lines.push_back("2:S" + std::to_string(e + 1) + "->" + std::to_string(e));
    }
    return lines;
}

class TreeCutInFirstGroup : public ::testing::TestWithParam<testing::TreeCutCase> {};

TEST_P(TreeCutInFirstGroup, ReadingEndsAtTheEndOfTheFile) {
    const testing::TreeCutCase c = GetParam();
    const Bytes whole = TreeFile(TwoGroups(c.code));
    ASSERT_GT(whole.size(), c.cut);
    const TTreeLoad load = LoadTree(Bytes(whole.begin(), whole.begin() + c.cut), Table());
    EXPECT_FALSE(load.error);
    const Lines expected = ExpectedAfterCut(c);
    EXPECT_EQ(Outline(load.tree), expected);
    EXPECT_EQ(load.groupsDone, expected.size() > 1 ? 1 : 0);
    // Every text stays 64 units long; a title the file does not hold is all
    // zero units.
    for (std::size_t k = 0; k < load.tree.Size(); ++k) {
        EXPECT_EQ(load.tree.Text(k).size(), kNameUnits);
    }
    constexpr std::size_t kTitleStart = 40;
    if (c.cut <= kTitleStart) {
        EXPECT_EQ(load.tree.Text(0), std::u16string(kNameUnits, u'\0'));
    }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TreeCutInFirstGroup, ::testing::ValuesIn(testing::TreeCuts()),
                         [](const auto& info) { return testing::TreeCutName(info); });

// ---------------------------------------------------------------------------
// Files that ask for endless work end at a cap with a message; the nodes
// read so far stay.

class TreeCap : public ::testing::TestWithParam<testing::TreeCapCase> {};

TEST_P(TreeCap, StopsWithAMessageAndKeepsTheNodesSoFar) {
    const testing::TreeCapCase& c = GetParam();
    const TTreeLoad load = LoadTree(TreeFile(c.treeContent), Table());
    ASSERT_TRUE(load.error);
    EXPECT_EQ(load.error->substr(0, c.message.size()), c.message) << *load.error;
    EXPECT_EQ(load.tree.Size(), c.nodes);
    ASSERT_GT(load.tree.Size(), 1u);
    EXPECT_EQ(Outline(load.tree)[1].substr(0, 3), "1:L");
}

INSTANTIATE_TEST_SUITE_P(Caps, TreeCap, ::testing::ValuesIn(testing::TreeCaps()),
                         [](const auto& info) { return testing::TreeCapName(info); });

}  // namespace
}  // namespace ferrolist::hostile
