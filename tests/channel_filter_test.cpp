/*
 * Tests the channel filters from the smallest piece up. First the per-field filter is checked
 * against channels built from a few facts, along with its Active test, the sorted list of
 * satellite positions and provider-text decoding. Then a fixture loads five lettered channels and
 * the lettered tree into a list, and a view filter bound to that list is driven through text,
 * no-group and field settings. Each check calls Set and then Refresh, or edits and then Refresh,
 * before reading the shown masks. The status-line facts and the list's mirror of the tree
 * selection are then read from that same fixture.
 */
#include "channel_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettered_list.h"
#include "selection_mirror.h"
#include "status_facts.h"
#include "tables.h"
#include "view_filter.h"

namespace ferrolist {
namespace {

using testing::ChannelOf;
using testing::TableOf;
using TAccess = TFieldFilter::TAccess;
using TKind = TFieldFilter::TKind;
using TPolarisation = TFieldFilter::TPolarisation;

// The four facts the field-filter cases vary; each maps onto one channel field in Made.
struct TChannelFacts {
    bool scrambled, radio, horizontal;
    std::uint16_t satPos;
};

// Scrambled sets Crypt to 1, radio leaves VideoPID at 0, and horizontal sets Pol to 1. For
// example, kScrambledRadioH130 gives Crypt 1, VideoPID 0, Pol 1 and position 130, while AudioPID
// is 102 in every case.
TChannels Made(const TChannelFacts& facts) {
    TChannels c = ChannelOf(1, 11000000, u"X", facts.satPos);
    c.Crypt = facts.scrambled ? 1 : 0;
    c.VideoPID = facts.radio ? 0 : 101;
    c.AudioPID = 102;
    c.Pol = facts.horizontal ? 1 : 0;
    return c;
}

// The name becomes the gtest case name through the lambda at the end of the instantiation, so it
// must be a valid identifier.
struct TFilterCase {
    const char* name;
    TFieldFilter filter;
    TChannelFacts channel;
    bool passes;
};

class FieldFilterTest : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(FieldFilterTest, LetsThroughWhatEachFilterAsks) {
    const TFilterCase& c = GetParam();
    EXPECT_EQ(c.filter.Passes(Made(c.channel)), c.passes);
}

// The defaults leave every field at Any or unset, so each case names only the field it tests.
TFieldFilter Filter(TAccess access, TKind kind = TKind::Any,
                    std::optional<std::uint16_t> satPosition = std::nullopt,
                    TPolarisation polarisation = TPolarisation::Any) {
    TFieldFilter f;
    f.access = access;
    f.kind = kind;
    f.satPosition = satPosition;
    f.polarisation = polarisation;
    return f;
}

// The two sample channels differ in every fact, so each single-field filter keeps exactly one of
// them and hides the other.
constexpr TChannelFacts kFreeTvV192{false, false, false, 192};
constexpr TChannelFacts kScrambledRadioH130{true, true, true, 130};

// AllMustHold shows that fields combine as an AND: scrambled, radio and position 130 all hold for
// the channel, but the Vertical polarisation does not, so it is hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldFilterTest,
    ::testing::Values(
        TFilterCase{"NoFilterFree", TFieldFilter{}, kFreeTvV192, true},
        TFilterCase{"NoFilterScrambled", TFieldFilter{}, kScrambledRadioH130, true},
        TFilterCase{"FreeKeepsFree", Filter(TAccess::Free), kFreeTvV192, true},
        TFilterCase{"FreeHidesScrambled", Filter(TAccess::Free), kScrambledRadioH130, false},
        TFilterCase{"ScrambledHidesFree", Filter(TAccess::Scrambled), kFreeTvV192, false},
        TFilterCase{"ScrambledKeepsScrambled", Filter(TAccess::Scrambled), kScrambledRadioH130,
                    true},
        TFilterCase{"TvKeepsVideo", Filter(TAccess::Any, TKind::Tv), kFreeTvV192, true},
        TFilterCase{"TvHidesNoVideo", Filter(TAccess::Any, TKind::Tv), kScrambledRadioH130, false},
        TFilterCase{"RadioHidesVideo", Filter(TAccess::Any, TKind::Radio), kFreeTvV192, false},
        TFilterCase{"RadioKeepsNoVideo", Filter(TAccess::Any, TKind::Radio), kScrambledRadioH130,
                    true},
        TFilterCase{"PositionKeepsItsOwn", Filter(TAccess::Any, TKind::Any, 192), kFreeTvV192,
                    true},
        TFilterCase{"PositionHidesOthers", Filter(TAccess::Any, TKind::Any, 192),
                    kScrambledRadioH130, false},
        TFilterCase{"HorizontalHidesVertical",
                    Filter(TAccess::Any, TKind::Any, std::nullopt, TPolarisation::Horizontal),
                    kFreeTvV192, false},
        TFilterCase{"HorizontalKeepsHorizontal",
                    Filter(TAccess::Any, TKind::Any, std::nullopt, TPolarisation::Horizontal),
                    kScrambledRadioH130, true},
        TFilterCase{"VerticalKeepsVertical",
                    Filter(TAccess::Any, TKind::Any, std::nullopt, TPolarisation::Vertical),
                    kFreeTvV192, true},
        TFilterCase{"AllMustHold",
                    Filter(TAccess::Scrambled, TKind::Radio, 130, TPolarisation::Vertical),
                    kScrambledRadioH130, false}),
    [](const ::testing::TestParamInfo<TFilterCase>& info) { return info.param.name; });

// A position of 0 still makes the filter active, because only an empty optional counts as unset.
TEST(FieldFilter, IsActiveWhileAnyFilterIsSet) {
    EXPECT_FALSE(TFieldFilter{}.Active());
    EXPECT_TRUE(Filter(TAccess::Free).Active());
    EXPECT_TRUE(Filter(TAccess::Any, TKind::Radio).Active());
    EXPECT_TRUE(Filter(TAccess::Any, TKind::Any, 0).Active());
    EXPECT_TRUE(Filter(TAccess::Any, TKind::Any, std::nullopt, TPolarisation::Vertical).Active());
}

// The duplicate 192 appears once, and the extremes 0 and 0xFFFF are kept at the ends of the
// ascending list.
TEST(SatellitePositions, EachOnceInIncreasingOrder) {
    const TChannelTable table =
        TableOf({ChannelOf(1, 1, u"A", 192), ChannelOf(2, 2, u"B", 130), ChannelOf(3, 3, u"C", 192),
                 ChannelOf(4, 4, u"D", 0), ChannelOf(5, 5, u"E", 0xFFFF)});
    EXPECT_EQ(SatellitePositions(table), (std::vector<std::uint16_t>{0, 130, 192, 0xFFFF}));
    EXPECT_TRUE(SatellitePositions(TChannelTable{}).empty());
}

TEST(ProviderText, UnitsLowByteFirstUpToTheFirstNul) {
    TChannels c;
    const std::u16string written = u"Δημόσια";
    // Each UTF-16 unit is stored low byte first, so a unit like 0x0394 is written as 0x94 and then
    // 0x03.
    for (std::size_t i = 0; i < written.size(); ++i) {
        c.Prov[2 * i] = static_cast<std::uint8_t>(written[i] & 0xFF);
        c.Prov[2 * i + 1] = static_cast<std::uint8_t>(written[i] >> 8);
    }
    c.Prov[2 * written.size() + 2] = 'x';  // after the NUL unit
    EXPECT_EQ(ProviderText(c), written);
    // With no NUL unit anywhere, the text runs the whole field: Prov.size() / 2 units, each 0x6161
    // from two 'a' bytes.
    TChannels full;
    full.Prov.fill('a');
    EXPECT_EQ(ProviderText(full), std::u16string(full.Prov.size() / 2, u'\x6161'));
}

// --- What the window's filters show ------------------------------------------

using namespace testing::lettered;

// The window folds case and accents; here case is enough.
std::u16string LowerKey(std::u16string_view text) {
    // Only ASCII A to Z are shifted, so u"B" becomes u"b" and every other unit is left as it is.
    std::u16string key(text);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return key;
}

// Turns a mask into the positions that are set, for example {false, true, true} gives {1, 2}.
std::vector<std::size_t> Indices(const std::vector<bool>& shown) {
    std::vector<std::size_t> on;
    for (std::size_t k = 0; k < shown.size(); ++k)
        if (shown[k]) on.push_back(k);
    return on;
}

// Flat order of LetteredTree over A to E (E is in no group):
//  0 T  1 G1: 2 A 3 B 4 C  5 G2: 6 D 7 B  8 G3
class ViewFilterTest : public ::testing::Test {
  protected:
    // The DAT is loaded before the tree, so the tree's channel nodes have a table to refer to.
    ViewFilterTest() {
        LoadDat(list, {kA, kB, kC, kD, kE});
        LoadTree(list, LetteredTree());
    }
    // Set alone is not enough; the shown masks are read only after Refresh.
    void Show(std::u16string text, bool inNoGroupOnly = false) {
        TFilterSettings settings;
        settings.text = std::move(text);
        settings.inNoGroupOnly = inNoGroupOnly;
        filter.Set(settings);
        filter.Refresh();
    }
    // Entries are indexed by table row; nodes are indexed by the tree's flat order shown above.
    std::vector<std::size_t> Entries() const { return Indices(filter.ShownEntries()); }
    std::vector<std::size_t> Nodes() const { return Indices(filter.ShownNodes()); }

