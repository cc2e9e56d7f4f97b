// Benchmarks of the format core, each next to the floor it is judged by:
//
//   dat_parse/N          ReadDatFile of an in-memory DAT file of N records
//   dat_copy/N           a plain copy of the same bytes into a vector
//   tree_read/CODE/N     ReadTreeFile of N - 1 references against N channels,
//                        kTreeFiles files of that size in turn (see
//                        TreeRead)
//   tree_read_same/CODE/N  the same, reading the first of those files every
//                        time
//   tree_linear/CODE/N   matching the same references by scanning the table
//                        from entry 0 for each of them (the baseline only)
//   dvb_walk/N           WriteDvb98 of N selected nodes into memory
//   dvb_walk_table_order/N  the same with the links in table order
//   dvb_plain_write/N    one TMemoryWriteStream::Write of as many bytes
//   list_sort_all        TChannelList::Sort of every group by name at the node
//                        limit; list_sort_all_undo and _redo its undo and redo
//   list_sort_history    twenty such sorts, by name and frequency in turn:
//                        list_sort_history_bytes_per_node is the history one
//                        takes per moved node, list_sort20_resident_bytes the
//                        resident size after them
//   tree_cap             ReadTreeFile of a file that fills the tree to its
//                        node limit; tree_cap_bytes is the heap the tree
//                        holds then
//
// Besides Google Benchmark's own options it takes --figures FILE: the median
// CPU time of each case, in seconds, one "name seconds" line per case. The
// cases are single-threaded and CPU time leaves out the time the process
// waits for a core, so ratios hold on a machine busy with other work.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "builders.h"
#include "channel_list.h"
#include "channel_tree.h"
#include "channels.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "large_allocator.h"
#include "lists.h"
#include "stream.h"
#include "tree_reader.h"

namespace {

using ferrolist::TChannelTable;
using ferrolist::TChannelTree;
namespace testing = ferrolist::testing;
namespace bench = ferrolist::bench;

constexpr std::size_t kLarge = 65536;
constexpr std::size_t kSmall = 8192;
constexpr std::size_t kGroupSize = 100;
// How many TREE files of each size and layout the loads take in turn: files
// made with other seeds, whose references visit the channels in other
// orders.
constexpr std::size_t kTreeFiles = 8;
constexpr std::int32_t kNoMatch = -1;

// Figures that are not times, "name value" lines written with the medians.
std::map<std::string, double>& OtherFigures() {
    static std::map<std::string, double> figures;
    return figures;
}

// One generated list: its DAT bytes, the table read from them and its TREE
// files, built once per size and kept for every case: kTreeFiles of each
// layout, the first of them the one trees describes.
struct TList {
    testing::Bytes dat;
    TChannelTable table;
    std::map<std::int32_t, testing::TreeContent> trees;
    std::map<std::int32_t, std::vector<testing::Bytes>> treeFiles;
};

const TList& ListOf(std::size_t channels) {
    static std::map<std::size_t, std::unique_ptr<TList>> lists;
    auto& slot = lists[channels];
    if (!slot) {
        slot = std::make_unique<TList>();
        const auto generated = bench::MakeChannels(channels);
        slot->dat = testing::DatFile(generated);
        ferrolist::TMemoryReadStream stream(slot->dat);
        ferrolist::ReadDatFile(stream, slot->table, [](std::int32_t, std::u16string_view) {});
        for (const std::int32_t code : {bench::kIdentityLayout, bench::kShortLayout}) {
            bench::TTreeOptions options;
            options.layoutCode = code;
            options.refs = channels - 1;
            options.groupSize = kGroupSize;
            slot->trees[code] = bench::MakeTree(generated, options);
            slot->treeFiles[code].push_back(testing::TreeFile(slot->trees[code]));
            for (std::size_t k = 1; k < kTreeFiles; ++k) {
                options.seed = bench::kTreeSeed + k;
                slot->treeFiles[code].push_back(
                    testing::TreeFile(bench::MakeTree(generated, options)));
            }
        }
    }
    return *slot;
}

// ---- DAT --------------------------------------------------------------------

void DatParse(benchmark::State& state, std::size_t n) {
    const TList& list = ListOf(n);
    ferrolist::TMemoryReadStream stream(list.dat);
    TChannelTable table;
    std::size_t rows = 0;
    const ferrolist::TRowCallback onRow = [&rows](std::int32_t, std::u16string_view) { ++rows; };
    for (auto _ : state) {
        stream.SetPosition(0);
        ferrolist::ReadDatFile(stream, table, onRow);
        benchmark::DoNotOptimize(table.DtCh.data());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.dat.size()));
}

