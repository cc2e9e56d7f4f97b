#include "channel_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "builders.h"
#include "channel_filter.h"
#include "dvb98_reader.h"
#include "error.h"
#include "failing_stream.h"
#include "lettered_list.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::DatChannel;
using testing::DatFile;
using testing::DatFileWithCount;
using testing::TFailingStream;
using testing::TreeContent;
using testing::TreeFile;
using testing::TreeRef;
using namespace testing::lettered;

// A change as a line: "edit: 0 -1 1, made 2, moved 0, renamed 1",
// "tree load, replaced" or "dat load, table: 0 1".
std::string DeltaLine(const TTreeDelta& delta) {
    static const char* const kCauses[] = {"edit",     "undo",      "redo",
                                          "dat load", "tree load", "new tree"};
    std::string line = kCauses[static_cast<int>(delta.cause)];
    if (delta.replaced) return line + ", replaced";
    line += delta.tableChanged ? ", table:" : ":";
    for (const std::int32_t node : delta.newIndexOf) line += " " + std::to_string(node);
    const auto add = [&](const char* name, const std::vector<std::int32_t>& nodes) {
        if (nodes.empty()) return;
        line += std::string(", ") + name;
        for (const std::int32_t node : nodes) line += " " + std::to_string(node);
    };
    add("made", delta.made);
    add("moved", delta.moved);
    add("renamed", delta.renamed);
    return line;
}