    // The list must be declared before the filter: members are built in declaration order, and the
    // filter is constructed from the list.
    TChannelList list;
    TViewFilter filter{list, LowerKey};
};

struct TShownCase {
    const char* name;
    std::u16string text;
    bool inNoGroupOnly;
    TFieldFilter::TKind kind;  // every channel here is a radio channel
    std::vector<std::size_t> entries, nodes;
};

class ShownTest : public ViewFilterTest, public ::testing::WithParamInterface<TShownCase> {};

TEST_P(ShownTest, ListAndTreeShowWhatTheFiltersLetThrough) {
    const TShownCase& c = GetParam();
    TFilterSettings settings;
    settings.text = c.text;
    settings.inNoGroupOnly = c.inNoGroupOnly;
    settings.fields.kind = c.kind;
    filter.Set(settings);
    filter.Refresh();
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(Nodes(), c.nodes);
    EXPECT_EQ(filter.ShownEntryCount(), c.entries.size());
    EXPECT_EQ(filter.ShownNodeCount(), c.nodes.size());
}

const std::vector<std::size_t> kAllNodes = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr TKind kAny = TKind::Any;

// Under any active filter the empty G3 (node 8) is hidden, while with no filter every node shows.
// A text match such as b shows its nodes 3 and 7 together with the title and the groups holding
// them, 1 and 5.
INSTANTIATE_TEST_SUITE_P(
    ViewFilter, ShownTest,
    ::testing::Values(
        TShownCase{"NoFilterShowsEverything", u"", false, kAny, {0, 1, 2, 3, 4}, kAllNodes},
        TShownCase{"TextInAnyCase", u"b", false, kAny, {1}, {0, 1, 3, 5, 7}},
        TShownCase{"TextTypedInCapitals", u"B", false, kAny, {1}, {0, 1, 3, 5, 7}},
        TShownCase{"TextOfNoChannelLeavesTheTitle", u"x", false, kAny, {}, {0}},
        // Only the list shows channels in no group; the tree shows its own.
        TShownCase{"InNoGroup", u"", true, kAny, {4}, {0, 1, 2, 3, 4, 5, 6, 7}},
        TShownCase{"InNoGroupWithText", u"b", true, kAny, {}, {0, 1, 3, 5, 7}},
        TShownCase{"FieldsLetNothingThrough", u"", false, TKind::Tv, {}, {0}},
        TShownCase{"FieldsLetThrough",
                   u"",
                   false,
                   TKind::Radio,
                   {0, 1, 2, 3, 4},
                   {0, 1, 2, 3, 4, 5, 6, 7}}),
    [](const ::testing::TestParamInfo<TShownCase>& info) { return std::string(info.param.name); });

// A renamed channel node is found by its label, the others by their
// channel's name.
TEST_F(ViewFilterTest, RenamedNodeIsFoundByItsLabel) {
    // Node 3 is B under G1; only the tree looks at its new label, so no list entry matches zed.
    ASSERT_TRUE(list.Rename(3, u"Zed"));
    Show(u"zed");
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(Entries(), (std::vector<std::size_t>{}));  // the list shows channels' names
}

// What an edit makes, moves or renames shows whatever the filter says, as
// do the groups that hold it, and follows its node through later edits,
// undo and DAT loads; other settings let it go.
TEST_F(ViewFilterTest, WhatEditsMadeShowsUntilTheSettingsChange) {
    // Fav matches no d, yet it appears once made, as does its A and the renamed C together with
    // G1. Deleting G2 removes nodes 5 to 7, so Fav moves from 9 to 6 and its A from 10 to 7.
    // Typing de drops what edits made, and going back to d leaves only the real matches.
    Show(u"d");
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 5, 6}));
    const std::int32_t fav = list.NewGroup(u"Fav");
    ASSERT_EQ(fav, 9);
    filter.Refresh();
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 5, 6, 9}));
    ASSERT_TRUE(list.AddChannels({0}, fav));  // A, as node 10
    filter.Refresh();
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 5, 6, 9, 10}));
    ASSERT_TRUE(list.Rename(4, u"Cee"));  // C: shown, and so is G1
    filter.Refresh();
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 1, 4, 5, 6, 9, 10}));
    ASSERT_TRUE(list.DeleteNodes({5}));  // G2 goes: Fav is node 6, its A node 7
    filter.Refresh();
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 1, 4, 6, 7}));
    LoadDat(list, {kA, kB, kC, kD, kE});
    filter.Refresh();
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 1, 4, 6, 7}));
    list.Undo();  // G2 is back, and what the undo put back shows
    filter.Refresh();
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 1, 4, 5, 6, 9, 10}));

    Show(u"d");  // the same settings keep them
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 1, 4, 5, 6, 9, 10}));
    Show(u"de");
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0}));
    Show(u"d");
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 5, 6}));
}