void DatCopy(benchmark::State& state, std::size_t n) {
    const TList& list = ListOf(n);
    std::vector<std::uint8_t> copy(list.dat.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), list.dat.data(), list.dat.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.dat.size()));
}

// ---- TREE -------------------------------------------------------------------

// The table index of every channel node, in display order.
std::vector<std::int32_t> Links(const TChannelTree& tree) {
    std::vector<std::int32_t> links;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (const auto link = tree.Link(k)) links.push_back(*link);
    }
    return links;
}

// Reads the TREE files in streams into a fresh tree once per iteration, one
// file after the other; returns the size of the last tree.
std::size_t ReadTrees(benchmark::State& state, std::vector<ferrolist::TMemoryReadStream>& streams,
                      const TChannelTable& table) {
    std::size_t nodes = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        TChannelTree tree;
        ferrolist::TMemoryReadStream& stream = streams[next];
        next = (next + 1) % streams.size();
        stream.SetPosition(0);
        ferrolist::ReadTreeFile(stream, table, tree, [] {});
        nodes = tree.Size();
        benchmark::DoNotOptimize(nodes);
    }
    return nodes;
}

// Loads of the first `files` of the list's TREE files in turn. All kTreeFiles of
// them make loads of files the processor has not just read over and over.
// Read again and again, a file of a few thousand references is short enough
// for the branch predictors to learn the outcome of every lookup's branches,
// and it then takes far less time per reference than a file read once:
// matching 8,191 references in one order, every time, took a third of the
// time per lookup that eight orders in turn took. With kTreeFiles files in
// turn, as many lookups come between two reads of one file as a file of
// kTreeFiles times the size holds.
void TreeRead(benchmark::State& state, std::int32_t layout, std::size_t n, std::size_t files) {
    const TList& list = ListOf(n);
    const auto& bytes = list.treeFiles.at(layout);
    std::vector<ferrolist::TMemoryReadStream> streams(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(files));
    const std::size_t nodes = ReadTrees(state, streams, list.table);
    state.counters["nodes"] = static_cast<double>(nodes);
}

// The matching rules, scanning the table from its first entry for every
// reference: the baseline the index is measured against, kept here only.
bool IdentityMatches(const ferrolist::TChannelIDStruct& id, const testing::TreeRef& r) {
    return id.m_TID == r.tid && id.m_SID == r.sid && id.m_SatPosition == r.satPos &&
           id.m_LNB == r.lnb && id.m_NID == r.nid && id.m_Freq == r.freq;
}

bool ShortMatches(const ferrolist::TChannelIDStruct& id, const testing::TreeRef& r) {
    constexpr std::int64_t kPerCode = 500;
    constexpr std::int64_t kWrap = 16384000;
    if (id.m_SID != r.sid || id.m_SatPosition != r.satPos) return false;
    const std::int64_t a = kPerCode * r.freqCode;
    return id.m_Freq == a || id.m_Freq == a - kWrap;
}

std::int32_t LinearMatch(const TChannelTable& table, const testing::TreeRef& r, bool shortRule) {
    for (std::int32_t i = 0; i < table.Cnt; ++i) {
        const auto& id = table.DtCh[static_cast<std::size_t>(i)].ChID;
        if (shortRule ? ShortMatches(id, r) : IdentityMatches(id, r)) return i;
    }
    return kNoMatch;
}