// Records what the list tells its listeners, in order.
class TRecorder final : public TChannelListListener {
  public:
    explicit TRecorder(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}
    void TreeAboutToChange(TChangeAhead ahead) override {
        static const char* const kAhead[] = {"label", "tree", "table", "whole tree"};
        log_.push_back(name_ + " ahead " + kAhead[static_cast<int>(ahead)]);
    }
    void TreeChanged(const TTreeDelta& delta) override {
        log_.push_back(name_ + " " + DeltaLine(delta));
    }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

const std::vector<std::string> kLoaded = {"0:T",  "1:G1",   "2:A->0", "2:B->1", "2:C->2",
                                          "1:G2", "2:D->3", "2:B->1", "1:G3",   "kept 1/2 99"};

// The files the list holds are the ones its loads and saves name: a DAT
// load that fails keeps the last one's name, a TREE load that fails part
// way names its file (it keeps the nodes read so far), New TREE names no
// file until its save.
TEST(ChannelList, NamesTheFilesItHolds) {
    TChannelList list;
    EXPECT_EQ(list.DatPath(), "");
    EXPECT_EQ(list.TreePath(), "");
    EXPECT_FALSE(list.IsNewTree());
    {
        TMemoryReadStream dat(DatFile({kA, kB, kC, kD}));
        list.LoadDat(dat, "/lists/one.dat");
    }
    EXPECT_EQ(list.DatPath(), "/lists/one.dat");
    {
        TMemoryReadStream cut(DatFileWithCount(-1, {}));
        EXPECT_THROW(list.LoadDat(cut, "/lists/cut.dat"), Error);
    }
    EXPECT_EQ(list.DatPath(), "/lists/one.dat");
    {
        TMemoryReadStream tree(TreeFile(LetteredTree()));
        list.LoadTree(tree, {}, nullptr, "/lists/one.tree");
    }
    EXPECT_EQ(list.TreePath(), "/lists/one.tree");
    EXPECT_FALSE(list.IsNewTree());

    list.NewTree(u"T", u"G");
    EXPECT_EQ(list.TreePath(), "");
    EXPECT_TRUE(list.IsNewTree());
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("ferrolist-names-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "new.tree").string();
    list.SaveTree(path);
    EXPECT_EQ(list.TreePath(), path);
    EXPECT_FALSE(list.IsNewTree());
    list.NewTree(u"T", u"G");
    {
        TFailingStream cut(TreeFile(LetteredTree()), 3);
        EXPECT_THROW(list.LoadTree(cut, {}, nullptr, "/lists/cut.tree"), Error);
    }
    EXPECT_EQ(list.TreePath(), "/lists/cut.tree");
    EXPECT_FALSE(list.IsNewTree());
    std::filesystem::remove_all(dir);
}

TEST(ChannelList, TreeLoadKeepsTheReferencesThatMatchNothingInTheirPlaces) {
    TChannelList list;
    LoadDat(list, {kA, kB, kC, kD});
    LoadTree(list, LetteredTree());
    EXPECT_EQ(Outline(list), kLoaded);
    EXPECT_EQ(list.ReferencesMatchingNothing(), 1u);
    EXPECT_EQ(list.Nodes().groups, 3u);
    EXPECT_EQ(list.Nodes().channels, 5u);
    EXPECT_EQ(list.TreeHeader().layoutCode, 108);
    EXPECT_EQ(list.TreeHeader().delivered, tree::kHeaderSize);
}

// A DAT load that fails at any read, or before reading (a count the table
// cannot take), leaves the table, the tree, the summary and the listeners
// as they were.
TEST(ChannelList, ADatLoadThatFailsChangesNothing) {
    TChannelList list;
    LoadDat(list, {kA, kB, kC, kD});
    LoadTree(list, LetteredTree());
    list.Rename(3, u"My B");
    std::vector<std::string> log;
    TRecorder recorder("r", log);
    list.AddListener(&recorder);
    const auto outline = Outline(list);
    const TChannelTable table = list.Table();
    const auto written = Written(list, All(list));

    const auto unchanged = [&](const std::string& when) {
        EXPECT_EQ(Outline(list), outline) << when;
        EXPECT_TRUE(list.Table().DtCh == table.DtCh) << when;
        EXPECT_EQ(list.Table().Cnt, table.Cnt) << when;
        EXPECT_EQ(Written(list, All(list)), written) << when;
        EXPECT_EQ(log, std::vector<std::string>{}) << when;
    };
    const Bytes second = DatFile({kE, kD});
    for (int goodReads = 0;; ++goodReads) {
        TFailingStream stream(second, goodReads);
        try {
            list.LoadDat(stream);
        } catch (const Error&) {
            unchanged("read " + std::to_string(goodReads) + " fails");
            continue;
        }
        break;  // the file was read whole
    }
    EXPECT_EQ(list.Table().Cnt, 2);
    LoadDat(list, {kA, kB, kC, kD});
    log.clear();
    for (const std::int32_t count : {-1, 2147483647}) {
        TMemoryReadStream stream(DatFileWithCount(count, {}));
        EXPECT_THROW(list.LoadDat(stream), Error);
        unchanged("count " + std::to_string(count));
    }
    list.RemoveListener(&recorder);
}

// Loading the wrong file and then the right one gives back the tree as it
// was: every channel node that went returns in its place, with its label.
TEST(ChannelList, NodesWhoseChannelIsMissingComeBackWithTheirLabels) {
    TChannelList list;
    LoadDat(list, {kA, kB, kC, kD});
    LoadTree(list, LetteredTree());
    list.Rename(3, u"My B");
    list.Rename(5, u"My G2");
    const auto outline = Outline(list);
    const auto written = Written(list, All(list));

    LoadDat(list, {kD, kA});
    EXPECT_EQ(Outline(list), (std::vector<std::string>{"0:T", "1:G1", "2:A->1", "1:My G2", "2:D->0",
                                                       "1:G3", "kept 1/1 2 My B", "kept 1/2 99",
                                                       "kept 1/3 3", "kept 3/1 2"}));
    EXPECT_EQ(list.ReferencesMatchingNothing(), 4u);
    // Kept references are never written.
    const TSaveSummary summary = list.Summarize(All(list));
    EXPECT_EQ(summary.write.channels, 2u);
    EXPECT_EQ(Written(list, All(list)).size(), summary.write.Bytes());

    // A TREE file picked in the DAT dialog reads as a DAT file of no channel
    // that matches.
    TMemoryReadStream treeAsDat(TreeFile(LetteredTree()));
    list.LoadDat(treeAsDat);
    EXPECT_EQ(list.Nodes().channels, 0u);
    EXPECT_EQ(list.ReferencesMatchingNothing(), 6u);

    LoadDat(list, {kA, kB, kC, kD});
    EXPECT_EQ(Outline(list), outline);
    EXPECT_EQ(Written(list, All(list)), written);
}

// Listeners learn of a change before and after it, in the order they were
// added, with where every node is now and which nodes are new.
TEST(ChannelList, ListenersFollowEveryChange) {
    TChannelList list;
    std::vector<std::string> log;
    TRecorder first("1", log), second("2", log);
    list.AddListener(&first);
    list.AddListener(&second);
    LoadDat(list, {kA, kB, kC, kD});
    LoadTree(list, LetteredTree());
    list.Rename(1, u"Mine");
    LoadDat(list, {kA, kC, kD});                // both B nodes go
    LoadDat(list, {kA, kB, kC, kD, kNowhere});  // both come back, and X with them
    EXPECT_EQ(log, (std::vector<std::string>{
                       "1 ahead table",
                       "2 ahead table",
                       "1 dat load, table:",
                       "2 dat load, table:",
                       "1 ahead whole tree",
                       "2 ahead whole tree",
                       "1 tree load, replaced",
                       "2 tree load, replaced",
                       "1 ahead label",
                       "2 ahead label",
                       "1 edit: 0 1 2 3 4 5 6 7 8, renamed 1",
                       "2 edit: 0 1 2 3 4 5 6 7 8, renamed 1",
                       "1 ahead table",
                       "2 ahead table",
                       "1 dat load, table: 0 1 2 -1 3 4 5 -1 6",
                       "2 dat load, table: 0 1 2 -1 3 4 5 -1 6",
                       "1 ahead table",
                       "2 ahead table",
                       "1 dat load, table: 0 1 2 5 6 7 9, made 3 4 8",
                       "2 dat load, table: 0 1 2 5 6 7 9, made 3 4 8",
                   }));
}

// What no selection of the tree can write: the entries no channel node
// links to; a kept reference holds none.
TEST(ChannelList, EntriesInNoGroupAreThoseNoChannelNodeLinksTo) {
    TChannelList list;
    LoadDat(list, {kA, kB, kC, kD, kE});
    EXPECT_EQ(EntriesInNoGroup(list.Tree(), list.Table()), std::vector<bool>(5, true));
    LoadTree(list, LetteredTree());
    EXPECT_EQ(EntriesInNoGroup(list.Tree(), list.Table()),
              (std::vector<bool>{false, false, false, false, true}));
}

struct SummaryCase {
    const char* label;
    std::vector<int> selected;  // flat indices
    std::uint64_t groups, channels, misplaced;
    std::int32_t firstUnder;  // -1: before any group entry
    std::uint64_t runs;
};

class Summary : public ::testing::TestWithParam<SummaryCase> {};

// A receiver files each channel entry under the group entry before it.
TEST_P(Summary, CountsTheEntriesAndWhereChannelsLand) {
    const SummaryCase& c = GetParam();
    TChannelList list;
    LoadDat(list, {kA, kB, kC, kD});
    TreeContent content = LetteredTree();
    content.groups.push_back({u"G4", {Ref(kD)}});  // 9 G4: 10 D
    LoadTree(list, content);
    std::vector<bool> selected(list.Tree().Size(), false);
    for (int k : c.selected) selected[static_cast<std::size_t>(k)] = true;
    const TSaveSummary summary = list.Summarize(selected);
    EXPECT_EQ(summary.write.groups, c.groups);
    EXPECT_EQ(summary.write.channels, c.channels);
    EXPECT_EQ(summary.placement.misplaced, c.misplaced);
    EXPECT_EQ(summary.placement.runs, c.runs);
    if (c.misplaced > 0) {
        EXPECT_EQ(summary.placement.firstUnder, c.firstUnder);
    }
    EXPECT_EQ(Written(list, selected).size(), summary.write.Bytes());
    // Entry by entry, the same channels are marked.
    const std::vector<bool> marks = list.MisplacedEntries(selected);
    EXPECT_EQ(marks.size(), summary.write.Entries());
    EXPECT_EQ(static_cast<std::uint64_t>(std::count(marks.begin(), marks.end(), true)),
              c.misplaced);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, Summary,
    ::testing::Values(SummaryCase{"Nothing", {}, 0, 0, 0, -1, 0},
                      SummaryCase{"AGroupWithItsChannels", {1, 2, 3, 4}, 1, 3, 0, -1, 0},
                      SummaryCase{"ChannelsAlone", {2, 6}, 0, 2, 2, -1, 1},
                      SummaryCase{"AGroupAndChannelsOfAnother", {1, 2, 6, 7}, 1, 3, 2, 1, 1},
                      SummaryCase{"TwoGroupsEachFollowedByOthers", {1, 6, 8, 10}, 2, 2, 2, 1, 2},
                      SummaryCase{"EveryNode", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, 6, 0, -1, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// The writer's summary of what it wrote is the one the status line shows
// without writing, and the one a reader of the written bytes counts: over
// selections with renamed nodes whose names the entries cut or change.
struct WrittenCase {
    const char* label;
    std::vector<int> selected;  // flat indices
    std::uint64_t groups, channels, shortened, changed;
};
void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.label; }

class WriterSummary : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WriterSummary, IsTheStatusLinesAndWhatTheBytesHold) {
    const WrittenCase& c = GetParam();
    TChannelList list;
    LoadDat(list, {kA, kB, kC, kD});
    LoadTree(list, LetteredTree());  // 0 T, 1 G1: 2 A, 3 B, 4 C; 5 G2: 6 D, 7 B; 8 G3
    list.Rename(1, u"A group name far longer than its entry keeps");
    list.Rename(2, u"\u0130stanbul and a name longer than the entry");
    list.Rename(6, u"D\u010Fe");
    std::vector<bool> selected(list.Tree().Size(), false);
    for (int k : c.selected) selected[static_cast<std::size_t>(k)] = true;

    TMemoryWriteStream out;
    const TWriteSummary written = list.Write(selected, out);
    EXPECT_EQ(written.groups, c.groups);
    EXPECT_EQ(written.channels, c.channels);
    EXPECT_EQ(written.shortened, c.shortened);
    EXPECT_EQ(written.changed, c.changed);
    EXPECT_EQ(written, list.Summarize(selected).write);

    std::size_t trailing = 0;
    const auto entries = DecodeDvb98(out.Bytes(), &trailing);
    EXPECT_EQ(trailing, 0u);
    EXPECT_EQ(written.Bytes(), out.Bytes().size());
    const auto groups = static_cast<std::uint64_t>(std::count_if(
        entries.begin(), entries.end(), [](const TDvbEntry& e) { return e.isGroup; }));
    EXPECT_EQ(written.groups, groups);
    EXPECT_EQ(written.channels, entries.size() - groups);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, WriterSummary,
    ::testing::Values(WrittenCase{"Nothing", {}, 0, 0, 0, 0},
                      WrittenCase{"TheTitleAlone", {0}, 0, 0, 0, 0},
                      WrittenCase{"ARenamedGroupWithItsChannels", {1, 2, 3, 4}, 1, 3, 2, 1},
                      WrittenCase{"RenamedAndPlainChannels", {2, 6, 7}, 0, 3, 1, 2},
                      WrittenCase{"AnEmptyGroup", {8}, 1, 0, 0, 0},
                      WrittenCase{"EveryNode", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, 5, 2, 2}),
    [](const auto& info) { return std::string(info.param.label); });

// A renamed channel node writes its new name, cut to the entry's 30 bytes
// and each unit reduced to its low byte; its channel stays.
TEST(ChannelList, ARenamedChannelWritesItsNewName) {
    TChannelList list;
    LoadDat(list, {kA, kB, kC, kD});
    LoadTree(list, LetteredTree());
    const std::u16string label = u"\u00C9t\u00E9 \u0130 and a name longer than the entry";
    list.Rename(2, label);
    std::vector<bool> selected(list.Tree().Size(), false);
    selected[2] = true;
    const auto bytes = Written(list, selected);
    std::size_t trailing = 0;
    const auto entries = DecodeDvb98(bytes, &trailing);
    ASSERT_EQ(entries.size(), 1u);
    std::string expected;
    for (std::size_t i = 0; i < dvb::kNameSize; ++i) expected += static_cast<char>(label[i] & 0xFF);
    EXPECT_EQ(entries[0].text, expected);
    EXPECT_EQ(entries[0].sid, kA.sid);
    const TSaveSummary summary = list.Summarize(selected);
    EXPECT_EQ(summary.write.shortened, 1u);
    EXPECT_EQ(summary.write.changed, 1u);
}

// A channel added from the table is referenced as a TREE entry references
// it, which holds no PCR: undoing the addition finds the reference it made
// whatever the entry's PCR.
TEST(ChannelList, AddedChannelsUndoAndRedoWhateverTheirPcr) {
    DatChannel withPcr = kD;
    withPcr.pcr = 0x0100;
    TChannelList list;
    LoadDat(list, {kA, kB, kC, withPcr});
    LoadTree(list, LetteredTree());
    ASSERT_TRUE(list.AddChannels({3, 0}, 8));
    const std::vector<std::string> added = Outline(list);
    ASSERT_NO_THROW(list.Undo());
    EXPECT_EQ(Outline(list), kLoaded);
    ASSERT_NO_THROW(list.Redo());
    EXPECT_EQ(Outline(list), added);
    EXPECT_EQ(added[9], "2:D->3");
}

}  // namespace
}  // namespace ferrolist
