// Hostile files loaded by a separate program under a 2 GiB address-space
// limit (prlimit --as): every load ends with its documented result or error,
// never with the system's out-of-memory end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "builders.h"
#include "channel_tree.h"
#include "dat_reader.h"
#include "error.h"
#include "hostile_support.h"
#include "tree_reader.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC signals AddressSanitizer with __SANITIZE_ADDRESS__ and Clang reports it through
// __has_feature; FERROLIST_SANITIZED sets the flag as well when a build says so directly.
#define FERROLIST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERROLIST_ASAN 1
#endif
#endif
#if defined(FERROLIST_SANITIZED) && !defined(FERROLIST_ASAN)
#define FERROLIST_ASAN 1
#endif

namespace ferrolist::hostile {
namespace {

namespace fs = std::filesystem;
using testing::DatChannel;
using testing::DatFileWithCount;
using testing::TreeContent;
using testing::TreeFile;
using testing::TreeRef;

// Kept as text because it goes straight into the prlimit command line; the value is 2^31 bytes.
constexpr const char* kAddressLimit = "2147483648";  // 2 GiB
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// AddressSanitizer reserves far more address space than 2 GiB for its
// shadow memory, so a sanitized build runs the loads without the limit.
#ifdef FERROLIST_ASAN
constexpr bool kLimited = false;
#else
constexpr bool kLimited = true;
#endif

// exitStatus stays -1 when the shell could not start or the program did not exit normally, for
// example when a signal killed it, so it never matches an expected 0 or 1.
struct TRun {
    int exitStatus = -1;
    std::string out, err;
};

// Single-quote shell quoting: each quote inside closes the string, adds an escaped quote and opens
// it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (const char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

std::string TextOf(const fs::path& p) {
    const Bytes b = ReadFile(p);
    return std::string(b.begin(), b.end());
}

// Runs argv (argv[0] the program) under the limit; stdout and stderr go to
// files in their own folder, outside the one the program works in.
TRun RunProgram(const std::vector<std::string>& argv) {
    // The logs get their own TTempDir, so the convert test's comparison of dir.Names() never sees
    // out or err; the folder is removed once both files have been read back.
    const TTempDir logs;
    // prlimit --as sets the address-space limit only for the command after "--".
    std::string command = kLimited ? std::string("prlimit --as=") + kAddressLimit + " -- " : "";
    for (const auto& a : argv) command += Quoted(a) + " ";
    command += ">" + Quoted((logs.Path() / "out").string()) + " 2>" +
               Quoted((logs.Path() / "err").string());
    const int status = std::system(command.c_str());
    TRun run;
    if (status != -1 && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    run.out = TextOf(logs.Path() / "out");
    run.err = TextOf(logs.Path() / "err");
    return run;
}

void ExpectPrlimit() {
    // FAIL returns only from this helper, so the calling test still runs the load and records its
    // own expectations too.
    if (kLimited && std::system("prlimit --version >/dev/null 2>&1") != 0) {
        FAIL() << "prlimit (util-linux) is missing";
    }
}

// An empty start means stderr must be completely empty; otherwise only the prefix is compared, and
// the whole of stderr is shown on a mismatch.
void ExpectErrorStart(const TRun& run, const std::string& start) {
    if (start.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
    }
}

// Its sid, position and frequency match RefToOneChannel, so that tree reference finds this
// channel.
DatChannel OneChannel() {
    DatChannel c;
    c.tid = 1107;
    c.sid = 1;
    c.satPos = 192;
    c.lnb = 1;
    c.nid = 1;
    c.freq = 11778000;
    c.name = u"S1";
    return c;
}

// The header claims kMaxInt groups and entryCount sets how many entries the one group claims. The
// cases below expect these loads to stop with the node-cap message instead of running on.
TreeContent Loop(std::vector<TreeRef> refs, std::int64_t entryCount) {
    TreeContent treeContent;
    treeContent.layoutCode = 110;
    treeContent.groupCount = kMaxInt;
    treeContent.groups = {{u"Loop", std::move(refs), 0, entryCount}};
    return treeContent;
}

TreeRef RefToOneChannel() {
    TreeRef r;
    r.sid = 1;
    r.satPos = 192;
    // The frequency is stored divided by 500: 11778000 / 500 = 23556.
    r.freqCode = 11778000 / 500;
    return r;
}

struct LimitCase {
    const char* name;
    Bytes dat;
    std::optional<Bytes> tree;
    int exitStatus;
    std::string errorStart;  // stderr starts with this; empty: stderr is empty
    std::string out;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// This matches the load program's stdout line; for example, Counts(1, 5) is "channels 1 nodes
// 5\n".
std::string Counts(std::int64_t channels, std::size_t nodes) {
    return "channels " + std::to_string(channels) + " nodes " + std::to_string(nodes) + "\n";
}

class LoadUnderAddressLimit : public ::testing::TestWithParam<LimitCase> {};

// Both inputs are written into the test's own folder, and the tree path is passed only when the
// case has one.
TEST_P(LoadUnderAddressLimit, EndsWithTheDocumentedResult) {
    ExpectPrlimit();
    const LimitCase& c = GetParam();
    TTempDir dir;
    WriteFile(dir.Path() / "in.dat", c.dat);
    std::vector<std::string> argv = {FERROLIST_HOSTILE_LOAD, (dir.Path() / "in.dat").string()};
    if (c.tree) {
        WriteFile(dir.Path() / "in.tree", *c.tree);
        argv.push_back((dir.Path() / "in.tree").string());
    }
    SCOPED_TRACE(kLimited ? "under prlimit --as=2147483648" : "sanitized build: no limit");
    const TRun run = RunProgram(argv);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    ExpectErrorStart(run, c.errorStart);
    EXPECT_EQ(run.out, c.out);
}

// The DAT entry budget, converted to int32 because DatFileWithCount and Counts take that count.
const auto kBudget = static_cast<std::int32_t>(dat::kMaxEntries);
const std::string kNodeCap = std::string(msg::kInsertItem) + ": ";

// DatCountHighest expects the out-of-memory message naming kMaxInt with nothing loaded ("channels
// 0 nodes 0"). A count of -1 gives the range-check message instead.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadUnderAddressLimit,
    ::testing::Values(LimitCase{"DatCountHighest", DatFileWithCount(kMaxInt, {}), std::nullopt, 1,
                                std::string(msg::kOutOfMemory) +
                                    ": the header of the DAT file counts " +
                                    std::to_string(kMaxInt) + " channels",
                                Counts(0, 0)},
                      LimitCase{"DatCountMinusOne", DatFileWithCount(-1, {}), std::nullopt, 1,
                                std::string(msg::kRangeCheck) + "\n", Counts(0, 0)},
                      // The largest table the budget allows fits well inside the limit.
                      LimitCase{"DatCountAtTheBudget", DatFileWithCount(kBudget, {}), std::nullopt,
                                0, "", Counts(kBudget, 0)},
                      LimitCase{"TreeGroupLoop", DatFileWithCount(1, {OneChannel()}),
                                TreeFile(Loop({}, 0)), 1, kNodeCap,
                                Counts(1, TChannelTree::kMaxNodes)},
                      LimitCase{"TreeEntryLoop", DatFileWithCount(1, {OneChannel()}),
                                TreeFile(Loop({RefToOneChannel()}, kMaxInt)), 1, kNodeCap,
                                Counts(1, TChannelTree::kMaxNodes)},
                      // Unmatched references are kept and count against the node cap.
                      LimitCase{"TreeReferenceLoop", DatFileWithCount(1, {OneChannel()}),
                                TreeFile(Loop(std::vector<TreeRef>(4096, TreeRef{}), 4096)), 1,
                                kNodeCap, Counts(1, 1 + (TChannelTree::kMaxNodes - 1) / 4097 + 1)},
                      // The largest table and the largest tree at once.
                      LimitCase{"BudgetTableAndNodeCap", DatFileWithCount(kBudget, {OneChannel()}),
                                TreeFile(Loop({RefToOneChannel()}, kMaxInt)), 1, kNodeCap,
                                Counts(kBudget, TChannelTree::kMaxNodes)}),
    [](const auto& info) { return std::string(info.param.name); });

// The message names the full path in double quotes, followed by the system's reason.
TEST(LoadUnderAddressLimit, AMissingFileNamesItsFullPath) {
    TTempDir dir;
    const TRun run = RunProgram({FERROLIST_HOSTILE_LOAD, (dir.Path() / "missing.dat").string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "Cannot open file \"" + (dir.Path() / "missing.dat").string() +
                           "\". No such file or directory\n");
}

#ifdef FERROLIST_CLI
// ferrolist-cli convert on the same files: a load that fails writes nothing,
// and an existing output file keeps its bytes.
const Bytes kOldList = {'o', 'l', 'd'};
// Every message of the command line begins with its name.
const std::string kCli = "ferrolist-cli: ";

class ConvertUnderAddressLimit : public ::testing::TestWithParam<LimitCase> {};

// The output is first filled with "old" so the test can show that a failed convert leaves it
// untouched. The folder listing taken before the run catches any temporary file left behind.
TEST_P(ConvertUnderAddressLimit, FailsWithoutWritingOrWritesTheWholeFile) {
    ExpectPrlimit();
    const LimitCase& c = GetParam();
    TTempDir dir;
    const fs::path out = dir.Path() / "out.dvb";
    WriteFile(out, kOldList);
    WriteFile(dir.Path() / "in.dat", c.dat);
    std::vector<std::string> argv = {
        FERROLIST_CLI, "convert", "--dat", (dir.Path() / "in.dat").string(), "--out", out.string()};
    if (c.tree) {
        WriteFile(dir.Path() / "in.tree", *c.tree);
        argv.insert(argv.end(), {"--tree", (dir.Path() / "in.tree").string()});
    }
    const auto before = dir.Names();
    SCOPED_TRACE(kLimited ? "under prlimit --as=2147483648" : "sanitized build: no limit");
    const TRun run = RunProgram(argv);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    ExpectErrorStart(run, c.errorStart);
    EXPECT_EQ(dir.Names(), before);  // no temporary file left
    if (c.exitStatus == 0) {
        EXPECT_EQ(ReadFile(out), Bytes{});  // no tree: an empty list
    } else {
        EXPECT_EQ(ReadFile(out), kOldList);
    }
}

// Each message carries the kCli prefix. DatCountHighest is compared only up to the opening quote,
// since the file path comes next.
INSTANTIATE_TEST_SUITE_P(
    Files, ConvertUnderAddressLimit,
    ::testing::Values(LimitCase{"DatCountHighest", DatFileWithCount(kMaxInt, {}), std::nullopt, 1,
                                kCli + msg::kOutOfMemory + ": the header of \"", ""},
                      LimitCase{"DatCountMinusOne", DatFileWithCount(-1, {}), std::nullopt, 1,
                                kCli + msg::kRangeCheck + "\n", ""},
                      // Without a tree the summary says that nothing was written.
                      LimitCase{"DatCountAtTheBudget", DatFileWithCount(kBudget, {}), std::nullopt,
                                0, kCli + "wrote 0 entries: no TREE file given\n", ""},
                      LimitCase{"TreeGroupLoop", DatFileWithCount(1, {OneChannel()}),
                                TreeFile(Loop({}, 0)), 1, kCli + kNodeCap, ""},
                      LimitCase{"TreeReferenceLoop", DatFileWithCount(1, {OneChannel()}),
                                TreeFile(Loop(std::vector<TreeRef>(4096, TreeRef{}), 4096)), 1,
                                kCli + kNodeCap, ""},
                      LimitCase{"BudgetTableAndNodeCap", DatFileWithCount(kBudget, {OneChannel()}),
                                TreeFile(Loop({RefToOneChannel()}, kMaxInt)), 1, kCli + kNodeCap,
                                ""}),
    [](const auto& info) { return std::string(info.param.name); });
#endif  // FERROLIST_CLI

}  // namespace
}  // namespace ferrolist::hostile
