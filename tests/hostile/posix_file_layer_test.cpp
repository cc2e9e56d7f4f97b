// The file layer against real file systems: special files and links as
// targets, the identity of a replaced file, a fault at every call of a save
// and of a load, signals in the middle of a save, and inputs that are not
// regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "builders.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "error.h"
#include "fault_injection.h"
#include "hostile_support.h"
#include "stream.h"
#include "tree_reader.h"

namespace ferrolist::hostile {
namespace {

namespace fs = std::filesystem;

// Drives the save path (SaveDvb98File, TFileWriteStream with Method and Commit) and the load path
// (TFileReadStream with ReadDatFile) against real file system objects: links, FIFOs, sockets,
// device nodes, hard links, long names and pipes. TFaultScope puts a hook into the file layer's
// calls for as long as it lives. Tests either record a clean run's calls and then fail each in
// turn with EIO, or bend calls into shorter reads and slower writes. Saves under a signal or a
// size limit run in a forked child and are judged by its wait status. A save must leave either the
// old bytes or the whole new file, and no extra folder entry.
const Bytes kOldBytes = {'o', 'l', 'd', ' ', 'l', 'i', 's', 't'};

bool IsRoot() { return ::geteuid() == 0; }

struct stat StatOf(const fs::path& path) {
    struct stat info {};
    // lstat is used so that a symbolic link reports itself rather than the file it leads to. A
    // failed call is recorded as a test failure and returns the zeroed struct.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Saves s to target; returns the error message, if any.
std::optional<std::string> TrySave(const fs::path& target, const TSaveSample& s) {
    try {
        // Only Error is caught; any other exception leaves the test.
        SaveDvb98File(target.string(), s.tree, s.table, s.everything);
    } catch (const Error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// Builds the full refusal text expected from a save. For example, "/t/fifo" with "No program is
// reading from it" gives: Cannot create file "/t/fifo". No program is reading from it.
std::string CannotCreate(const fs::path& path, const std::string& reason) {
    return "Cannot create file \"" + path.string() + "\". " + reason;
}

// ---------------------------------------------------------------------------
// Targets that are not plain files.

struct TargetCase {
    const char* name;
    // Prepares the folder; returns the path to save to.
    std::function<fs::path(const fs::path& dir)> prepare;
    // The file that must then hold the new bytes; empty when the save is refused.
    const char* written;
    // The refusal's reason, with the path it names.
    const char* reason = nullptr;
    // refused is a name inside the temporary folder, as written is.
    const char* refused = nullptr;
    // Set for cases that call mknod.
    bool needsRoot = false;
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class SaveTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SaveTarget, IsWrittenWhereItLeadsOrRefusedWithoutAChange) {
    const TargetCase& c = GetParam();
    if (c.needsRoot && !IsRoot()) GTEST_SKIP() << "making device nodes needs root";
    TTempDir dir;
    const fs::path target = c.prepare(dir.Path());
    // Names are taken before the save so that every entry that existed, links included, can be
    // checked afterwards.
    const auto namesBefore = dir.Names();
    const TSaveSample s = SaveSample(3);

    const auto error = TrySave(target, s);
    // An empty written selects the refusal branch. That branch reads reason and refused, so every
    // refusing case sets both.
    if (*c.written != '\0') {
        EXPECT_FALSE(error) << *error;
        EXPECT_EQ(ReadFile(dir.Path() / c.written), WrittenInMemory(s));
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, CannotCreate(dir.Path() / c.refused, c.reason));
    }
    // Links stay links; nothing else appears but a file a link led to.
    for (const auto& name : namesBefore) {
        // symlink_status does not follow the link, so a link whose target was replaced, or never
        // created, still counts as present.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir.Path() / name))) << name;
    }
}

fs::path Link(const fs::path& dir, const char* name, const fs::path& to) {
    fs::create_symlink(to, dir / name);
    return dir / name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveTarget,
    ::testing::Values(
        TargetCase{"DanglingLinkCreatesTheFileItNames",
                   [](const fs::path& d) { return Link(d, "link.dvb", "new.dvb"); }, "new.dvb"},
        TargetCase{"ChainOfLinksReplacesTheLastFile",
                   [](const fs::path& d) {
                       WriteFile(d / "real.dvb", kOldBytes);
                       Link(d, "two", d / "real.dvb");
                       // one leads to two by a relative name, and two leads to real.dvb by a full
                       // path. The save must follow both and replace real.dvb while one and two
                       // stay links.
                       return Link(d, "one", "two");
                   },
                   "real.dvb"},
        TargetCase{"LinkIntoAMissingFolder",
                   [](const fs::path& d) { return Link(d, "link.dvb", "gone/list.dvb"); }, "",
                   "No such file or directory", "gone/list.dvb"},
        TargetCase{"LinkLoop",
                   [](const fs::path& d) {
                       Link(d, "a", "b");
                       // a and b lead to each other, so resolving b never ends. The refusal names
                       // b, the path the save was given.
                       return Link(d, "b", "a");
                   },
                   "", "Too many levels of symbolic links", "b"},
        TargetCase{"Folder",
                   [](const fs::path& d) {
                       fs::create_directory(d / "list.dvb");
                       return d / "list.dvb";
                   },
                   "", "Is a directory", "list.dvb"},
        TargetCase{"Socket",
                   [](const fs::path& d) {
                       const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                       sockaddr_un address{};
                       address.sun_family = AF_UNIX;
                       const std::string path = (d / "sock").string();
                       // address is value-initialised, so copying at most one byte less than
                       // sun_path's size leaves a terminating zero.
                       std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                       EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address),
                                 0);
                       ::close(fd);
                       // Closing the socket leaves the bound name in the folder as a socket file,
                       // and the save is then pointed at that name.
                       return d / "sock";
                   },
                   "", "It is neither a regular file nor a FIFO nor a character device", "sock"},
        TargetCase{"BlockDevice",
                   [](const fs::path& d) {
                       // mknod of a device node needs root, hence needsRoot on this case.
                       EXPECT_EQ(::mknod((d / "disk").c_str(), S_IFBLK | 0600, makedev(7, 200)), 0);
                       return d / "disk";
                   },
                   "", "It is neither a regular file nor a FIFO nor a character device", "disk",
                   true},
        TargetCase{"FifoWithoutAReaderAnswersAtOnce",
                   [](const fs::path& d) {
                       // No end of this FIFO is open. The case expects an immediate refusal rather
                       // than a save that waits for a reader.
                       EXPECT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
                       return d / "fifo";
                   },
                   "", "No program is reading from it", "fifo"}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO and a character device are written into, never replaced.
TEST(SaveTarget, AFifoWithAReaderGetsTheBytesAndStaysAFifo) {
    TTempDir dir;
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // O_NONBLOCK lets this open return without a writer, and keeps the later read from waiting if
    // nothing arrived.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const TSaveSample s = SaveSample(3);  // fits in the pipe's buffer
    // The save runs on this thread while nobody reads yet, so it can only finish because the
    // three-channel file fits in the pipe's buffer.
    EXPECT_FALSE(TrySave(fifo, s));
    Bytes got(4096);
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed read returns -1, which is clamped to an empty buffer and so gives a mismatch
    // instead of a huge resize.
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(got, WrittenInMemory(s));
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
    // Only the FIFO remains, so no temporary file was made beside it.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"fifo"});
}

TEST(SaveTarget, CharacterDevicesStayDevices) {
    if (!IsRoot()) GTEST_SKIP() << "making device nodes needs root";
    TTempDir dir;
    const fs::path null = dir.Path() / "null";
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const fs::path link = Link(dir.Path(), "stdout-like", null);
    const TSaveSample s = SaveSample(3);
    // The device node, a link to it, and the system's own /dev/null must each be written into
    // without error.
    for (const fs::path& target : {null, link, fs::path("/dev/null")}) {
        EXPECT_FALSE(TrySave(target, s)) << target;
    }
    EXPECT_TRUE(S_ISCHR(StatOf(null).st_mode));
    EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
    // The link is still there and nothing new appeared, so nothing was renamed over the node.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"null", "stdout-like"}));
}

// ---------------------------------------------------------------------------
// The identity of a replaced file.

TEST(SaveIdentity, HardLinksAllSeeTheNewBytes) {
    TTempDir dir;
    const fs::path a = dir.Path() / "a.dvb", b = dir.Path() / "b.dvb";
    WriteFile(a, kOldBytes);
    fs::create_hard_link(a, b);
    const ino_t inode = StatOf(a).st_ino;
    const TSaveSample s = SaveSample(5);
    TFileWriteStream file(a.string());
    // A second name on the same inode makes the stream write in place, since a rename would leave
    // b on the old inode.
    EXPECT_EQ(file.Method(), os::TSaveMethod::InPlace);
    WriteDvb98(s.tree, s.table, s.everything, file);
    file.Commit();
    // b is never named in the save, yet it must hold the new bytes, because the shared inode
    // itself was rewritten.
    EXPECT_EQ(ReadFile(b), WrittenInMemory(s));
    EXPECT_EQ(StatOf(a).st_ino, inode);
    EXPECT_EQ(StatOf(a).st_nlink, 2u);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.dvb", "b.dvb"}));
}

TEST(SaveIdentity, ModeIsKeptAndANewFileFollowsTheUmask) {
    TTempDir dir;
    const fs::path old = dir.Path() / "old.dvb", fresh = dir.Path() / "new.dvb";
    WriteFile(old, kOldBytes);
    ASSERT_EQ(::chmod(old.c_str(), 0604), 0);
    // umask returns the old mask, which is restored right after both saves so later tests keep
    // their own.
    const mode_t mask = ::umask(027);
    const TSaveSample s = SaveSample(2);
    const auto errorOld = TrySave(old, s);
    const auto errorNew = TrySave(fresh, s);
    ::umask(mask);
    EXPECT_FALSE(errorOld);
    EXPECT_FALSE(errorNew);
    EXPECT_EQ(StatOf(old).st_mode & 07777, 0604u);
    // A new file gets 0666 under the mask 027: 0666 & ~027 = 0640. The old file keeps 0604 instead
    // of taking the umask.
    EXPECT_EQ(StatOf(fresh).st_mode & 07777, 0640u);
}

TEST(SaveIdentity, RootKeepsAnotherUsersOwnership) {
    if (!IsRoot()) GTEST_SKIP() << "giving a file away needs root";
    TTempDir dir;
    const fs::path target = dir.Path() / "theirs.dvb";
    WriteFile(target, kOldBytes);
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    const TSaveSample s = SaveSample(2);
    TFileWriteStream file(target.string());
    // Running as root the stream chooses to replace this file, yet its owner and group must still
    // be 65534 afterwards.
    EXPECT_EQ(file.Method(), os::TSaveMethod::Replace);
    WriteDvb98(s.tree, s.table, s.everything, file);
    file.Commit();
    EXPECT_EQ(StatOf(target).st_uid, 65534u);
    EXPECT_EQ(StatOf(target).st_gid, 65534u);
    EXPECT_EQ(ReadFile(target), WrittenInMemory(s));
}

TEST(SaveIdentity, TheLongestValidNameSaves) {
    TTempDir dir;
    const long nameMax = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 8);
    const TSaveSample s = SaveSample(2);
    // ASCII, and a name that ends inside a two-byte character when cut.
    std::string ascii(static_cast<std::size_t>(nameMax) - 4, 'a');
    // With _PC_NAME_MAX 255, ascii is 251 bytes and ascii.dvb is 255. The loop adds two-byte
    // characters while the size stays within 250, reaching 250; x makes 251 and .dvb makes 255.
    std::string accented;
    while (accented.size() + 2 <= static_cast<std::size_t>(nameMax) - 5) accented += "\xC3\xA9";
    accented += "x";
    for (const std::string& stem : {ascii, accented}) {
        const std::string name = stem + ".dvb";
        // Each name is saved first as a new file, then with old bytes written over it as an
        // existing one. After each save the folder must hold only that name.
        for (const bool existing : {false, true}) {
            if (existing) WriteFile(dir.Path() / name, kOldBytes);
            EXPECT_FALSE(TrySave(dir.Path() / name, s)) << name.size() << " bytes";
            EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
        }
        // Removing the file leaves the folder empty for the next stem.
        fs::remove(dir.Path() / name);
    }
}

// ---------------------------------------------------------------------------
// A fault at each call of a save, in turn.

struct SaveScenario {
    const char* name;
    // Prepares the folder; returns the target.
    std::function<fs::path(const fs::path& dir)> prepare;
    // The method the stream must choose for the prepared target, checked before anything is
    // written.
    os::TSaveMethod method;
    // The calls of the save's sequence that each must reach the fault hook.
    std::vector<os::TCall> sequence;
};
void PrintTo(const SaveScenario& c, std::ostream* os) { *os << c.name; }

class SaveUnderEveryFault : public ::testing::TestWithParam<SaveScenario> {};

using C = os::TCall;
// A new file has no Chmod step, while replacing an existing file adds Chmod after Open. Writing in
// place also reads, allocates and truncates, and its list holds no Rename.
const std::vector<os::TCall> kNewFileCalls = {C::Open, C::Write, C::Sync, C::Close, C::Rename};
const std::vector<os::TCall> kReplaceCalls = {C::Open, C::Chmod, C::Write,
                                              C::Sync, C::Close, C::Rename};
const std::vector<os::TCall> kInPlaceCalls = {C::Open,     C::Read, C::Allocate, C::Write,
                                              C::Truncate, C::Sync, C::Close};

// Runs one save with the hook; returns the error, if any.
std::optional<std::string> SaveWithHook(const fs::path& target, const TSaveSample& s,
                                        os::TFaultHook hook, os::TSaveMethod expected) {
    // The hook is in force only while faults lives, which covers opening the stream, writing and
    // Commit.
    const TFaultScope faults(std::move(hook));
    try {
        TFileWriteStream file(target.string());
        // The check sits inside the try, so a constructor that throws skips it and the error is
        // returned.
        EXPECT_EQ(file.Method(), expected);
        WriteDvb98(s.tree, s.table, s.everything, file);
        file.Commit();
    } catch (const Error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST_P(SaveUnderEveryFault, ReportsEachFaultAndNeverLeavesACutFileOrLitter) {
    const SaveScenario& c = GetParam();
    const TSaveSample s = SaveSample(3000);  // more than one block
    const Bytes fresh = WrittenInMemory(s);

    std::vector<os::TCall> calls;
    {
        TTempDir dir;
        const fs::path target = c.prepare(dir.Path());
        // A first run with index SIZE_MAX and error 0 must succeed. The calls it records set how
        // many faulty runs follow: one per call.
        const auto error = SaveWithHook(target, s, FailCall(calls, SIZE_MAX, 0), c.method);
        ASSERT_FALSE(error) << *error;
        ASSERT_EQ(ReadFile(target), fresh);
    }
    // Each listed kind of call must be among those recorded, or a fault at that step would never
    // be tried.
    ASSERT_GE(calls.size(), 4u);
    for (const os::TCall call : c.sequence) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end())
            << "call kind " << static_cast<int>(call) << " passes by the fault hook";
    }

    // Each faulty run prepares a fresh folder, because an earlier run may have left the target in
    // either of its allowed states.
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("fault at call " + std::to_string(k) + " of " + std::to_string(calls.size()) +
                     " (kind " + std::to_string(static_cast<int>(calls[k])) + ")");
        TTempDir dir;
        const fs::path target = c.prepare(dir.Path());
        const bool existed = fs::exists(target);
        const auto names = dir.Names();
        std::vector<os::TCall> seen;
        const auto error = SaveWithHook(target, s, FailCall(seen, k, EIO), c.method);
        ASSERT_TRUE(error) << "a failed call was reported as success";
        EXPECT_NE(error->find("Input/output error"), std::string::npos) << *error;
        // The target holds its old bytes or the whole new file, nothing between.
        if (fs::exists(target)) {
            const Bytes now = ReadFile(target);
            EXPECT_TRUE(now == fresh || (existed && now == kOldBytes)) << now.size() << " bytes";
            // A new file stays once it is whole, though syncing its folder failed.
            auto expected = names;
            // A new target that survived is the one allowed addition. Any other name, such as a
            // leftover temporary file, fails the comparison.
            if (!existed) expected.push_back(target.filename().string());
            EXPECT_EQ(dir.Names(), expected);
        } else {
            // A missing target is allowed only when none existed before, and then the folder must
            // be empty.
            EXPECT_FALSE(existed);
            EXPECT_EQ(dir.Names(), std::vector<std::string>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, SaveUnderEveryFault,
    ::testing::Values(SaveScenario{"NewFile", [](const fs::path& d) { return d / "new.dvb"; },
                                   os::TSaveMethod::Replace, kNewFileCalls},
                      SaveScenario{"ReplaceAFile",
                                   [](const fs::path& d) {
                                       WriteFile(d / "old.dvb", kOldBytes);
                                       return d / "old.dvb";
                                   },
                                   os::TSaveMethod::Replace, kReplaceCalls},
                      SaveScenario{"InPlaceOverAHardLink",
                                   [](const fs::path& d) {
                                       WriteFile(d / "old.dvb", kOldBytes);
                                       // The second name makes the stream write in place.
                                       fs::create_hard_link(d / "old.dvb", d / "other.dvb");
                                       return d / "old.dvb";
                                   },
                                   os::TSaveMethod::InPlace, kInPlaceCalls}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Signals in the middle of a save.

// Slows every write down and cuts it small, so that a save lasts long
// enough to be interrupted; the first write tells the parent through ready.
os::TFaultHook SlowWrites(int ready) {
    // The lambda is mutable so told persists between calls. It turns true only once the byte
    // reached the pipe, so a failed notice is tried again on the next write.
    return [ready, told = false](os::TCall call, std::size_t& n) mutable {
        if (call != os::TCall::Write) return 0;
        if (!told) {
            const char byte = 1;
            told = ::write(ready, &byte, 1) == 1;
        }
        // Writes are capped at 4096 bytes with 2 ms each: 1.3 MB takes about 317 writes, some 0.63
        // s, far longer than the 50 ms the parent waits.
        n = std::min<std::size_t>(n, 4096);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    };
}

struct SignalCase {
    const char* name;
    int signal;
    bool hardLink;  // a second name makes the save write in place
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SaveInterrupted : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SaveInterrupted, EndsTheProgramWithTheOldFileAndNoTemporaryFile) {
    const SignalCase& c = GetParam();
    TTempDir dir;
    const fs::path target = dir.Path() / "list.dvb";
    WriteFile(target, kOldBytes);
    if (c.hardLink) fs::create_hard_link(target, dir.Path() / "other.dvb");
    const auto names = dir.Names();
    const TSaveSample s = SaveSample(20000);  // 1.3 MB in 4 KiB writes of 2 ms each

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::signal(c.signal, SIG_DFL);  // as a program starts unless its parent ignored it
        const TFaultScope faults(SlowWrites(ready[1]));
        // The result is ignored; only the file left behind and the way the child ends matter.
        // _exit then skips the framework's teardown in the child.
        TrySave(target, s);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child's first write, so the signal cannot arrive before the save has begun.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // The 50 ms wait puts the signal well into the save, after several slowed writes have gone
    // through.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(child, c.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before the signal came";
    EXPECT_EQ(WTERMSIG(status), c.signal);
    // Whether the save was going through a temporary file or writing in place, the old bytes must
    // survive and no extra name may remain.
    EXPECT_EQ(ReadFile(target), kOldBytes);
    EXPECT_EQ(dir.Names(), names);
}

INSTANTIATE_TEST_SUITE_P(Signals, SaveInterrupted,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Terminate", SIGTERM, false},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"TerminateInPlace", SIGTERM, true},
                                           SignalCase{"InterruptInPlace", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Past the file size limit a write fails as an error, and the program goes on.
TEST(SaveInterrupted, TheFileSizeLimitIsAnErrorNotAnEnd) {
    TTempDir dir;
    const fs::path target = dir.Path() / "list.dvb";
    WriteFile(target, kOldBytes);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A 100000-byte limit is far below the size of a 20000-channel file, so some write goes
        // past it.
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. The child
        // leaves that signal alone, so it can end normally only if the save is not ended by it.
        const auto error = TrySave(target, SaveSample(20000));
        // The child reports through its exit code: 0 only for the exact message naming the file
        // with the text for EFBIG.
        const bool expected =
            error && *error == "Cannot write file \"" + target.string() + "\". File too large";
        ::_exit(expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the error did not name the file and the cause";
    EXPECT_EQ(ReadFile(target), kOldBytes);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"list.dvb"});
}

// ---------------------------------------------------------------------------
// Loading from what is not a regular file, and read errors.

using testing::DatChannel;
using testing::DatFile;

Bytes SampleDat() {
    std::vector<DatChannel> channels;
    for (std::uint16_t i = 1; i <= 300; ++i) {
        DatChannel c;
        c.sid = i;
        c.freq = 11000000 + i;
        // i % 26 cycles the last letter (i = 1 gives Channel B), so names repeat and only the SID
        // tells rows apart.
        c.name = u"Channel " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        channels.push_back(c);
    }
    return DatFile(channels);
}

// Rows and identities, enough to tell two loads apart.
std::vector<std::string> Rows(const TChannelTable& table) {
    std::vector<std::string> rows;
    for (const TChannels& c : table.DtCh) {
        std::string row = std::to_string(c.ChID.m_SID) + ":";
        // Each UTF-16 unit is cut to its low byte, which is enough to compare two loads but not to
        // print the names.
        for (const char16_t unit : RowText(c)) row += static_cast<char>(unit);
        rows.push_back(row);
    }
    return rows;
}

TChannelTable LoadDatFrom(TFileReadStream& stream) {
    TChannelTable table;
    // The callback's reports are dropped; only the table is compared.
    ReadDatFile(stream, table, [](std::int32_t, std::u16string_view) {});
    return table;
}

// Writes bytes into the write end of a pipe from a thread of its own.
class TPipeWriter {
  public:
    explicit TPipeWriter(Bytes bytes) {
        // A reader that stops early makes the writer's next write fail, not
        // end the test.
        ::signal(SIGPIPE, SIG_IGN);
        // SIGPIPE stays ignored for the whole process once any pipe writer has been built.
        EXPECT_EQ(::pipe(fds_), 0);
        // The thread owns its copy of the bytes and writes until all are sent or a write fails. It
        // then closes the write end so the reader sees end of file.
        thread_ = std::thread([this, bytes = std::move(bytes)] {
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(fds_[1], bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fds_[1]);
        });
    }
    // The read end is closed before joining. A writer blocked on a full pipe then gets EPIPE and
    // ends, instead of the join waiting forever.
    ~TPipeWriter() {
        ::close(fds_[0]);
        thread_.join();
    }
    // The read end as a process substitution names it.
    std::string Path() const { return "/dev/fd/" + std::to_string(fds_[0]); }

  private:
    // fds_[0] is the read end and fds_[1] the write end, as pipe fills them.
    int fds_[2] = {-1, -1};
    std::thread thread_;
};

TEST(LoadFromAStream, APipeGivesWhatTheSameBytesInAFileGive) {
    TTempDir dir;
    const Bytes dat = SampleDat();
    WriteFile(dir.Path() / "a.dat", dat);
    TFileReadStream file((dir.Path() / "a.dat").string());
    // The same bytes read from a regular file give the rows the pipe must match.
    const auto expected = Rows(LoadDatFrom(file));
    ASSERT_EQ(expected.size(), 300u);

    TPipeWriter pipe(dat);
    TFileReadStream stream(pipe.Path());
    // A pipe has no size to stat, yet Size is expected to report the full length before any record
    // is loaded.
    EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(dat.size()));
    EXPECT_EQ(Rows(LoadDatFrom(stream)), expected);
}

TEST(LoadFromAStream, AFifoIsReadToItsEnd) {
    TTempDir dir;
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Bytes dat = SampleDat();
    std::thread writer([&] {
        // Opening a FIFO for writing blocks until a reader opens it, which happens when the stream
        // is built below.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        for (std::size_t done = 0; fd >= 0 && done < dat.size();) {
            // Small writes, so that the reader sees the data come in pieces.
            const ssize_t n =
                ::write(fd, dat.data() + done, std::min<std::size_t>(1000, dat.size() - done));
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    TFileReadStream stream(fifo.string());
    writer.join();
    EXPECT_EQ(LoadDatFrom(stream).DtCh.size(), 300u);
}

TEST(LoadFromAStream, AStreamLongerThanTheLimitIsRefused) {
    // 3 << 20 is 3145728 bytes, that is 3 MiB.
    constexpr std::size_t kLimit = 3 << 20;  // more than one chunk of what is held
    const Bytes dat = SampleDat();
    Bytes exactly = dat;
    // Zero padding to exactly kLimit bytes must still be accepted and still load all 300 channels.
    exactly.resize(kLimit, 0);
    {
        TPipeWriter pipe(exactly);
        TFileReadStream stream(os::TInputFile(pipe.Path(), os::TInputFile::TAccept::Any), kLimit);
        EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(kLimit));
        EXPECT_EQ(LoadDatFrom(stream).DtCh.size(), 300u);
    }
    // /dev/zero never ends, and the empty entry stands for a pipe one byte over the limit. Both
    // must be refused with the same message naming the path read.
    for (const std::string& path : {std::string("/dev/zero"), std::string()}) {
        std::optional<TPipeWriter> pipe;
        if (path.empty()) {
            // exactly now holds 3145729 bytes, one past the limit.
            exactly.push_back(0);
            pipe.emplace(exactly);
        }
        const std::string name = path.empty() ? pipe->Path() : path;
        try {
            TFileReadStream stream(os::TInputFile(name, os::TInputFile::TAccept::Any), kLimit);
            // Reached only if construction succeeded, which neither input may do.
            FAIL() << "read " << stream.Size() << " bytes of " << name;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot read file \"" + name +
                          "\". It holds more than 3 MiB, the most read from a pipe or a device");
        }
    }
}

// The window asks for regular files only, and must not wait on a FIFO.
TEST(LoadFromAStream, RegularOnlyRefusesAtOnce) {
    TTempDir dir;
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {fifo, fs::path("/dev/null")}) {
        try {
            // RegularOnly refuses both at open, so the FIFO with no writer does not block here.
            TFileReadStream stream(path.string(), os::TInputFile::TAccept::RegularOnly);
            FAIL() << "opened " << path;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open file \"" + path.string() + "\". It is not a regular file");
        }
    }
}

// Records that straddle the edges of what the stream holds at a time (its
// read window for a file, its chunks for a pipe), read with reads that come
// up short too, give exactly what the same bytes in memory give.
TEST(LoadFromAStream, RecordsAcrossTheStreamsEdgesReadAsFromMemory) {
    constexpr std::uint16_t kChannels = 1300;  // more than one 1 MiB chunk
    std::vector<DatChannel> channels;
    for (std::uint16_t i = 0; i < kChannels; ++i) {
        DatChannel c;
        c.sid = i;
        c.tid = static_cast<std::uint16_t>(i * 7);
        c.freq = 10700000 + i * 250;
        c.pmtPID = static_cast<std::uint16_t>(i ^ 0x1FFF);
        c.length = static_cast<std::uint16_t>(876 + (i % 3) * 10);  // edges move
        // Few zero bytes, so that a byte taken from the wrong place shows.
        c.provFill = static_cast<std::uint8_t>(1 + i % 251);
        c.videoPID = c.ttPID = c.pcrPID = static_cast<std::uint16_t>(0x100 + i);
        c.audio = {{0, 3, 0x200}, {7, 4, static_cast<std::uint16_t>(0x300 + i)}, {25, 3, 0x401}};
        c.audioIndex = static_cast<std::uint8_t>(i % 26);
        c.sr = 27500000u + i;
        c.pol = c.crypt = 0x01010101u;
        c.numb = static_cast<std::uint16_t>(0x8000 | i);
        c.name = u"Program " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                 std::u16string(1, static_cast<char16_t>(0x0400 + i % 64));
        channels.push_back(c);
    }
    const Bytes dat = DatFile(channels);
    TMemoryReadStream memory(dat.data(), dat.size());
    TChannelTable expected;
    ReadDatFile(memory, expected, [](std::int32_t, std::u16string_view) {});
    ASSERT_EQ(expected.DtCh.size(), kChannels);

    TTempDir dir;
    WriteFile(dir.Path() / "a.dat", dat);
    constexpr std::size_t kShortRead = 100;  // less than a record
    for (const bool shortReads : {false, true}) {
        SCOPED_TRACE(shortReads ? "reads come up short" : "whole reads");
        // In the second pass the hook caps each read at 100 bytes, forcing many short reads across
        // record and chunk edges. In the first pass it changes nothing.
        const TFaultScope faults([&](os::TCall call, std::size_t& bytes) {
            if (shortReads && call == os::TCall::Read) bytes = std::min(bytes, kShortRead);
            return 0;
        });
        TFileReadStream file((dir.Path() / "a.dat").string());
        // Whole tables are compared, not just counts, so a byte taken from the wrong offset shows
        // up.
        EXPECT_TRUE(LoadDatFrom(file).DtCh == expected.DtCh) << "from a file";
        // Built inside the hook's scope, so the stream's reads from the pipe are shortened too.
        TPipeWriter pipe(dat);
        TFileReadStream stream(pipe.Path());
        EXPECT_TRUE(LoadDatFrom(stream).DtCh == expected.DtCh) << "from a pipe";
    }
}

struct LoadScenario {
    const char* name;
    bool pipe;
};
void PrintTo(const LoadScenario& c, std::ostream* os) { *os << c.name; }

class LoadUnderEveryFault : public ::testing::TestWithParam<LoadScenario> {};

TEST_P(LoadUnderEveryFault, EndsWithAnErrorThatNamesTheFile) {
    TTempDir dir;
    const Bytes dat = SampleDat();
    const fs::path path = dir.Path() / "a.dat";
    WriteFile(path, dat);
    // Each load builds a new pipe when the case asks for one, so every run reads the full data
    // from its start.
    const auto load = [&](os::TFaultHook hook) -> std::optional<std::string> {
        std::optional<TPipeWriter> pipe;
        if (GetParam().pipe) pipe.emplace(dat);
        const std::string name = pipe ? pipe->Path() : path.string();
        const TFaultScope faults(std::move(hook));
        try {
            TFileReadStream stream(name);
            LoadDatFrom(stream);
        } catch (const Error& e) {
            // Keeps only the text before the first quote, Cannot open file or Cannot read file,
            // and drops the path, which for a pipe differs between runs.
            return std::string(e.what()).substr(0, std::string(e.what()).find('"'));
        }
        return std::nullopt;
    };
    std::vector<os::TCall> calls;
    // The clean run records the calls, at least an open and a read.
    ASSERT_FALSE(load(FailCall(calls, SIZE_MAX, 0)));
    ASSERT_GE(calls.size(), 2u);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("fault at call " + std::to_string(k));
        std::vector<os::TCall> seen;
        const auto error = load(FailCall(seen, k, EIO));
        // An EIO on a read must come out as an error, not be taken as the end of the data.
        ASSERT_TRUE(error) << "a failed read was taken for the end of the file";
        // The expected prefix follows the kind of call that failed: a fault on an Open gives the
        // open message, any other kind the read message.
        EXPECT_EQ(*error, calls[k] == os::TCall::Open ? "Cannot open file " : "Cannot read file ");
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, LoadUnderEveryFault,
                         ::testing::Values(LoadScenario{"RegularFile", false},
                                           LoadScenario{"Pipe", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrolist::hostile
