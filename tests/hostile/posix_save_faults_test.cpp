// Saving where it cannot succeed: a folder that does not exist, a target
// that is a folder, a disk that fills up or fails. The error names the file,
// an existing target keeps its old bytes and no temporary file stays behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dvb98.h"
#include "error.h"
#include "fault_injection.h"
#include "hostile_support.h"
#include "stream.h"
#include "tree_writer.h"

namespace ferrolist::hostile {
namespace {

namespace fs = std::filesystem;

const Bytes kOldBytes = {'o', 'l', 'd', ' ', 'l', 'i', 's', 't'};

// The two saves: a DVB98 file of every node, and the tree as a TREE file.
enum class TSaved { Dvb98, Tree };

void SaveSampleTo(TSaved saved, const std::string& path, const TSaveSample& s) {
    if (saved == TSaved::Tree) {
        SaveTreeFile(path, s.tree, TTreeHeader{});
    } else {
        SaveDvb98File(path, s.tree, s.table, s.everything);
    }
}

void WriteSample(TSaved saved, const TSaveSample& s, TWriteStream& out) {
    if (saved == TSaved::Tree) {
        WriteTreeFile(s.tree, TTreeHeader{}, out);
    } else {
        WriteDvb98(s.tree, s.table, s.everything, out);
    }
}

Bytes SampleInMemory(TSaved saved, const TSaveSample& s) {
    TMemoryWriteStream out;
    WriteSample(saved, s, out);
    return out.Bytes();
}

// ---------------------------------------------------------------------------
// The target cannot be created.

struct CreateCase {
    const char* name;
    // Prepares the folder and returns the target to save to.
    std::function<fs::path(const fs::path& dir)> target;
    const char* systemText;
    bool needsNonRoot = false;  // root may write anywhere
};
void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class SaveCannotCreate : public ::testing::TestWithParam<CreateCase> {};

TEST_P(SaveCannotCreate, NamesTheFullPathAndChangesNoFile) {
    const CreateCase& c = GetParam();
    if (c.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    TTempDir dir;
    const fs::path target = c.target(dir.Path());
    const auto before = dir.Names();
    const TSaveSample s = SaveSample(3);

    for (const TSaved saved : {TSaved::Dvb98, TSaved::Tree}) {
        try {
            SaveSampleTo(saved, target.string(), s);
            FAIL() << "saved to " << target;
        } catch (const Error& e) {
            EXPECT_EQ(
                std::string(e.what()),
                "Cannot create file \"" + fs::absolute(target).string() + "\". " + c.systemText);
        }
        EXPECT_EQ(dir.Names(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveCannotCreate,
    ::testing::Values(CreateCase{"FolderMissing",
                                 [](const fs::path& dir) {
                                     return dir / "no such folder" / "list.dvb";
                                 },
                                 "No such file or directory"},
                      CreateCase{"TargetIsAFolder",
                                 [](const fs::path& dir) {
                                     fs::create_directory(dir / "list.dvb");
                                     return dir / "list.dvb";
                                 },
                                 "Is a directory"},
                      CreateCase{"ParentIsAFile",
                                 [](const fs::path& dir) {
                                     WriteFile(dir / "plain", kOldBytes);
                                     return dir / "plain" / "list.dvb";
                                 },
                                 "Not a directory"},
                      // A new file in a folder we may not write to (a file
                      // already there is written in place instead).
                      CreateCase{"FolderReadOnly",
                                 [](const fs::path& dir) {
                                     fs::create_directory(dir / "locked");
                                     fs::permissions(dir / "locked",
                                                     fs::perms::owner_read | fs::perms::owner_exec);
                                     return dir / "locked" / "list.dvb";
                                 },
                                 "Permission denied", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveCannotCreate, RelativeTargetIsNamedByItsFullPath) {
    const std::string relative =
        "ferrolist-no-such-folder-" + std::to_string(::getpid()) + "/../x/list.dvb";
    const TSaveSample s = SaveSample(1);
    try {
        SaveDvb98File(relative, s.tree, s.table, s.everything);
        FAIL() << "saved to " << relative;
    } catch (const Error& e) {
        const std::string full = (fs::current_path() / "x" / "list.dvb").string();
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + full + "\". No such file or directory");
    }
}

// ---------------------------------------------------------------------------
// Writes that the disk refuses, injected into the file layer.

struct WritePlan {
    std::size_t budget = static_cast<std::size_t>(-1);  // bytes the disk still takes
    int error = ENOSPC;                                 // errno once the budget is spent
    bool zeroWhenSpent = false;                         // a write of 0 bytes instead of an error
    std::size_t largestWrite = static_cast<std::size_t>(-1);
    int interruptions = 0;  // first calls that fail with EINTR
};

WritePlan gPlan;

int PlannedWrite(os::TCall call, std::size_t& n) {
    if (call != os::TCall::Write) return 0;
    if (gPlan.interruptions > 0) {
        --gPlan.interruptions;
        return EINTR;
    }
    if (gPlan.budget == 0) {
        if (!gPlan.zeroWhenSpent) return gPlan.error;
        n = 0;
        return 0;
    }
    n = std::min({n, gPlan.budget, gPlan.largestWrite});
    gPlan.budget -= n;
    return 0;
}

struct WriteCase {
    const char* name;
    WritePlan plan;
    std::size_t channels;
    const char* systemText;  // nullptr: the save succeeds
    TSaved saved = TSaved::Dvb98;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class SaveUnderWriteFaults : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SaveUnderWriteFaults, FailsNamingTheFileOrWritesItWhole) {
    const WriteCase& c = GetParam();
    const TSaveSample s = SaveSample(c.channels);
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over an existing file" : "as a new file");
        TTempDir dir;
        const fs::path target = dir.Path() / "list.dvb";
        if (existing) WriteFile(target, kOldBytes);
        gPlan = c.plan;
        std::optional<std::string> error;
        try {
            const TFaultScope faults(&PlannedWrite);
            TFileWriteStream file(target.string());
            WriteSample(c.saved, s, file);
            file.Commit();
        } catch (const Error& e) {
            error = e.what();
        }

        if (c.systemText == nullptr) {
            EXPECT_FALSE(error) << *error;
            EXPECT_EQ(ReadFile(target), SampleInMemory(c.saved, s));
            EXPECT_EQ(dir.Names(), std::vector<std::string>{"list.dvb"});
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, "Cannot write file \"" + target.string() + "\". " + c.systemText);
        if (existing) {
            EXPECT_EQ(ReadFile(target), kOldBytes);
            EXPECT_EQ(dir.Names(), std::vector<std::string>{"list.dvb"});
        } else {
            EXPECT_EQ(dir.Names(), std::vector<std::string>{});
        }
    }
}

WritePlan Budget(std::size_t bytes, int error = ENOSPC) {
    WritePlan plan;
    plan.budget = bytes;
    plan.error = error;
    return plan;
}

WritePlan ZeroAfter(std::size_t bytes) {
    WritePlan plan = Budget(bytes);
    plan.zeroWhenSpent = true;
    return plan;
}

WritePlan Chunks(std::size_t largest, int interruptions = 0) {
    WritePlan plan;
    plan.largestWrite = largest;
    plan.interruptions = interruptions;
    return plan;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveUnderWriteFaults,
    ::testing::Values(
        WriteCase{"DiskFullAtOnce", Budget(0), 3, "No space left on device"},
        WriteCase{"DiskFullInsideTheFirstEntry", Budget(10), 3, "No space left on device"},
        WriteCase{"DiskFullAtAnEntryBoundary", Budget(64), 3, "No space left on device"},
        // The writer writes in blocks: the second block fails.
        WriteCase{"DiskFullInALaterBlock", Budget(300000), 8000, "No space left on device"},
        WriteCase{"WriteOfNothing", ZeroAfter(100), 3, "No space left on device"},
        WriteCase{"InputOutputError", Budget(64, EIO), 3, "Input/output error"},
        WriteCase{"QuotaExceeded", Budget(0, EDQUOT), 3, "Disk quota exceeded"},
        // Partial and interrupted writes are carried on to the end.
        WriteCase{"ShortWrites", Chunks(7), 20, nullptr},
        WriteCase{"InterruptedWrites", Chunks(1000, 3), 20, nullptr},
        // The TREE save: its header, its entries, a later piece of the file.
        WriteCase{"TreeDiskFullAtOnce", Budget(0), 3, "No space left on device", TSaved::Tree},
        WriteCase{"TreeDiskFullInsideTheHeader", Budget(1000), 3, "No space left on device",
                  TSaved::Tree},
        WriteCase{"TreeDiskFullInsideTheEntries", Budget(2300), 3, "No space left on device",
                  TSaved::Tree},
        WriteCase{"TreeDiskFullInALaterPiece", Budget(1100000), 40000, "No space left on device",
                  TSaved::Tree},
        WriteCase{"TreeInputOutputError", Budget(64, EIO), 3, "Input/output error", TSaved::Tree},
        WriteCase{"TreeShortWrites", Chunks(7), 20, nullptr, TSaved::Tree},
        WriteCase{"TreeInterruptedWrites", Chunks(1000, 3), 20, nullptr, TSaved::Tree}),
    [](const auto& info) { return std::string(info.param.name); });

// The walk itself fails halfway (a link the table does not hold, which only
// a bug can make): the file is released on the way out and the old one stays.
TEST(SaveUnderWriteFaults, AnErrorInTheWalkKeepsTheOldFile) {
    TSaveSample s = SaveSample(3);
    s.table = TableOf({s.table.DtCh[0]});
    TTempDir dir;
    const fs::path target = dir.Path() / "list.dvb";
    WriteFile(target, kOldBytes);
    EXPECT_THROW(SaveDvb98File(target.string(), s.tree, s.table, s.everything), std::logic_error);
    EXPECT_EQ(ReadFile(target), kOldBytes);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"list.dvb"});

    // A TREE save asked to write a reference its layout cannot hold.
    TChannelRef shortRef;
    shortRef.kind = TChannelRef::Kind::Short;
    TChannelTree tree;
    tree.KeepReference(tree.AddChild(tree.AddRoot(u"T"), u"G"), 0, shortRef);
    EXPECT_THROW(SaveTreeFile(target.string(), tree, TTreeHeader{}), std::logic_error);
    EXPECT_EQ(ReadFile(target), kOldBytes);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"list.dvb"});
}

}  // namespace
}  // namespace ferrolist::hostile
