// The real ferrolist-cli on what a shell hands it: pipes, process
// substitutions, standard input and output, and files of other users.
#ifdef FERROLIST_CLI
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builders.h"
#include "hostile_support.h"

namespace ferrolist::hostile {
namespace {

namespace fs = std::filesystem;

using testing::DatChannel;
using testing::TreeContent;
using testing::TreeGroup;
using testing::TreeRef;

// Runs the built program through bash in a temporary folder to check that pipes, process
// substitutions, standard input and output, and a file owned by another user are handled as plain
// files are. The fixture builds a 40-channel DAT file and a one-group tree file, converts them
// once through plain paths, and keeps the result as expected_. Each test then feeds the same
// inputs some other way and compares the bytes or the printed text. Bash returns the exit status
// and whatever went to standard error, and the tests match against both.
constexpr std::uint16_t kSatPos = 192;
constexpr std::int32_t kFreqStep = 500;  // a short reference's frequency code counts these

struct TShellRun {
    int status = -1;  // the exit status; -1 when ended by a signal
    std::string err;
};

// Runs a bash command line in dir; "CLI" in it stands for the program.
TShellRun Bash(const fs::path& dir, std::string command) {
    // The search restarts from the beginning each time. Each CLI becomes the single-quoted program
    // path, so a path with spaces stays one word.
    for (std::size_t at; (at = command.find("CLI")) != std::string::npos;) {
        command.replace(at, 3, std::string("'") + FERROLIST_CLI + "'");
    }
    // The command sits inside the double quotes of bash -c, so commands passed here hold no double
    // quote. Standard error goes to err.txt in dir, which is read back and then removed so it
    // never counts among the folder's entries.
    const std::string line = "cd '" + dir.string() + "' && bash -c \"" + command + "\" 2>err.txt";
    const int raw = std::system(line.c_str());
    TShellRun run;
    // system returns a wait status, decoded with the wait macros. A shell ended by a signal gives
    // -1, which no exit code can equal.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "err.txt");
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(dir / "err.txt");
    return run;
}

class CliFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<DatChannel> channels;
        TreeGroup group{u"Group", {}};
        for (std::uint16_t code = 1; code <= 40; ++code) {
            DatChannel c;
            c.sid = code;
            c.satPos = kSatPos;
            // With code 1 the channel's freq is 500 * 20001 = 10000500 and its reference's
            // freqCode is 20001, so each reference matches its own channel.
            c.freq = kFreqStep * (20000 + code);
            c.name = u"Channel";
            channels.push_back(c);
            TreeRef r;
            r.sid = code;
            r.satPos = kSatPos;
            r.freqCode = static_cast<std::uint16_t>(20000 + code);
            group.refs.push_back(r);
        }
        TreeContent tree;
        tree.title = u"Title";
        tree.groups = {group};
        WriteFile(Path("a.dat"), testing::DatFile(channels));
        WriteFile(Path("a.tree"), testing::TreeFile(tree));
        ::chmod(dir_.Path().c_str(), 0755);
        ASSERT_EQ(Bash(dir_.Path(), "CLI convert --dat a.dat --tree a.tree --out f.dvb").status, 0);
        expected_ = ReadFile(Path("f.dvb"));
        // Forty channel records plus one group record of 64 bytes each: 41 * 64 = 2624 bytes.
        ASSERT_EQ(expected_.size(), 41u * 64u);  // the group and its channels
    }

    fs::path Path(const std::string& name) const { return dir_.Path() / name; }

    TTempDir dir_;
    Bytes expected_;
};