// Reloading the tree rebuilds the nine original nodes, and Fav is gone with no memory of it kept.
TEST_F(ViewFilterTest, ATreeLoadLetsGoOfWhatEditsMade) {
    Show(u"d");
    ASSERT_EQ(list.NewGroup(u"Fav"), 9);
    LoadTree(list, LetteredTree());
    filter.Refresh();
    EXPECT_EQ(Nodes(), (std::vector<std::size_t>{0, 5, 6}));
}

// This mask is indexed by table entry. E, entry 4, joins G3 (node 8), and deleting the nodes of A
// and C leaves entries 0 and 2 in no group, because B and D still sit in G2.
TEST_F(ViewFilterTest, InNoGroupFollowsTheEdits) {
    EXPECT_EQ(Indices(filter.InNoGroup()), (std::vector<std::size_t>{4}));
    ASSERT_TRUE(list.AddChannels({4}, 8));
    EXPECT_EQ(Indices(filter.InNoGroup()), (std::vector<std::size_t>{}));
    ASSERT_TRUE(list.DeleteNodes({2, 4}));  // A and C
    EXPECT_EQ(Indices(filter.InNoGroup()), (std::vector<std::size_t>{0, 2}));
}

// --- The facts of the status line ---------------------------------------------

TEST_F(ViewFilterTest, StatusFactsCountWhatIsLoadedSelectedAndShown) {
    // The selection mask is sized to the tree, one flag per node.
    std::vector<bool> selected(list.Tree().Size(), false);
    TStatusFacts facts = StatusFactsOf(list, filter, selected);
    EXPECT_EQ(facts.channels, 5u);
    EXPECT_EQ(facts.nodes.groups, 3u);
    EXPECT_EQ(facts.nodes.channels, 5u);
    EXPECT_EQ(facts.unmatched, 1u);  // X in G1
    EXPECT_FALSE(facts.anySelected);
    EXPECT_FALSE(facts.unsavedEdits);
    EXPECT_FALSE(facts.filter.has_value());

    // G1's entry, then G2's B under it.
    selected[1] = selected[7] = true;
    selected[3] = true;  // B of G1, which the filter hides
    // Under d only nodes 0, 5 and 6 show, so the selected nodes 1, 3 and 7 are all hidden, which
    // gives the hiddenSelected of 3. D is the one shown channel.
    Show(u"d");
    facts = StatusFactsOf(list, filter, selected);
    EXPECT_TRUE(facts.anySelected);
    EXPECT_EQ(facts.save.groups, 1u);
    EXPECT_EQ(facts.save.channels, 2u);
    EXPECT_EQ(facts.placement.misplaced, 1u);
    EXPECT_EQ(facts.misplacedUnder, u"G1");
    ASSERT_TRUE(facts.filter.has_value());
    EXPECT_EQ(facts.filter->shownChannels, 1u);
    EXPECT_EQ(facts.filter->shownNodes, 3u);
    EXPECT_EQ(facts.filter->nodes, 9u);
    EXPECT_EQ(facts.filter->hiddenSelected, 3u);

    // A fresh mask is taken because the new tree has its own node count.
    list.NewTree(u"T", u"G");
    facts = StatusFactsOf(list, filter, std::vector<bool>(list.Tree().Size(), false));
    EXPECT_TRUE(facts.newTree);
    EXPECT_EQ(facts.treePath, "");
}

