#include "tree_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "builders.h"
#include "channel_list.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "error.h"
#include "failing_stream.h"
#include "layout_codes.h"
#include "tables.h"
#include "tree_caps.h"
#include "tree_cuts.h"
#include "tree_group_layouts.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::ChannelOf;
using testing::FullRefOf;
using testing::TableOf;
using testing::TFailingStream;
using testing::TreeContent;
using testing::TreeFile;
using testing::TreeGroup;
using testing::TreeRef;

TreeRef ShortRef(std::uint16_t sid, std::uint16_t freqCode, std::uint16_t satPos = 192) {
    TreeRef r;
    r.sid = sid;
    r.freqCode = freqCode;
    r.satPos = satPos;
    return r;
}

struct Loaded {
    TChannelTree tree;
    int groupsDone = 0;
};

Loaded Read(const Bytes& bytes, const TChannelTable& table) {
    TMemoryReadStream stream(bytes);
    Loaded out;
    ReadTreeFile(stream, table, out.tree, [&] { ++out.groupsDone; });
    return out;
}

std::u16string Shown(const TChannelTree& tree, std::size_t node) {
    return std::u16string(TextUpToNul(tree.Text(node)));
}

// The tree as text: one line per node in flat order, "level:text[->link]".
std::vector<std::string> Outline(const TChannelTree& tree) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        std::string line = std::to_string(tree.Level(k)) + ":";
        for (char16_t u : Shown(tree, k)) line += static_cast<char>(u);
        if (const auto link = tree.Link(k)) line += "->" + std::to_string(*link);
        lines.push_back(line);
    }
    return lines;
}

TEST(ReadTreeFile, BuildsTitleGroupsAndMatchedChannelsInFileOrder) {
    const auto table = TableOf({ChannelOf(1, 11778000, u"One"), ChannelOf(2, 12000000, u"Two")});
    TreeContent treeContent;
    treeContent.layoutCode = 108;
    treeContent.title = u"My list";
    treeContent.groups = {{u"News", {FullRefOf(table.DtCh[1]), FullRefOf(table.DtCh[0])}},
                          {u"Empty", {}},
                          {u"Again", {FullRefOf(table.DtCh[1]), FullRefOf(table.DtCh[1])}}};
    const auto loaded = Read(TreeFile(treeContent), table);
    EXPECT_EQ(Outline(loaded.tree),
              (std::vector<std::string>{"0:My list", "1:News", "2:Two->1", "2:One->0", "1:Empty",
                                        "1:Again", "2:Two->1", "2:Two->1"}));
    EXPECT_EQ(loaded.groupsDone, 3);
    // Texts keep all 64 units of their field.
    for (std::size_t k = 0; k < loaded.tree.Size(); ++k) EXPECT_EQ(loaded.tree.Text(k).size(), 64u);
    EXPECT_EQ(loaded.tree.Count(0), 3);
    EXPECT_EQ(loaded.tree.Count(1), 2);
    EXPECT_EQ(loaded.tree.FirstChild(1), 2);
    EXPECT_EQ(loaded.tree.FirstChild(4), -1);
}

// What an observer learns, as lines; with lastOnly, how many and the last.
struct RecordingTreeObserver final : TTreeObserver {
    bool lastOnly = false;
    std::size_t count = 0;
    std::vector<std::string> events;
    void Push(std::string event) {
        ++count;
        if (lastOnly) events.clear();
        events.push_back(std::move(event));
    }
    void OnTreeHeader(const TTreeHeaderSeen& h) override {
        Push("header " + std::to_string(h.fileSize) + (h.complete ? " whole " : " cut ") +
             std::to_string(h.groupCount) + " " + Utf8(h.title));
    }
    void OnGroup(const TTreeGroupSeen& g) override {
        Push("group " + std::to_string(g.index) + " at " + std::to_string(g.start) + " " +
             Utf8(g.name));
    }
    void OnReference(const TTreeReferenceSeen& r) override {
        Push("ref " + std::to_string(r.group) + "." + std::to_string(r.entry) + " at " +
             std::to_string(r.offset) + " sid " + std::to_string(r.ref.sid) +
             (r.matched ? " matched" : " unmatched"));
    }
    void OnGroupEnd(const TTreeGroupEnd& g) override {
        Push("end " + std::to_string(g.index) + " size " + std::to_string(g.size) + " taken " +
             std::to_string(g.taken) + " next " + std::to_string(g.next));
    }
    void OnTreeEnd() override { Push("end"); }