TEST_F(CliFiles, PipesAndProcessSubstitutionsReadAsTheFilesDo) {
    const fs::path& d = dir_.Path();
    // Each <(cat ...) hands the program a /dev/fd path to a pipe rather than a regular file.
    EXPECT_EQ(Bash(d, "CLI convert --dat <(cat a.dat) --tree <(cat a.tree) --out p.dvb").status, 0);
    EXPECT_EQ(ReadFile(Path("p.dvb")), expected_);
    // A lone - reads standard input for --tree and writes standard output for --out.
    EXPECT_EQ(Bash(d, "cat a.tree | CLI convert --dat a.dat --tree - --out - > s.dvb").status, 0);
    EXPECT_EQ(ReadFile(Path("s.dvb")), expected_);
    EXPECT_EQ(Bash(d,
                   "cat a.dat | CLI convert --dat /dev/stdin --tree a.tree --out /dev/stdout "
                   "| cat > t.dvb")
                  .status,
              0);
    EXPECT_EQ(ReadFile(Path("t.dvb")), expected_);

    // show must print the same text whether the DAT file comes from a path or from standard input.
    EXPECT_EQ(Bash(d, "CLI show --dat a.dat --tree a.tree > file.txt").status, 0);
    EXPECT_EQ(Bash(d, "cat a.dat | CLI show --dat - --tree a.tree > pipe.txt").status, 0);
    EXPECT_EQ(ReadFile(Path("pipe.txt")), ReadFile(Path("file.txt")));
    EXPECT_EQ(Bash(d, "cat a.dat | CLI check --dat - --tree a.tree > /dev/null").status, 0);
}

TEST_F(CliFiles, StandardInputIsReadOnce) {
    const TShellRun run = Bash(dir_.Path(), "cat a.dat | CLI convert --dat - --tree - --out o.dvb");
    // Status 2 marks the refused arguments, and the check after it shows that no output file was
    // begun.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--dat and --tree cannot both read standard input"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Path("o.dvb")));
}

// Another user, through setpriv, saving where a rename would change the file.
struct OtherUserCase {
    const char* name;
    mode_t folderMode;
    uid_t fileOwner;
    mode_t fileMode;
    int status;
    const char* error;  // the end of standard error on failure
};
void PrintTo(const OtherUserCase& c, std::ostream* os) { *os << c.name; }

class CliOtherUser : public CliFiles, public ::testing::WithParamInterface<OtherUserCase> {};

constexpr uid_t kNobody = 65534;
constexpr uid_t kRoot = 0;

TEST_P(CliOtherUser, WritesInPlaceOrRefusesAndKeepsTheFile) {
    const OtherUserCase& c = GetParam();
    // Skips rather than fails where the test cannot act as another user.
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
    const fs::path folder = Path("folder");
    fs::create_directory(folder);
    const fs::path target = folder / "list.dvb";
    const Bytes old = {'o', 'l', 'd'};
    WriteFile(target, old);
    // The old file is given to the case's owner and mode, and the folder its mode, before the
    // program runs as user 65534.
    ASSERT_EQ(::chown(target.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    // The inode taken before the run tells a rewrite of the same file from a new file renamed over
    // the name.
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    const TShellRun run = Bash(dir_.Path(),
                               "setpriv --reuid=65534 --regid=65534 --clear-groups "
                               "CLI convert --dat a.dat --tree a.tree --out folder/list.dvb");
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(run.status, c.status) << run.err;
    // The same inode, owner and mode in every case, success or refusal, show that the file was
    // never replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, c.fileOwner);
    EXPECT_EQ(after.st_mode & 07777, c.fileMode);
    if (c.status == 0) {
        EXPECT_EQ(ReadFile(target), expected_);
    } else {
        EXPECT_EQ(ReadFile(target), old);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // Exactly one entry means no temporary file was left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliOtherUser,
    ::testing::Values(
        // The folder lets nobody create a file: the file is rewritten.
        OtherUserCase{"OwnFileInALockedFolder", 0755, kNobody, 0644, 0, nullptr},
        // A new file could not be given to root: the file is rewritten.
        OtherUserCase{"RootsWritableFileInAnOpenFolder", 0777, kRoot, 0666, 0, nullptr},
        OtherUserCase{"ReadOnlyFile", 0777, kNobody, 0444, 1, "Permission denied\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrolist::hostile
#endif  // FERROLIST_CLI