// --- The list's mirror of the tree's selection ---------------------------------

// The rows of the selected channel nodes, whichever group holds them, each
// once; the list scrolls to the last in display order. Groups give no row.
TEST_F(ViewFilterTest, TheListMirrorsTheSelectedChannelNodes) {
    // The list length passed is the table size, so any row may be named.
    const auto selecting = [&](std::initializer_list<std::size_t> nodes) {
        std::vector<bool> selected(list.Tree().Size(), false);
        for (const std::size_t k : nodes) selected[k] = true;
        return MirroredRows(list.Tree(), selected, list.Table().DtCh.size());
    };
    TMirroredRows rows = selecting({});
    EXPECT_EQ(Indices(rows.selected), (std::vector<std::size_t>{}));
    EXPECT_EQ(rows.topRow, 0);
    // Both B nodes map to row 1 and D to row 3, and G1 adds nothing. Node 7 is last in display
    // order, so topRow is its row, 1.
    rows = selecting({1, 3, 6, 7});  // G1, B, D and B again
    EXPECT_EQ(Indices(rows.selected), (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(rows.topRow, 1);  // B of G2 comes last
    // The title, G2 and G3 are all groups, so no row results.
    rows = selecting({0, 5, 8});
    EXPECT_EQ(Indices(rows.selected), (std::vector<std::size_t>{}));
    // A list shorter than the table names no row past its end.
    std::vector<bool> all(list.Tree().Size(), true);
    // With a list of two rows only A and B qualify. The last qualifying node in display order is 7
    // (B), so topRow is 1.
    rows = MirroredRows(list.Tree(), all, 2);
    EXPECT_EQ(Indices(rows.selected), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(rows.topRow, 1);
}

}  // namespace
}  // namespace ferrolist
