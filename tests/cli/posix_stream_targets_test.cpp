// Where tree and convert write when --out names a stream: the descriptors
// the shell hands over (/dev/stdout, /dev/stderr, /dev/fd/N) written where
// they stand, and every failed write (a reader that has gone, the file size
// limit, a closed standard error) reported with status 1, never by a signal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "spawn.h"
#include "temp_dir.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::Outcome;
using testing::ReadText;
using testing::Spawn;
using testing::Spawned;
using testing::TempDir;
using testing::WriteBytes;

// More than a pipe holds (64 KiB) in either output: a writer into a pipe
// whose reader leaves early must meet the closed end.
constexpr std::uint16_t kChannels = 3000;

struct Command {
    const char* name;
    const char* words;  // after the program's name, before --out
};
const Command kCommands[] = {
    {"convert", "convert --dat list.dat --tree list.tree"},
    {"tree", "tree --dat list.dat --tree list.tree"},
};

// The shell's own ways to a pipe without a reader: fd 4 is the write end of
// the FIFO nobody reads (opened while the shell held it open for reading).
constexpr const char* kNoReaderOn4 = "mkfifo gone && exec 3<>gone 4>gone 3<&- && ";

struct Row {
    const char* name;
    std::string script;  // run TARGET... is the command with --out TARGET...
    int status;
    std::string error;   // a part of standard error; empty: nothing at all
    std::string file;    // the file to look at afterwards, if any
    std::string before;  // what it holds before the program's bytes
    bool withOutput;     // whether it holds the program's bytes
    std::string after;   // and after them
};

std::vector<Row> Rows() {
    const std::string noReader = kNoReaderOn4;
    return {
        {"StdoutIntoAFileBetweenOtherWrites",
         "{ echo header; run /dev/stdout --quiet; echo footer; } > all.txt", 0, "", "all.txt",
         "header\n", true, "footer\n"},
        {"StdoutAppendedToAFile", "echo old > all.txt && run /dev/stdout --quiet >> all.txt", 0, "",
         "all.txt", "old\n", true, ""},
        {"StderrIntoAFile", "echo old > all.txt && run /dev/stderr --quiet 2>> all.txt", 0, "",
         "all.txt", "old\n", true, ""},
        {"FdIntoAFileWhereTheShellStands",
         "{ echo header >&5; run /dev/fd/5 --quiet; echo footer >&5; } 5> all.txt", 0, "",
         "all.txt", "header\n", true, "footer\n"},
        {"StdoutIntoAPipe", "run /dev/stdout --quiet | cat > all.txt", 0, "", "all.txt", "", true,
         ""},
        {"FdNotOpen", "run /dev/fd/7", 1, "Cannot create file \"/dev/fd/7\". Bad file descriptor",
         "", "", false, ""},
        {"FdOpenForReadingOnly", "echo old > all.txt && run /dev/fd/5 5< all.txt", 1,
         "Cannot create file \"/dev/fd/5\". Bad file descriptor", "all.txt", "old\n", false, ""},
        // The one quiet end: the reader of standard output has gone.
        {"StandardOutputWithoutReader", noReader + "run - >&4", 1, "", "", "", false, ""},
        {"DevStdoutWithoutReader", noReader + "run /dev/stdout >&4", 1, "", "", "", false, ""},
        {"FdWithoutReader", noReader + "run /dev/fd/4", 1,
         "Cannot write file \"/dev/fd/4\". Broken pipe", "", "", false, ""},
        // The reader reads one byte and goes; the rest cannot fit the pipe.
        {"FifoWhoseReaderLeaves",
         "mkfifo f && exec 3<>f && { { exec 3<&-; run f; } & } && head -c 1 <&3 >/dev/null &&"
         " exec 3<&- && wait $!",
         1, "/f\". Broken pipe", "", "", false, ""},
        {"FileSizeLimitOnStandardOutput", "(ulimit -f 8 && run - > all.txt)", 1,
         "Cannot write file \"standard output\". File too large", "", "", false, ""},
        {"FileSizeLimitOnDevStdout", "(ulimit -f 8 && run /dev/stdout > all.txt)", 1,
         "Cannot write file \"/dev/stdout\". File too large", "", "", false, ""},
        // A regular target is still saved whole or not at all.
        {"FileSizeLimitOnARegularFile", "echo old > all.txt && (ulimit -f 8 && run all.txt)", 1,
         "all.txt\". File too large", "all.txt", "old\n", false, ""},
        // The file is written in full; the line about it cannot be.
        {"StandardErrorWithoutReader", noReader + "run all.txt 2>&4", 1, "", "all.txt", "", true,
         ""},
        {"StandardErrorClosed", "run all.txt 2>&-", 1, "", "all.txt", "", true, ""},
    };
}

class StreamTargets : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<testing::DatChannel> channels;
        testing::TreeGroup group{u"All", {}};
        for (std::uint16_t sid = 1; sid <= kChannels; ++sid) {
            channels.push_back(testing::ChannelWithSid(sid, u"Channel"));
            group.refs.push_back(testing::FullRefOf(channels.back()));
        }
        WriteBytes(dir.File("list.dat"), testing::DatFile(channels));
        testing::TreeContent content;
        content.layoutCode = 107;
        content.groups = {group};
        WriteBytes(dir.File("list.tree"), testing::TreeFile(content));
    }

    Outcome Shell(const Command& command, const std::string& script) const {
        Spawn how;
        how.program = "/bin/sh";
        const std::string run = "run() { out=$1; shift; \"" + std::string(FERROLIST_CLI_PATH) +
                                "\" " + command.words + " --out \"$out\" \"$@\"; }; ";
        return Spawned(dir, {"-c", run + script}, how);
    }

    TempDir dir;
};

TEST_F(StreamTargets, EveryTargetIsWrittenInPlaceAndEveryFailureReported) {
    for (const Command& command : kCommands) {
        const Outcome reference = Shell(command, "run expected.out --quiet");
        ASSERT_EQ(reference.status, 0) << reference.err;
        const std::string output = ReadText(dir.File("expected.out"));
        ASSERT_GT(output.size(), std::size_t{64} << 10);
        for (const Row& row : Rows()) {
            SCOPED_TRACE(std::string(command.name) + " " + row.name);
            for (const char* leftover : {"all.txt", "f", "gone"}) {
                std::filesystem::remove(dir.File(leftover));
            }
            const Outcome o = Shell(command, row.script);
            ASSERT_TRUE(o.exited) << "killed by signal " << o.signal;
            EXPECT_EQ(o.status, row.status) << o.err;
            if (row.error.empty()) {
                EXPECT_EQ(o.err, "");
            } else {
                EXPECT_TRUE(o.err.starts_with("ferrolist-cli: ")) << o.err;
                EXPECT_NE(o.err.find(row.error), std::string::npos) << o.err;
            }
            if (!row.file.empty()) {
                const std::string held = ReadText(dir.File(row.file));
                EXPECT_TRUE(held == row.before + (row.withOutput ? output : "") + row.after)
                    << held.size() << " bytes";
            }
        }
    }
}

}  // namespace
}  // namespace ferrolist