void TreeLinear(benchmark::State& state, std::int32_t layout, std::size_t n) {
    const TList& list = ListOf(n);
    const bool shortRule = layout >= 110 && layout <= 999;
    const auto& treeContent = list.trees.at(layout);
    std::vector<std::int32_t> links;
    for (auto _ : state) {
        links.clear();
        for (const auto& group : treeContent.groups) {
            for (const auto& ref : group.refs) {
                const std::int32_t match = LinearMatch(list.table, ref, shortRule);
                if (match != kNoMatch) links.push_back(match);
            }
        }
        benchmark::DoNotOptimize(links.data());
    }
    // The index must pick the very entries the scan picks.
    ferrolist::TMemoryReadStream stream(list.treeFiles.at(layout).front());
    TChannelTree tree;
    ferrolist::ReadTreeFile(stream, list.table, tree, [] {});
    if (Links(tree) != links)
        state.SkipWithError("ReadTreeFile linked other entries than the scan");
    state.counters["matched"] = static_cast<double>(links.size());
}

// A file whose every reference matches, with exactly as many references as
// fill the tree to its limit: the title, one group node per kGroupSize
// references and one channel node per reference.
const testing::Bytes& CapTreeFile() {
    static const testing::Bytes bytes = [] {
        const auto nodesFor = [](std::size_t refs) {
            return 1 + (refs + kGroupSize - 1) / kGroupSize + refs;
        };
        std::size_t refs = TChannelTree::kMaxNodes * kGroupSize / (kGroupSize + 1);
        while (nodesFor(refs) > TChannelTree::kMaxNodes) --refs;
        while (nodesFor(refs + 1) <= TChannelTree::kMaxNodes) ++refs;
        bench::TTreeOptions options;
        options.layoutCode = bench::kIdentityLayout;
        options.refs = refs;
        options.missPercent = 0;
        options.groupSize = kGroupSize;
        return testing::TreeFile(bench::MakeTree(bench::MakeChannels(kLarge), options));
    }();
    return bytes;
}

// The memory in use: the heap as its allocator counts it, and the blocks
// large arrays take straight from the system.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd + ferrolist::large_blocks::BytesInUse());
}

