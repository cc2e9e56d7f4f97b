// A save that keeps the file it replaces as "NAME~": the backup holds the old
// bytes, an older backup is replaced, a failure of any call that makes it
// still lets the save through, and the target is always whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dvb98.h"
#include "error.h"
#include "fault_injection.h"
#include "hostile_support.h"
#include "tree_writer.h"

namespace ferrolist::hostile {
namespace {

namespace fs = std::filesystem;

const Bytes kOldBytes = {'o', 'l', 'd', ' ', 'l', 'i', 's', 't'};
const Bytes kOlderBytes = {'o', 'l', 'd', 'e', 'r'};

enum class TSaved { Dvb98, Tree };

// Saves the sample to path; returns whether the old file was kept.
bool SaveWithBackup(TSaved saved, const fs::path& path, const TSaveSample& s, bool keep = true) {
    if (saved == TSaved::Tree)
        return SaveTreeFile(path.string(), s.tree, TTreeHeader{}, keep).backupKept;
    return SaveDvb98File(path.string(), s.tree, s.table, s.everything, keep).backupKept;
}

Bytes SampleBytes(TSaved saved, const TSaveSample& s) {
    TMemoryWriteStream out;
    if (saved == TSaved::Tree) {
        WriteTreeFile(s.tree, TTreeHeader{}, out);
    } else {
        WriteDvb98(s.tree, s.table, s.everything, out);
    }
    return out.Bytes();
}

const TSaved kBothSaves[] = {TSaved::Dvb98, TSaved::Tree};

// A target with one name is replaced by a new file (the backup a second
// link), one with two names is written in place (the backup a copy).
TEST(SaveBackup, KeepsTheOldBytesAndReplacesAnOlderBackup) {
    const TSaveSample s = SaveSample(4);
    for (const TSaved saved : kBothSaves) {
        for (const bool secondName : {false, true}) {
            SCOPED_TRACE(secondName ? "target with a second name" : "target with one name");
            TTempDir dir;
            const fs::path target = dir.Path() / "list.dvb";
            WriteFile(target, kOldBytes);
            WriteFile(dir.Path() / "list.dvb~", kOlderBytes);
            if (secondName) fs::create_hard_link(target, dir.Path() / "other.dvb");

            EXPECT_TRUE(SaveWithBackup(saved, target, s));
            EXPECT_EQ(ReadFile(target), SampleBytes(saved, s));
            EXPECT_EQ(ReadFile(dir.Path() / "list.dvb~"), kOldBytes);
            std::vector<std::string> names = {"list.dvb", "list.dvb~"};
            if (secondName) {
                names.push_back("other.dvb");
                EXPECT_EQ(ReadFile(dir.Path() / "other.dvb"), SampleBytes(saved, s));
            }
            EXPECT_EQ(dir.Names(), names);
        }
    }
}

TEST(SaveBackup, NoneForANewFileOrWhenNotAsked) {
    const TSaveSample s = SaveSample(2);
    for (const TSaved saved : kBothSaves) {
        TTempDir dir;
        const fs::path target = dir.Path() / "list.dvb";
        EXPECT_FALSE(SaveWithBackup(saved, target, s));
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"list.dvb"});

        WriteFile(dir.Path() / "list.dvb~", kOlderBytes);
        EXPECT_FALSE(SaveWithBackup(saved, target, s, false));
        EXPECT_EQ(ReadFile(dir.Path() / "list.dvb~"), kOlderBytes);
    }
}

// Where the folder's file system makes no links, the backup is a copy.
TEST(SaveBackup, CopiesWhereALinkCannotBeMade) {
    const TSaveSample s = SaveSample(3);
    TTempDir dir;
    const fs::path target = dir.Path() / "list.dvb";
    WriteFile(target, kOldBytes);
    const TFaultScope faults(
        [](os::TCall call, std::size_t&) { return call == os::TCall::Link ? EPERM : 0; });
    EXPECT_TRUE(SaveWithBackup(TSaved::Dvb98, target, s));
    EXPECT_EQ(ReadFile(dir.Path() / "list.dvb~"), kOldBytes);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"list.dvb", "list.dvb~"}));
}

TEST(SaveBackup, AFolderInTheBackupsPlaceStopsOnlyTheBackup) {
    const TSaveSample s = SaveSample(3);
    for (const TSaved saved : kBothSaves) {
        TTempDir dir;
        const fs::path target = dir.Path() / "list.dvb";
        WriteFile(target, kOldBytes);
        fs::create_directory(dir.Path() / "list.dvb~");
        EXPECT_FALSE(SaveWithBackup(saved, target, s));
        EXPECT_EQ(ReadFile(target), SampleBytes(saved, s));
        EXPECT_TRUE(fs::is_directory(dir.Path() / "list.dvb~"));
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"list.dvb", "list.dvb~"}));
    }
}

// Each call of a save with a backup fails in turn (with the link failing
// too, so that the copy's calls come in): the target holds its old bytes or
// the new ones whole, a save that goes through has the new ones, a backup
// said to be kept has the old ones, and no temporary file stays behind.
TEST(SaveBackup, TheTargetIsWholeWhicheverCallFails) {
    const TSaveSample s = SaveSample(5);
    for (const TSaved saved : kBothSaves) {
        for (const bool linkFails : {false, true}) {
            SCOPED_TRACE(linkFails ? "copied" : "linked");
            const Bytes newBytes = SampleBytes(saved, s);
            std::size_t backupOnlyFailures = 0;
            for (std::size_t failAt = 0;; ++failAt) {
                SCOPED_TRACE("call " + std::to_string(failAt));
                TTempDir dir;
                const fs::path target = dir.Path() / "list.dvb";
                WriteFile(target, kOldBytes);
                WriteFile(dir.Path() / "list.dvb~", kOlderBytes);
                std::vector<os::TCall> seen;
                std::optional<std::string> error;
                bool kept = false;
                {
                    const os::TFaultHook fail = FailCall(seen, failAt, EIO);
                    const TFaultScope faults([&fail, linkFails](os::TCall call, std::size_t& n) {
                        const int error = fail(call, n);
                        return error == 0 && linkFails && call == os::TCall::Link ? EXDEV : error;
                    });
                    try {
                        kept = SaveWithBackup(saved, target, s);
                    } catch (const Error& e) {
                        error = e.what();
                    }
                }
                const Bytes now = ReadFile(target);
                EXPECT_TRUE(now == kOldBytes || now == newBytes);
                if (!error) {
                    EXPECT_EQ(now, newBytes);
                }
                if (!error && !kept) ++backupOnlyFailures;
                const Bytes backup = ReadFile(dir.Path() / "list.dvb~");
                if (kept) {
                    EXPECT_EQ(backup, kOldBytes);
                } else {
                    EXPECT_TRUE(backup == kOldBytes || backup == kOlderBytes);
                }
                EXPECT_EQ(dir.Names(), (std::vector<std::string>{"list.dvb", "list.dvb~"}));
                if (failAt >= seen.size()) {
                    EXPECT_TRUE(kept);
                    break;
                }
            }
            // A failed link falls back to the copy, so only the backup's
            // rename stops a linked one; each call of the copy stops it.
            EXPECT_GE(backupOnlyFailures, linkFails ? 6u : 1u);
        }
    }
}

}  // namespace
}  // namespace ferrolist::hostile
