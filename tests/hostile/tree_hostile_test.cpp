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
#include "tree_reader.h"

namespace ferrolist::hostile {
namespace {

using testing::TreeEntrySize;
using testing::TreeFile;
using testing::TreeGroup;
using testing::TreeRef;
using testing::TreeSpec;

using Lines = std::vector<std::string>;

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::size_t kTreeHeader = 2106;
constexpr std::size_t kGroupHeader = 136;

const TChannelTable& Table() {
    static const TChannelTable table = TableOf({Channel(1, 11778000), Channel(2, 10714000)});
    return table;
}

bool IsShortLayout(std::int32_t code) { return code >= 110 && code <= 999; }

// A reference to table entry i in the layout of code.
TreeRef RefTo(std::size_t i, std::int32_t code) {
    const TChannels& c = Table().DtCh[i];
    TreeRef r = testing::FullRefOf(c);
    if (IsShortLayout(code)) r.freqCode = static_cast<std::uint16_t>(c.ChID.m_Freq / 500);
    return r;
}

// Title "T", group "A" with references to entries 0 and 1, group "B" with
// one to entry 1.
TreeSpec TwoGroups(std::int32_t code = 110) {
    TreeSpec treeSpec;
    treeSpec.layoutCode = code;
    treeSpec.title = std::u16string(1, u'T');  // (not from a literal: GCC 12 warns falsely)
    treeSpec.groups = {{u"A", {RefTo(0, code), RefTo(1, code)}}, {u"B", {RefTo(1, code)}}};
    return treeSpec;
}

const Lines kTwoGroups = {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:B", "2:S2->1"};

// ---------------------------------------------------------------------------
// Group sizes, first-group offsets and counts.

struct TreeCase {
    const char* name;
    TreeSpec treeSpec;
    // Changes bytes after building, where the builder cannot lay out the file
    // that the header describes (a group past the end of the file).
    std::function<void(Bytes&)> patch;
    Lines outline;
    int groupsDone;
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

TreeSpec With(TreeSpec treeSpec, const std::function<void(TreeSpec&)>& change) {
    change(treeSpec);
    return treeSpec;
}

std::function<void(Bytes&)> PutAt(std::size_t offset, std::int64_t value) {
    return [=](Bytes& b) { testing::PutI32(b, offset, static_cast<std::int32_t>(value)); };
}

class TreeLayoutOfGroups : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeLayoutOfGroups, GivesTheTreeTheGroupSizesAndOffsetsLeadTo) {
    const TreeCase& c = GetParam();
    Bytes file = TreeFile(c.treeSpec);
    if (c.patch) c.patch(file);
    const TTreeLoad load = LoadTree(file, Table());
    EXPECT_FALSE(load.error) << *load.error;
    EXPECT_EQ(Outline(load.tree), c.outline);
    EXPECT_EQ(load.groupsDone, c.groupsDone);
}

constexpr std::size_t kFirstGroupField = 8;
constexpr std::size_t kGroupA = kTreeHeader;                // where group A starts
constexpr std::size_t kGroupASize = kGroupHeader + 2 * 32;  // as built, layout 110
constexpr std::size_t kFileSize = kGroupA + kGroupASize + kGroupHeader + 32;

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeLayoutOfGroups,
    ::testing::Values(
        TreeCase{"AsBuilt", TwoGroups(), {}, kTwoGroups, 2},
        // The same group again for every count.
        TreeCase{"GroupSizeZero",
                 With(TwoGroups(),
                      [](TreeSpec& s) {
                          s.groupCount = 3;
                          s.groups[0].size = 0;
                      }),
                 {},
                 {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:A", "2:S1->0", "2:S2->1", "1:A", "2:S1->0",
                  "2:S2->1"},
                 3},
        // Group B sends the reader back to group A.
        TreeCase{"GroupSizeBackToTheGroupBefore",
                 With(TwoGroups(),
                      [](TreeSpec& s) {
                          s.groupCount = 4;
                          s.groups[1].size = -static_cast<std::int64_t>(kGroupASize);
                      }),
                 {},
                 {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:B", "2:S2->1", "1:A", "2:S1->0", "2:S2->1",
                  "1:B", "2:S2->1"},
                 4},
        // A move before the start of the file is refused: the same group again.
        TreeCase{"GroupSizeBeforeTheStart",
                 With(TwoGroups(),
                      [](TreeSpec& s) {
                          s.groupCount = 2;
                          s.groups[0].size = kMinInt;
                      }),
                 {},
                 {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:A", "2:S1->0", "2:S2->1"},
                 2},
        // Into group A's header: the bytes there, read as a group header, give
        // a group without a name or entries.
        TreeCase{"GroupSizeIntoTheGroupBefore",
                 With(TwoGroups(),
                      [](TreeSpec& s) {
                          s.groupCount = 3;
                          s.groups[1].size = -static_cast<std::int64_t>(kGroupHeader);
                      }),
                 {},
                 {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:B", "2:S2->1", "1:"},
                 3},
        // The next group would start far past the end: reading ends.
        TreeCase{"GroupSizeHighest",
                 With(TwoGroups(), [](TreeSpec& s) { s.groupCount = 5; }),
                 PutAt(kGroupA, kMaxInt),
                 {"0:T", "1:A", "2:S1->0", "2:S2->1"},
                 1},
        // The move from the header would go before the start: refused, so the
        // groups follow the header.
        TreeCase{"FirstGroupMinusOne", TwoGroups(), PutAt(kFirstGroupField, -1), kTwoGroups, 2},
        // The 32-bit move wraps: from the lowest offset to far past the end.
        TreeCase{"FirstGroupLowest", TwoGroups(), PutAt(kFirstGroupField, kMinInt), {"0:T"}, 0},
        TreeCase{"FirstGroupAtTheEnd", TwoGroups(), PutAt(kFirstGroupField, kFileSize), {"0:T"}, 0},
        TreeCase{"FirstGroupPastTheEnd",
                 TwoGroups(),
                 PutAt(kFirstGroupField, kFileSize + 1000),
                 {"0:T"},
                 0},
        TreeCase{"FirstGroupHighest", TwoGroups(), PutAt(kFirstGroupField, kMaxInt), {"0:T"}, 0},
        TreeCase{"GroupCountZero",
                 With(TwoGroups(), [](TreeSpec& s) { s.groupCount = 0; }),
                 {},
                 {"0:T"},
                 0},
        TreeCase{"GroupCountLowest",
                 With(TwoGroups(), [](TreeSpec& s) { s.groupCount = kMinInt; }),
                 {},
                 {"0:T"},
                 0},
        // More groups than the file holds: reading ends at its end.
        TreeCase{"GroupCountHighest",
                 With(TwoGroups(), [](TreeSpec& s) { s.groupCount = kMaxInt; }),
                 {},
                 kTwoGroups,
                 2},
        TreeCase{"EntryCountLowest",
                 With(TwoGroups(), [](TreeSpec& s) { s.groups[0].entryCount = kMinInt; }),
                 {},
                 {"0:T", "1:A", "1:B", "2:S2->1"},
                 2},
        // Group A's entries run on over group B, whose bytes match nothing as
        // references of A, to the end of the file; then A's size leads to B.
        TreeCase{"EntryCountHighest",
                 With(TwoGroups(), [](TreeSpec& s) { s.groups[0].entryCount = kMaxInt; }),
                 {},
                 kTwoGroups,
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Layout codes at the edges of their ranges.

class TreeLayoutCode : public ::testing::TestWithParam<testing::LayoutCodeCase> {};

TEST_P(TreeLayoutCode, ReadsEntriesOfItsSizeOrNone) {
    const testing::LayoutCodeCase c = GetParam();
    ASSERT_EQ(TreeEntrySize(c.code), c.entrySize);
    // Entries of the size the code gives; a code without entries gets the
    // entries of code 110 written, which it must not read.
    const std::int32_t written = c.entrySize == 0 ? 110 : c.code;
    TreeSpec treeSpec = TwoGroups(written);
    treeSpec.layoutCode = written;
    Bytes file = TreeFile(treeSpec);
    testing::PutI32(file, 4, c.code);

    const TTreeLoad load = LoadTree(file, Table());
    EXPECT_FALSE(load.error);
    const Lines groupsOnly = {"0:T", "1:A", "1:B"};
    EXPECT_EQ(Outline(load.tree), c.entrySize == 0 ? groupsOnly : kTwoGroups);
    EXPECT_EQ(load.groupsDone, 2);
}

INSTANTIATE_TEST_SUITE_P(Codes, TreeLayoutCode, ::testing::ValuesIn(testing::LayoutCodes()),
                         [](const auto& info) { return testing::LayoutCodeName(info); });

// ---------------------------------------------------------------------------
// The file ends at a field boundary of the header or the first group.

struct CutCase {
    std::int32_t code;
    std::size_t cut;
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << "layout code " << c.code << ", cut at " << c.cut;
}

// What a cut file must give: the title once its 128 bytes are in the file,
// group A once its 136-byte header is, and each of its references once its
// identity's 16 bytes are. Reading then ends: group B lies past the end.
Lines ExpectedAfterCut(const CutCase& c) {
    constexpr std::size_t kTitleEnd = 40 + 128;
    constexpr std::size_t kGroupCountEnd = 16 + 4;
    Lines lines = {c.cut >= kTitleEnd ? "0:T" : "0:"};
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

std::vector<CutCase> Cuts() {
    std::vector<CutCase> cuts;
    // The header: its interpreted fields and the end of the title.
    for (const std::size_t at : {0, 4, 8, 12, 16, 20, 40, 168, 2106}) cuts.push_back({110, at});
    // The first group's header.
    for (const std::size_t at : {4, 132}) cuts.push_back({110, kTreeHeader + at});
    // Its entries, for both kinds of identity.
    const std::size_t entries = kTreeHeader + kGroupHeader;
    for (const std::size_t at : {0, 2, 10, 12, 14, 16, 32, 48, 64}) {
        cuts.push_back({110, entries + at});
    }
    for (const std::size_t at : {0, 2, 4, 6, 8, 10, 12, 16, 29, 45, 58}) {
        cuts.push_back({106, entries + at});
    }
    return cuts;
}

class TreeCutInFirstGroup : public ::testing::TestWithParam<CutCase> {};

TEST_P(TreeCutInFirstGroup, ReadingEndsAtTheEndOfTheFile) {
    const CutCase c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Boundaries, TreeCutInFirstGroup, ::testing::ValuesIn(Cuts()),
                         [](const auto& info) {
                             return "Layout" + std::to_string(info.param.code) + "At" +
                                    std::to_string(info.param.cut);
                         });

// ---------------------------------------------------------------------------
// Files that ask for endless work end at a cap with a message; the nodes
// read so far stay.

struct CapCase {
    const char* name;
    TreeSpec treeSpec;
    std::string message;  // the error starts with this
    std::size_t nodes;
};
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class TreeCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(TreeCap, StopsWithAMessageAndKeepsTheNodesSoFar) {
    const CapCase& c = GetParam();
    const TTreeLoad load = LoadTree(TreeFile(c.treeSpec), Table());
    ASSERT_TRUE(load.error);
    EXPECT_EQ(load.error->substr(0, c.message.size()), c.message) << *load.error;
    EXPECT_EQ(load.tree.Size(), c.nodes);
    ASSERT_GT(load.tree.Size(), 1u);
    EXPECT_EQ(Outline(load.tree)[1].substr(0, 3), "1:L");
}

TreeSpec Loop(std::vector<TreeRef> refs) {
    TreeSpec treeSpec;
    treeSpec.layoutCode = 110;
    treeSpec.groupCount = kMaxInt;
    treeSpec.groups = {{u"Loop", std::move(refs), 0}};
    return treeSpec;
}

const std::string kNodeCap = std::string(msg::kInsertItem) + ": ";

INSTANTIATE_TEST_SUITE_P(
    Caps, TreeCap,
    ::testing::Values(
        CapCase{"GroupCountHighestWithGroupSizeZero", Loop({}), kNodeCap, TChannelTree::kMaxNodes},
        CapCase{"EntryCountHighestWithGroupSizeZero",
                With(Loop({RefTo(0, 110)}), [](TreeSpec& s) { s.groups[0].entryCount = kMaxInt; }),
                kNodeCap, TChannelTree::kMaxNodes},
        // References that match nothing are kept and count as nodes do: the
        // node cap ends it inside a group, each whole group having taken its
        // node and its 1000 references.
        CapCase{"UnmatchedReferencesWithGroupSizeZero", Loop(std::vector<TreeRef>(1000, TreeRef{})),
                kNodeCap, 1 + (TChannelTree::kMaxNodes - 1) / 1001 + 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrolist::hostile