void TreeCap(benchmark::State& state) {
    const TList& list = ListOf(kLarge);
    std::vector<ferrolist::TMemoryReadStream> streams;
    streams.emplace_back(CapTreeFile());
    const std::size_t nodes = ReadTrees(state, streams, list.table);
    ferrolist::TMemoryReadStream& stream = streams.front();
    if (nodes != TChannelTree::kMaxNodes) state.SkipWithError("the tree did not reach its limit");
    // What one loaded tree keeps on the heap.
    const double before = HeapInUse();
    {
        TChannelTree tree;
        stream.SetPosition(0);
        ferrolist::ReadTreeFile(stream, list.table, tree, [] {});
        OtherFigures()["tree_cap_bytes"] = HeapInUse() - before;
        // What the tree counts from its own capacities, beside what the heap grew by.
        state.counters["held MiB"] = static_cast<double>(tree.HeldBytes()) / (1024.0 * 1024.0);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["MiB"] = OtherFigures()["tree_cap_bytes"] / (1024.0 * 1024.0);
}

// ---- DVB98 ------------------------------------------------------------------

enum class TLinkOrder { Shuffled, Table };

// A tree of exactly n nodes: the title, groups of kGroupSize channel nodes
// linked to the table's entries in shuffled order (as a TREE file makes
// them) or in table order.
TChannelTree SelectedTree(const TChannelTable& table, std::size_t n,
                          TLinkOrder links = TLinkOrder::Shuffled) {
    std::vector<std::int32_t> order(static_cast<std::size_t>(table.Cnt));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
    bench::TRandom random(bench::kTreeSeed);
    if (links == TLinkOrder::Shuffled) {
        for (std::size_t i = order.size(); i > 1; --i) {
            std::swap(order[i - 1], order[random.Below(i)]);
        }
    }

    TChannelTree tree;
    tree.LinkTo(table);
    const std::int32_t title = tree.AddRoot(u"Bench list");
    std::int32_t group = -1;
    std::size_t inGroup = kGroupSize;
    std::size_t next = 0;
    while (tree.Size() < n) {
        if (inGroup == kGroupSize) {
            const std::string name = "Group " + std::to_string(tree.Size());
            group = tree.AddChild(title, std::u16string(name.begin(), name.end()));
            inGroup = 0;
            continue;
        }
        const std::int32_t entry = order[next++ % order.size()];
        tree.AddChannel(group, entry, {});
        ++inGroup;
    }
    return tree;
}

void DvbWalk(benchmark::State& state, std::size_t n, TLinkOrder links) {
    const TList& list = ListOf(n);
    const TChannelTree tree = SelectedTree(list.table, n, links);
    const std::vector<bool> selected(tree.Size(), true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        ferrolist::TMemoryWriteStream out;
        ferrolist::WriteDvb98(tree, list.table, selected, out);
        bytes = out.Bytes().size();
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.counters["entries"] = static_cast<double>(bytes / ferrolist::dvb::kEntrySize);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The walk's output size: every node but the title gives an entry.
std::size_t WalkBytes(std::size_t n) {
    const TList& list = ListOf(n);
    const TChannelTree tree = SelectedTree(list.table, n);
    std::size_t entries = 0;
    for (std::size_t k = 0; k < tree.Size(); ++k) entries += ferrolist::Qualifies(tree, k) ? 1 : 0;
    return entries * ferrolist::dvb::kEntrySize;
}

void DvbPlainWrite(benchmark::State& state, std::size_t n) {
    const std::vector<std::uint8_t> bytes(WalkBytes(n), 0x5A);
    for (auto _ : state) {
        ferrolist::TMemoryWriteStream out;
        out.Write(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// ---- edits ------------------------------------------------------------------

// A channel list of n channels with its identity-layout tree loaded.
std::unique_ptr<ferrolist::TChannelList> LoadedList(std::size_t n) {
    const TList& list = ListOf(n);
    auto loaded = std::make_unique<ferrolist::TChannelList>();
    ferrolist::TMemoryReadStream dat(list.dat);
    loaded->LoadDat(dat);
    ferrolist::TMemoryReadStream tree(list.treeFiles.at(bench::kIdentityLayout).front());
    loaded->LoadTree(tree);
    return loaded;
}

// Every eighth channel node, up to 1,000 of them: a selection spread over
// the tree, as picks a user gathered.
std::vector<std::int32_t> SpreadChannels(const ferrolist::TChannelTree& tree) {
    constexpr std::size_t kPicks = 1000, kEvery = 8;
    std::vector<std::int32_t> nodes;
    for (std::size_t k = 0, seen = 0; k < tree.Size() && nodes.size() < kPicks; ++k) {
        if (tree.IsChannel(k) && seen++ % kEvery == 0)
            nodes.push_back(static_cast<std::int32_t>(k));
    }
    return nodes;
}

// The document's move of 1,000 channel nodes to the first group, and its
// undo: the core of the window's move.
void ListEditMove(benchmark::State& state, std::size_t n) {
    const auto list = LoadedList(n);
    const std::vector<std::int32_t> nodes = SpreadChannels(list->Tree());
    const std::int32_t firstGroup = list->Tree().FirstChild(0);
    for (auto _ : state) {
        list->MoveNodes(nodes, firstGroup, 0);
        list->Undo();
    }
}

enum class TEditStep { Edit, Undo, Redo };
// Times step alone, again and again: the edit, its undo or its redo of the
// list; the steps that lead back to it are not timed.
template <class Edit>
void TimeStep(benchmark::State& state, ferrolist::TChannelList& list, TEditStep step,
              const Edit& edit) {
    if (step != TEditStep::Edit) edit();
    if (step == TEditStep::Redo) list.Undo();
    for (auto _ : state) {
        switch (step) {
            case TEditStep::Edit:
                edit();
                state.PauseTiming();
                list.Undo();
                break;
            case TEditStep::Undo:
                list.Undo();
                state.PauseTiming();
                list.Redo();
                break;
            case TEditStep::Redo:
                list.Redo();
                state.PauseTiming();
                list.Undo();
                break;
        }
        state.ResumeTiming();
    }
}

// The document's edits that take nodes out and put nodes in, on the large
// list: a move of 1,000 channel nodes spread over the tree to the last
// group, an add of 1,000 channels to it, the delete of a group of 1,000
// channels; each, its undo or its redo timed alone.
enum class TSpliceEdit { Move, Add, DeleteGroup };
void ListSplice(benchmark::State& state, TSpliceEdit kind, TEditStep step) {
    const auto list = LoadedList(kLarge);
    const ferrolist::TChannelTree& tree = list->Tree();
    const std::vector<std::int32_t> nodes = SpreadChannels(tree);
    const auto lastGroup = [&] {
        std::int32_t group = tree.FirstChild(0);
        for (std::int32_t next = group; next != TChannelTree::kNone;
             next = tree.NextSibling(static_cast<std::size_t>(next)))
            group = next;
        return group;
    };
    std::vector<std::int32_t> entries;
    for (std::int32_t e = 0; entries.size() < nodes.size(); e += 8) entries.push_back(e);
    if (kind == TSpliceEdit::DeleteGroup) {
        list->NewGroup(u"1,000", lastGroup());
        list->AddChannels(entries, lastGroup());
    }
    const auto edit = [&] {
        bool done = false;
        switch (kind) {
            case TSpliceEdit::Move:
                done = list->MoveNodes(nodes, lastGroup(), 0);
                break;
            case TSpliceEdit::Add:
                done = list->AddChannels(entries, lastGroup());
                break;
            case TSpliceEdit::DeleteGroup:
                done = list->DeleteNodes({lastGroup()});
                break;
        }
        if (!done) state.SkipWithError("the edit changed nothing");
    };
    TimeStep(state, *list, step, edit);
}

// A channel list of the large table with the tree of CapTreeFile: the node
// limit, groups of kGroupSize channel nodes whose names are in no order.
std::unique_ptr<ferrolist::TChannelList> ListAtNodeLimit() {
    auto loaded = std::make_unique<ferrolist::TChannelList>();
    ferrolist::TMemoryReadStream dat(ListOf(kLarge).dat);
    loaded->LoadDat(dat);
    ferrolist::TMemoryReadStream tree(CapTreeFile());
    loaded->LoadTree(tree);
    return loaded;
}

using TSortKey = ferrolist::TChannelList::TSortKey;

// "Sort every group" by name at the node limit, its undo or its redo: the
// timed step alone; the steps that lead back to it are not timed.
void ListSortAll(benchmark::State& state, TEditStep step) {
    const auto list = ListAtNodeLimit();
    if (list->Tree().Size() != TChannelTree::kMaxNodes)
        state.SkipWithError("the tree did not reach its limit");
    const auto sort = [&] {
        if (!list->Sort(TChannelTree::kNone, TSortKey::Name))
            state.SkipWithError("the sort changed nothing");
    };
    TimeStep(state, *list, step, sort);
}

// The resident size of the process, from /proc/self/statm (0 where there is
// none).
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Twenty sorts of every group at the node limit, by name and by frequency in
// turn, each a step of history: the history's bytes per moved node of one
// sort, and the resident size after the twenty.
void ListSortHistory(benchmark::State& state) {
    constexpr int kSorts = 20;
    for (auto _ : state) {
        const auto list = ListAtNodeLimit();
        const double before = ResidentBytes();
        for (int k = 0; k < kSorts; ++k) {
            const std::size_t bytesBefore = list->HistoryBytes();
            list->Sort(TChannelTree::kNone, k % 2 == 0 ? TSortKey::Name : TSortKey::Frequency);
            const std::optional<ferrolist::TEditName> name = list->UndoName();
            if (k == 0 && name && name->channels > 0) {
                OtherFigures()["list_sort_history_bytes_per_node"] =
                    static_cast<double>(list->HistoryBytes() - bytesBefore) /
                    static_cast<double>(name->channels);
            }
        }
        OtherFigures()["list_sort20_resident_bytes"] = ResidentBytes();
        OtherFigures()["list_sort20_resident_growth_bytes"] = ResidentBytes() - before;
        OtherFigures()["list_sort20_history_bytes"] = static_cast<double>(list->HistoryBytes());
    }
}

// ---- figures ----------------------------------------------------------------

// Shows the usual console table and keeps every run's CPU time.
class TFigureReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The case's own name, without what its settings add to it.
            times_[run.run_name.function_name].push_back(seconds);
        }
    }

    void WriteMedians(const std::string& path) const {
        std::ofstream out(path);
        for (auto [name, times] : times_) {
            std::sort(times.begin(), times.end());
            const std::size_t m = times.size() / 2;
            const double median = times.size() % 2 ? times[m] : (times[m - 1] + times[m]) / 2;
            out << name << ' ' << median << '\n';
        }
        for (const auto& [name, value] : OtherFigures()) out << name << ' ' << value << '\n';
    }

  private:
    std::map<std::string, std::vector<double>> times_;
};

std::string Size(std::size_t n) { return std::to_string(n); }

void Register() {
    using benchmark::kMillisecond;
    for (const std::size_t n : {kSmall, kLarge}) {
        benchmark::RegisterBenchmark(("dat_parse/" + Size(n)).c_str(), DatParse, n)
            ->Unit(kMillisecond);
        benchmark::RegisterBenchmark(("dat_copy/" + Size(n)).c_str(), DatCopy, n)
            ->Unit(kMillisecond);
    }
    for (const std::int32_t code : {bench::kIdentityLayout, bench::kShortLayout}) {
        for (const std::size_t n : {kSmall, kLarge}) {
            const std::string name = Size(static_cast<std::size_t>(code)) + "/" + Size(n);
            benchmark::RegisterBenchmark(("tree_read/" + name).c_str(), TreeRead, code, n,
                                         kTreeFiles)
                ->Unit(kMillisecond);
            benchmark::RegisterBenchmark(("tree_read_same/" + name).c_str(), TreeRead, code, n,
                                         std::size_t{1})
                ->Unit(kMillisecond);
        }
        // Seconds per run at the large size: once is enough.
        benchmark::RegisterBenchmark(
            ("tree_linear/" + Size(static_cast<std::size_t>(code)) + "/" + Size(kLarge)).c_str(),
            TreeLinear, code, kLarge)
            ->Unit(kMillisecond)
            ->Iterations(1)
            ->Repetitions(1);
    }
    for (const std::size_t n : {kSmall, kLarge}) {
        benchmark::RegisterBenchmark(("dvb_walk/" + Size(n)).c_str(), DvbWalk, n,
                                     TLinkOrder::Shuffled)
            ->Unit(kMillisecond);
        benchmark::RegisterBenchmark(("dvb_plain_write/" + Size(n)).c_str(), DvbPlainWrite, n)
            ->Unit(kMillisecond);
    }
    benchmark::RegisterBenchmark("tree_cap", TreeCap)->Unit(kMillisecond);
    for (const std::size_t n : {kSmall, kLarge}) {
        benchmark::RegisterBenchmark(("list_edit_move/" + Size(n)).c_str(), ListEditMove, n)
            ->Unit(kMillisecond);
    }
    for (const auto& [name, kind] :
         {std::pair{"move_1000", TSpliceEdit::Move}, std::pair{"add_1000", TSpliceEdit::Add},
          std::pair{"delete_group_1000", TSpliceEdit::DeleteGroup}}) {
        for (const auto& [prefix, step] : {std::pair{"list_edit_", TEditStep::Edit},
                                           std::pair{"list_edit_undo_", TEditStep::Undo},
                                           std::pair{"list_edit_redo_", TEditStep::Redo}}) {
            benchmark::RegisterBenchmark((prefix + std::string(name) + "/" + Size(kLarge)).c_str(),
                                         ListSplice, kind, step)
                ->Unit(kMillisecond);
        }
    }
    for (const auto& [name, step] : {std::pair{"list_sort_all", TEditStep::Edit},
                                     std::pair{"list_sort_all_undo", TEditStep::Undo},
                                     std::pair{"list_sort_all_redo", TEditStep::Redo}}) {
        benchmark::RegisterBenchmark(name, ListSortAll, step)->Unit(kMillisecond)->Iterations(1);
    }
    benchmark::RegisterBenchmark("list_sort_history", ListSortHistory)
        ->Unit(kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);
    // Against dvb_walk: what the scattered links cost the walk.
    benchmark::RegisterBenchmark(("dvb_walk_table_order/" + Size(kLarge)).c_str(), DvbWalk, kLarge,
                                 TLinkOrder::Table)
        ->Unit(kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    std::string figures;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--figures" && i + 1 < argc) {
            figures = argv[++i];
        } else if (arg.rfind("--figures=", 0) == 0) {
            figures = arg.substr(std::strlen("--figures="));
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    Register();
    TFigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!figures.empty()) reporter.WriteMedians(figures);
    benchmark::Shutdown();
    return 0;
}