    static std::string Utf8(const TName& text) {
        const std::u16string_view units = TextUpToNul({text.data(), text.size()});
        return std::string(units.begin(), units.end());  // ASCII only here
    }
};

TEST(ReadTreeFile, TellsItsObserverWhatItPassesOverAndWhereEachGroupLeads) {
    const auto table = TableOf({ChannelOf(1, 11778000, u"One")});
    TreeContent treeContent;
    treeContent.title = u"T";
    // Short layout: 32-byte entries. Group A is 300 bytes long, more than its
    // 136 + 2 x 32; group B's entries run past the end of the file.
    treeContent.groups = {{u"A", {ShortRef(1, 23556), ShortRef(9, 1)}, 300},
                          {u"B", {ShortRef(1, 23556), ShortRef(1, 23556)}}};
    Bytes file = TreeFile(treeContent);
    file.resize(2106 + 300 + 136 + 32 + 5);
    RecordingTreeObserver observer;
    TChannelTree tree;
    TMemoryReadStream stream(file);
    ReadTreeFile(
        stream, table, tree, [] {}, nullptr, &observer);
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{
                  "header 2579 whole 2 T", "group 0 at 2106 A", "ref 0.0 at 2242 sid 1 matched",
                  "ref 0.1 at 2274 sid 9 unmatched", "end 0 size 300 taken 200 next 2406",
                  "group 1 at 2406 B", "ref 1.0 at 2542 sid 1 matched",
                  "end 1 size 200 taken 200 next 2606", "end"}));

    // The reader's limit ends the load: no event follows it.
    TreeContent endless;
    endless.groupCount = 2147483647;
    endless.groups = {{u"A", {}, 0}};
    RecordingTreeObserver limited;
    limited.lastOnly = true;
    TChannelTree full;
    TMemoryReadStream repeats(TreeFile(endless));
    EXPECT_THROW(ReadTreeFile(
                     repeats, table, full, [] {}, nullptr, &limited),
                 Error);
    EXPECT_EQ(limited.count, 1 + 2 * (TChannelTree::kMaxNodes - 1));
    EXPECT_EQ(limited.events.back(),
              "end " + std::to_string(TChannelTree::kMaxNodes - 2) + " size 0 taken 136 next 2106");
}

// Where each layout puts its entries: a contiguous file with two groups of
// two entries, first group at 2106.
using testing::LayoutCodeCase;

class Layouts : public ::testing::TestWithParam<LayoutCodeCase> {};

TEST_P(Layouts, EntriesLieOneAfterAnotherFromTheGroupHeader) {
    const auto [code, readSize] = GetParam();
    // A code that reads no entries gets 29-byte ones written, which it must
    // not read.
    const bool reads = readSize != 0;
    const std::size_t entrySize = reads ? readSize : 29;
    const auto table = TableOf({ChannelOf(1, 11778000, u"A"), ChannelOf(2, 11778000, u"B"),
                                ChannelOf(3, 11778000, u"C"), ChannelOf(4, 11778000, u"D")});
    Bytes file(2106, 0);
    testing::PutI32(file, 4, code);
    testing::PutI32(file, 8, 2106);
    testing::PutI32(file, 16, 2);
    const std::size_t groupSize = 136 + 2 * entrySize;
    for (int g = 0; g < 2; ++g) {
        const std::size_t at = 2106 + g * groupSize;
        testing::PutI32(file, at, static_cast<std::int32_t>(groupSize));
        testing::PutText(file, at + 4, g == 0 ? u"G1" : u"G2");
        testing::PutI32(file, at + 132, 2);
        for (int e = 0; e < 2; ++e) {
            const std::size_t off = at + 136 + e * entrySize;
            const TChannels& c = table.DtCh[static_cast<std::size_t>(2 * g + e)];
            if (code >= 110 && code <= 999) {
                testing::PutShortIdentity(file, off, ShortRef(c.ChID.m_SID, 23556));
            } else {
                testing::PutFullIdentity(file, off, FullRefOf(c));
            }
        }
        file.resize(at + groupSize);
    }
    const auto loaded = Read(file, table);
    if (reads) {
        EXPECT_EQ(Outline(loaded.tree), (std::vector<std::string>{"0:", "1:G1", "2:A->0", "2:B->1",
                                                                  "1:G2", "2:C->2", "2:D->3"}));
    } else {
        EXPECT_EQ(Outline(loaded.tree), (std::vector<std::string>{"0:", "1:G1", "1:G2"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, Layouts, ::testing::ValuesIn(testing::LayoutCodes()),
                         [](const auto& info) { return "Code" + testing::LayoutCodeName(info); });

TEST(ReadTreeFile, TheWorkedContiguousFilePutsGroupsAndEntriesAtTheirOffsets) {
    // Layout 110, two groups of two: headers at 2106 and 2306, entries at
    // 2242, 2274, 2442 and 2474.
    const auto table = TableOf({ChannelOf(1, 0, u"A"), ChannelOf(2, 0, u"B"), ChannelOf(3, 0, u"C"),
                                ChannelOf(4, 0, u"D")});
    TreeContent treeContent;
    treeContent.groups = {{u"G1", {ShortRef(1, 0), ShortRef(2, 0)}, 200},
                          {u"G2", {ShortRef(3, 0), ShortRef(4, 0)}}};
    const Bytes file = TreeFile(treeContent);
    EXPECT_EQ(file[2242], 1);
    EXPECT_EQ(file[2274], 2);
    EXPECT_EQ(file[2306], 200);
    EXPECT_EQ(file[2442], 3);
    EXPECT_EQ(file[2474], 4);
    EXPECT_EQ(
        Outline(Read(file, table).tree),
        (std::vector<std::string>{"0:", "1:G1", "2:A->0", "2:B->1", "1:G2", "2:C->2", "2:D->3"}));
}

// The file's groups and entry counts lead where they lead; the tree keeps
// its shape and every text its 64 units.
void ExpectConsistent(const TChannelTree& tree);

class GroupLayouts : public ::testing::TestWithParam<testing::TreeGroupLayoutCase> {};

TEST_P(GroupLayouts, GiveTheTreeTheSizesOffsetsAndCountsLeadTo) {
    const testing::TreeGroupLayoutCase& c = GetParam();
    const auto loaded = Read(testing::FileOf(c), testing::TwoChannels());
    EXPECT_EQ(Outline(loaded.tree), c.outline);
    EXPECT_EQ(loaded.groupsDone, c.groupsDone);
    for (std::size_t k = 0; k < loaded.tree.Size(); ++k) EXPECT_EQ(loaded.tree.Text(k).size(), 64u);
    ExpectConsistent(loaded.tree);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupLayouts, ::testing::ValuesIn(testing::TreeGroupLayouts()),
                         [](const auto& info) { return testing::TreeGroupLayoutName(info); });

TEST(ReadTreeFile, WithoutChannelsGroupsHaveNoChannelNodes) {
    TreeContent treeContent;
    treeContent.groups = {{u"G", {ShortRef(1, 0)}}};
    EXPECT_EQ(Outline(Read(TreeFile(treeContent), TableOf({})).tree),
              (std::vector<std::string>{"0:", "1:G"}));
}

TEST(IdentityMatch, IgnoresThePCRPlaceAndTakesTheLowestIndex) {
    TChannels a = ChannelOf(5, 11778000, u"First");
    TChannels b = a;
    b.ChID.m_PCR = 99;  // differs only in m_PCR: both qualify
    std::copy_n(u"Second", 6, b.Name.begin());
    const auto table = TableOf({ChannelOf(4, 11778000, u"Other"), a, b});
    TreeRef r1 = FullRefOf(a);
    TreeRef r2 = r1;
    r2.pcrPlace = 1234;
    TreeRef wrongFreq = r1;
    wrongFreq.freq = 11778001;
    TreeContent treeContent;
    treeContent.layoutCode = 106;
    treeContent.groups = {{u"G", {r1, r2, wrongFreq}}};
    EXPECT_EQ(Outline(Read(TreeFile(treeContent), table).tree),
              (std::vector<std::string>{"0:", "1:G", "2:First->1", "2:First->1"}));
}

TEST(IdentityMatch, EveryComparedFieldMatters) {
    const TChannels c = ChannelOf(5, 11778000, u"C");
    const auto table = TableOf({c});
    std::vector<TreeRef> refs;
    for (int field = 0; field < 6; ++field) {
        TreeRef r = FullRefOf(c);
        switch (field) {
            case 0:
                r.tid ^= 1;
                break;
            case 1:
                r.sid ^= 1;
                break;
            case 2:
                r.satPos ^= 1;
                break;
            case 3:
                r.lnb ^= 1;
                break;
            case 4:
                r.nid ^= 1;
                break;
            case 5:
                r.freq ^= 1;
                break;
        }
        refs.push_back(r);
    }
    TreeContent treeContent;
    treeContent.layoutCode = 107;
    treeContent.groups = {{u"G", refs}};
    EXPECT_EQ(Read(TreeFile(treeContent), table).tree.Size(), 2u);
}

TEST(ReadTreeFile, ReadingEndsAtTheEndOfTheFile) {
    const auto table = TableOf({ChannelOf(1, 0, u"A"), TChannels{}});
    TreeContent treeContent;
    treeContent.groupCount = 2147483647;
    treeContent.groups = {{u"G", {ShortRef(1, 0)}, std::nullopt, 2147483647}};
    // The second group would start past the end; the huge entry count stops
    // at the last entry the file holds, even though an all-zero reference
    // would match entry 1.
    const auto loaded = Read(TreeFile(treeContent), table);
    EXPECT_EQ(Outline(loaded.tree), (std::vector<std::string>{"0:", "1:G", "2:A->0"}));
    EXPECT_EQ(loaded.groupsDone, 1);
}

// A file cut in its header or its first group: the title holds the units
// the file still has, zero units for the rest; the first group, once its
// header is in, its whole name.
class TreeCutInFirstGroup : public ::testing::TestWithParam<testing::TreeCutCase> {};

TEST_P(TreeCutInFirstGroup, TextsHoldTheUnitsFoundAndZeroForTheRest) {
    const testing::TreeCutCase& c = GetParam();
    const std::u16string title = u"Short";
    TreeContent treeContent = testing::TwoGroups(c.code);
    treeContent.title = title;
    const Bytes whole = TreeFile(treeContent);
    ASSERT_GT(whole.size(), c.cut);
    const auto loaded = Read(Bytes(whole.begin(), whole.begin() + static_cast<long>(c.cut)),
                             testing::TwoChannels());
    ASSERT_GE(loaded.tree.Size(), 1u);
    std::u16string expected(kNameUnits, u'\0');
    for (std::size_t k = 0; k < title.size() && 40 + 2 * k + 2 <= c.cut; ++k)
        expected[k] = title[k];
    EXPECT_EQ(std::u16string(loaded.tree.Text(0)), expected);
    if (loaded.tree.Size() > 1) {
        std::u16string group(kNameUnits, u'\0');
        group[0] = u'A';
        EXPECT_EQ(std::u16string(loaded.tree.Text(1)), group);
    }
    ExpectConsistent(loaded.tree);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TreeCutInFirstGroup, ::testing::ValuesIn(testing::TreeCuts()),
                         [](const auto& info) { return testing::TreeCutName(info); });

// Groups that lead back to themselves: a cap ends the load with its
// message, and the nodes read so far stay, the tree whole.
class TreeCap : public ::testing::TestWithParam<testing::TreeCapCase> {};

TEST_P(TreeCap, EndsTheLoadWithItsMessageKeepingAWholeTree) {
    const testing::TreeCapCase& c = GetParam();
    TMemoryReadStream stream(TreeFile(c.treeContent));
    TChannelTree tree;
    try {
        ReadTreeFile(stream, testing::TwoChannels(), tree, [] {});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
    }
    EXPECT_EQ(tree.Size(), c.nodes);
    ExpectConsistent(tree);
}

INSTANTIATE_TEST_SUITE_P(Caps, TreeCap, ::testing::ValuesIn(testing::TreeCaps()),
                         [](const auto& info) { return testing::TreeCapName(info); });

// References are matched some at a time; whatever stops the reading, the
// references before it have given their nodes and their count, and none
// after it has.
TEST(ReadTreeFile, WhatCameBeforeAFailedReadOrALimitStands) {
    constexpr int kRefs = 39;  // more than are matched at a time
    const auto table = TableOf({ChannelOf(1, 0, u"A")});
    TreeContent treeContent;
    treeContent.groups = {{u"G", std::vector<TreeRef>(kRefs, ShortRef(1, 0))}};
    for (const int goodEntries : {0, 1, 31, 32, 33, 35, kRefs - 1}) {
        SCOPED_TRACE(goodEntries);
        // The header, the group's header, then one read per entry.
        TFailingStream stream(TreeFile(treeContent), 2 + goodEntries);
        TChannelTree tree;
        std::int64_t references = 0;
        EXPECT_THROW(ReadTreeFile(
                         stream, table, tree, [] {}, &references),
                     Error);
        EXPECT_EQ(references, goodEntries);
        EXPECT_EQ(CountNodes(tree).channels, static_cast<std::uint64_t>(goodEntries));
    }

    // Groups that lead back to themselves, until the node limit falls inside
    // a group: the reference that found no room is counted, none after it.
    treeContent.groupCount = 2147483647;
    treeContent.groups = {{u"Loop", std::vector<TreeRef>(kRefs, ShortRef(1, 0)), 0}};
    TMemoryReadStream loop(TreeFile(treeContent));
    TChannelTree tree;
    std::int64_t references = 0;
    EXPECT_THROW(ReadTreeFile(
                     loop, table, tree, [] {}, &references),
                 Error);
    ASSERT_EQ(tree.Size(), TChannelTree::kMaxNodes);
    EXPECT_EQ(static_cast<std::uint64_t>(references), CountNodes(tree).channels + 1);
    // Below the title, groups of kRefs + 1 nodes: the limit falls inside one.
    EXPECT_GT((TChannelTree::kMaxNodes - 1) % (kRefs + 1), 1u);
}

// Every node's parent, row and children agree with each other and with the
// display order.
void ExpectConsistent(const TChannelTree& tree) {
    std::vector<std::int32_t> children(tree.Size(), 0);
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        const auto node = static_cast<std::int32_t>(k);
        const std::int32_t parent = tree.Parent(k);
        ASSERT_LT(parent, node);
        EXPECT_EQ(tree.Child(parent, tree.Row(k)), node) << "node " << k;
        if (parent != TChannelTree::kNone) {
            EXPECT_EQ(tree.Level(k), tree.Level(static_cast<std::size_t>(parent)) + 1);
            ++children[static_cast<std::size_t>(parent)];
        }
        // The next sibling follows the whole subtree.
        const std::int32_t next = tree.NextSibling(k);
        if (next != TChannelTree::kNone) {
            EXPECT_EQ(tree.Parent(static_cast<std::size_t>(next)), parent);
            EXPECT_EQ(tree.Row(static_cast<std::size_t>(next)), tree.Row(k) + 1);
            for (auto inside = node + 1; inside < next; ++inside) {
                EXPECT_GT(tree.Level(static_cast<std::size_t>(inside)), tree.Level(k));
            }
        }
    }
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        EXPECT_EQ(tree.Count(k), children[k]) << "node " << k;
        EXPECT_EQ(tree.FirstChild(k),
                  children[k] == 0 ? TChannelTree::kNone : static_cast<std::int32_t>(k) + 1);
    }
}

// What a DAT load does to the tree: every reference is matched against the
// new table. Returns how many channel nodes became kept references.
std::size_t RelinkTree(TChannelTree& tree, const TChannelTable& table,
                       const std::function<void(const std::vector<std::int32_t>&)>& before = {}) {
    const TChannelTree::TRematch plan = PlanRelink(tree, table);
    if (before) before(plan.going);
    tree.ApplyRematch(plan);
    tree.LinkTo(table);
    return plan.going.size();
}

TEST(RelinkTree, MatchesAgainKeepsRenamedDropsMissing) {
    auto table = TableOf({ChannelOf(1, 0, u"A"), ChannelOf(2, 0, u"B"), ChannelOf(3, 0, u"C")});
    TreeContent treeContent;
    treeContent.groups = {{u"G1", {ShortRef(1, 0), ShortRef(2, 0)}},
                          {u"G2", {ShortRef(3, 0), ShortRef(2, 0)}}};
    auto loaded = Read(TreeFile(treeContent), table);
    loaded.tree.SetText(1, u"Edited");

    // The new table drops channel 2 and moves channel 3 to the front.
    table = TableOf({ChannelOf(3, 0, u"C new"), ChannelOf(1, 0, u"A")});
    EXPECT_EQ(RelinkTree(loaded.tree, table), 2u);
    EXPECT_EQ(Outline(loaded.tree),
              (std::vector<std::string>{"0:", "1:Edited", "2:A->1", "1:G2", "2:C new->0"}));
    EXPECT_EQ(loaded.tree.Count(0), 2);
    EXPECT_EQ(loaded.tree.Parent(3), 0);
    EXPECT_EQ(loaded.tree.Parent(4), 3);
    EXPECT_EQ(loaded.tree.Row(4), 0);

    const auto empty = TableOf({});
    EXPECT_EQ(RelinkTree(loaded.tree, empty), 2u);
    EXPECT_EQ(Outline(loaded.tree), (std::vector<std::string>{"0:", "1:Edited", "1:G2"}));
    EXPECT_EQ(loaded.tree.KeptCount(), 4u);

    // The first table again: every reference gives its node back, in its place.
    table = TableOf({ChannelOf(1, 0, u"A"), ChannelOf(2, 0, u"B"), ChannelOf(3, 0, u"C")});
    EXPECT_EQ(RelinkTree(loaded.tree, table), 0u);
    EXPECT_EQ(Outline(loaded.tree), (std::vector<std::string>{"0:", "1:Edited", "2:A->0", "2:B->1",
                                                              "1:G2", "2:C->2", "2:B->1"}));
    EXPECT_EQ(loaded.tree.KeptCount(), 0u);
    ExpectConsistent(loaded.tree);
}

// The nodes that go are named before anything changes, in flat order, so
// that a view can take them away as rows while the tree still holds them.
TEST(RelinkTree, NamesTheNodesThatGoBeforeRemovingThem) {
    auto table = TableOf({ChannelOf(1, 0, u"A"), ChannelOf(2, 0, u"B"), ChannelOf(3, 0, u"C")});
    TreeContent treeContent;
    treeContent.groups = {{u"G1", {ShortRef(1, 0), ShortRef(2, 0), ShortRef(3, 0)}},
                          {u"G2", {ShortRef(2, 0), ShortRef(1, 0)}}};
    auto loaded = Read(TreeFile(treeContent), table);
    const auto before = Outline(loaded.tree);
    ASSERT_EQ(before, (std::vector<std::string>{"0:", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:G2",
                                                "2:B->1", "2:A->0"}));

    struct Case {
        std::vector<TChannels> next;
        std::vector<std::int32_t> going;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{ChannelOf(1, 0, u"A"), ChannelOf(2, 0, u"B"), ChannelOf(3, 0, u"C")}, {}, before},
        {{ChannelOf(3, 0, u"C")}, {2, 3, 6, 7}, {"0:", "1:G1", "2:C->0", "1:G2"}},
        {{}, {2, 3, 4, 6, 7}, {"0:", "1:G1", "1:G2"}},
    };
    for (const Case& c : cases) {
        auto relinked = Read(TreeFile(treeContent), table);
        std::vector<std::vector<std::int32_t>> calls;
        const auto next = TableOf(c.next);
        const auto removed = RelinkTree(relinked.tree, next, [&](const auto& going) {
            EXPECT_EQ(Outline(relinked.tree), before);  // nothing changed yet
            calls.push_back(going);
        });
        EXPECT_EQ(calls, (std::vector<std::vector<std::int32_t>>{c.going}));
        EXPECT_EQ(removed, c.going.size());
        EXPECT_EQ(Outline(relinked.tree), c.after);
    }
}

// Nodes removed at the start, in the middle and at the end of groups, and
// whole groups emptied: the nodes that stay keep their order, their parents
// and their rows, and a child is still found by its row.
TEST(RelinkTree, RemovingNodesInTheMiddleKeepsTheTreeWhole) {
    auto table = TableOf({ChannelOf(1, 0, u"A"), ChannelOf(2, 0, u"B"), ChannelOf(3, 0, u"C")});
    TreeContent treeContent;
    treeContent.groups = {
        {u"G1", {ShortRef(2, 0), ShortRef(1, 0), ShortRef(2, 0), ShortRef(3, 0)}},
        {u"G2", {ShortRef(2, 0), ShortRef(2, 0)}},
        {u"G3", {}},
        {u"G4", {ShortRef(3, 0), ShortRef(2, 0), ShortRef(1, 0), ShortRef(2, 0)}}};
    auto loaded = Read(TreeFile(treeContent), table);
    ExpectConsistent(loaded.tree);

    table = TableOf({ChannelOf(1, 0, u"A"), ChannelOf(3, 0, u"C")});
    EXPECT_EQ(RelinkTree(loaded.tree, table), 6u);
    EXPECT_EQ(Outline(loaded.tree),
              (std::vector<std::string>{"0:", "1:G1", "2:A->0", "2:C->1", "1:G2", "1:G3", "1:G4",
                                        "2:C->1", "2:A->0"}));
    ExpectConsistent(loaded.tree);
    EXPECT_EQ(loaded.tree.Child(0, 3), 6);
    EXPECT_EQ(loaded.tree.Ref(8), (TChannelRef{TChannelRef::Kind::Short, {}, 1, 0, 192}));
}

// A label the user typed is kept aside from the node: it stays with its node
// when nodes before it go, leaves with a node that goes, and a new load
// forgets it.
TEST(RelinkTree, EditedLabelsFollowTheirNodes) {
    auto table = TableOf({ChannelOf(1, 0, u"A"), ChannelOf(2, 0, u"B"), ChannelOf(3, 0, u"C")});
    TreeContent treeContent;
    treeContent.groups = {{u"G1", {ShortRef(2, 0), ShortRef(1, 0), ShortRef(2, 0)}},
                          {u"G2", {ShortRef(3, 0)}}};
    const Bytes file = TreeFile(treeContent);
    auto loaded = Read(file, table);
    loaded.tree.SetText(3, u"My A");   // stays, two rows up
    loaded.tree.SetText(4, u"My B");   // goes
    loaded.tree.SetText(5, u"My G2");  // a group, one row up
    ASSERT_EQ(Outline(loaded.tree), (std::vector<std::string>{"0:", "1:G1", "2:B->1", "2:My A->0",
                                                              "2:My B->1", "1:My G2", "2:C->2"}));

    // The table changes in place, as a DAT load changes it.
    table = TableOf({ChannelOf(3, 0, u"C new"), ChannelOf(1, 0, u"A new")});
    EXPECT_EQ(RelinkTree(loaded.tree, table), 2u);
    EXPECT_EQ(Outline(loaded.tree),
              (std::vector<std::string>{"0:", "1:G1", "2:My A->1", "1:My G2", "2:C new->0"}));
    EXPECT_TRUE(loaded.tree.Edited(2));
    EXPECT_FALSE(loaded.tree.Edited(4));
    EXPECT_EQ(std::u16string(loaded.tree.Text(2)), u"My A");  // as long as typed

    // A renamed channel node writes its label.
    const TEntryText entry = EntryTextOf(loaded.tree, table, 2);
    EXPECT_EQ(std::u16string(TextUpToNul(entry.text)), u"My A");

    // The node that went keeps its label, and has it again when it comes back.
    const auto both =
        TableOf({ChannelOf(3, 0, u"C new"), ChannelOf(1, 0, u"A new"), ChannelOf(2, 0, u"B new")});
    EXPECT_EQ(RelinkTree(loaded.tree, both), 0u);
    EXPECT_EQ(Outline(loaded.tree),
              (std::vector<std::string>{"0:", "1:G1", "2:B new->2", "2:My A->1", "2:My B->2",
                                        "1:My G2", "2:C new->0"}));
    table = both;

    // A new load of the same file starts from the file's texts.
    loaded.tree.Clear();
    TMemoryReadStream stream(file);
    ReadTreeFile(stream, table, loaded.tree, [] {});
    EXPECT_EQ(Outline(loaded.tree),
              (std::vector<std::string>{"0:", "1:G1", "2:B new->2", "2:A new->1", "2:B new->2",
                                        "1:G2", "2:C new->0"}));
    for (std::size_t k = 0; k < loaded.tree.Size(); ++k) EXPECT_FALSE(loaded.tree.Edited(k));
}

// Title and group texts share one pool: each keeps its own 64 units, NUL
// units and what follows them included, however many there are and however
// channel nodes lie between them.
TEST(ReadTreeFile, ManyGroupsEachKeepTheirWholeText) {
    const auto table = TableOf({ChannelOf(1, 0, u"A")});
    TreeContent treeContent;
    treeContent.title = u"Title";
    constexpr int kGroups = 3000;
    std::vector<std::u16string> names;
    for (int g = 0; g < kGroups; ++g) {
        std::u16string name(kNameUnits, u'\0');
        const std::string digits = std::to_string(g);
        std::copy(digits.begin(), digits.end(), name.begin());
        name[kNameUnits - 1] = static_cast<char16_t>(0x100 + g);  // behind the NUL
        names.push_back(name);
        treeContent.groups.push_back(
            {name, g % 3 == 0 ? std::vector<TreeRef>{ShortRef(1, 0)} : std::vector<TreeRef>{}});
    }
    const auto loaded = Read(TreeFile(treeContent), table);
    ASSERT_EQ(loaded.tree.Count(0), kGroups);
    for (int g = 0; g < kGroups; ++g) {
        const auto node = static_cast<std::size_t>(loaded.tree.Child(0, g));
        EXPECT_EQ(std::u16string(loaded.tree.Text(node)), names[static_cast<std::size_t>(g)])
            << "group " << g;
        EXPECT_EQ(loaded.tree.Count(node), g % 3 == 0 ? 1 : 0);
    }
    ExpectConsistent(loaded.tree);
}

// Kept references count against the limit as nodes do, so that any file's
// references take bounded memory, and references that match again always
// find room.
TEST(ChannelTree, KeptReferencesCountAgainstTheLimit) {
    TChannelTree tree;
    tree.Reserve(TChannelTree::kMaxNodes);
    const std::int32_t title = tree.AddRoot(u"T");
    const std::int32_t group = tree.AddChild(title, u"G");
    while (tree.Size() < TChannelTree::kMaxNodes - 2) tree.AddChannel(group, 0, {});
    const auto place = static_cast<std::int32_t>(tree.Count(static_cast<std::size_t>(group)));
    tree.KeepReference(group, place, {});
    tree.KeepReference(group, place + 1, {});
    EXPECT_THROW(tree.KeepReference(group, place + 2, {}), Error);
    EXPECT_THROW(tree.AddChannel(group, 0, {}), Error);
    const TChannelTree::TRematch plan = tree.PlanRematch([](const TChannelRef&) { return 0; });
    EXPECT_EQ(plan.returning, 2u);
    tree.ApplyRematch(plan);
    EXPECT_EQ(tree.Size(), TChannelTree::kMaxNodes);
    EXPECT_EQ(tree.KeptCount(), 0u);
}

// At the limit every kind of node is refused with the one message, and the
// tree stays as it was.
TEST(ChannelTree, RefusesEveryKindOfNodeAtTheLimit) {
    TChannelTree tree;
    tree.Reserve(TChannelTree::kMaxNodes);
    const std::int32_t title = tree.AddRoot(u"T");
    const std::int32_t group = tree.AddChild(title, u"G");
    while (tree.Size() < TChannelTree::kMaxNodes) tree.AddChannel(group, 7, {});
    const std::string expected = msg::TooManyNodes(TChannelTree::kMaxNodes);
    const auto refused = [&](const auto& add) {
        try {
            add();
        } catch (const Error& e) {
            return std::string(e.what()) == expected;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { tree.AddChannel(group, 7, {}); }));
    EXPECT_TRUE(refused([&] { tree.AddChild(title, u"G2"); }));
    EXPECT_TRUE(refused([&] { tree.AddRoot(u"T2"); }));
    EXPECT_EQ(tree.Size(), TChannelTree::kMaxNodes);
    EXPECT_EQ(tree.Count(1), static_cast<std::int32_t>(TChannelTree::kMaxNodes - 2));
    EXPECT_EQ(tree.Roots().size(), 1u);
    EXPECT_EQ(std::u16string(tree.Text(1)), u"G");
    EXPECT_EQ(tree.Link(TChannelTree::kMaxNodes - 1).value_or(-1), 7);
}

}  // namespace
}  // namespace ferrolist
