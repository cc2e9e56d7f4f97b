// The file layer on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "error.h"
#include "fault_hook.h"
#include "files.h"
#include "save_calls.h"
#include "stream.h"

namespace ferrolist::os {

namespace {

namespace fs = std::filesystem;
using save_calls::kTemporaryExtra;

// How many symbolic links a target may pass through, as the kernel allows.
constexpr int kMaxLinkHops = 40;
constexpr long kDefaultNameMax = 255;
constexpr mode_t kNewFileMode = 0666;  // the umask takes its part in open()
constexpr mode_t kModeBits = 07777;

// --- Calls to the system, each open to fault injection ----------------------

int SysOpen(const char* path, int flags, mode_t mode = 0) {
    if (Injected(TCall::Open)) return -1;
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t SysRead(int fd, void* dst, std::size_t n) {
    if (Injected(TCall::Read, n)) return -1;
    return ::read(fd, dst, n);
}

ssize_t SysReadAt(int fd, void* dst, std::size_t n, std::int64_t offset) {
    if (Injected(TCall::Read, n)) return -1;
    return ::pread(fd, dst, n, static_cast<off_t>(offset));
}

ssize_t SysWrite(int fd, const void* src, std::size_t n) {
    if (Injected(TCall::Write, n)) return -1;
    return ::write(fd, src, n);
}

ssize_t SysWriteAt(int fd, const void* src, std::size_t n, std::int64_t offset) {
    if (Injected(TCall::Write, n)) return -1;
    return ::pwrite(fd, src, n, static_cast<off_t>(offset));
}

int SysSync(int fd) { return Injected(TCall::Sync) ? -1 : ::fsync(fd); }
// Linux releases the descriptor even when close() fails: it is never retried.
int SysClose(int fd) { return Injected(TCall::Close) ? -1 : ::close(fd); }
int SysRename(const char* from, const char* to) {
    return Injected(TCall::Rename) ? -1 : ::rename(from, to);
}
int SysLink(const char* path, const char* name) {
    return Injected(TCall::Link) ? -1 : ::link(path, name);
}
int SysChmod(int fd, mode_t mode) { return Injected(TCall::Chmod) ? -1 : ::fchmod(fd, mode); }
int SysChown(int fd, uid_t owner, gid_t group) {
    return Injected(TCall::Chown) ? -1 : ::fchown(fd, owner, group);
}
int SysTruncate(int fd, std::int64_t size) {
    return Injected(TCall::Truncate) ? -1 : ::ftruncate(fd, static_cast<off_t>(size));
}
// Returns an error number, as posix_fallocate does.
int SysAllocate(int fd, std::int64_t size) {
    if (Injected(TCall::Allocate)) return errno;
    return ::posix_fallocate(fd, 0, static_cast<off_t>(size));
}

// Writes all n bytes, or returns the error that stopped it.
int WriteAll(int fd, const std::uint8_t* bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t got = SysWrite(fd, bytes, n);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return ENOSPC;
        bytes += got;
        n -= static_cast<std::size_t>(got);
    }
    return 0;
}

int WriteAllAt(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = SysWriteAt(fd, bytes.data() + done, bytes.size() - done,
                                       static_cast<std::int64_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return ENOSPC;
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

// Reads a descriptor from where it stands to its end, or returns the error.
int ReadAll(int fd, std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kChunk);
        const ssize_t got = SysRead(fd, bytes.data() + used, kChunk);
        if (got < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        bytes.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0) return errno;
        if (got == 0) return 0;
    }
}

int SyncFolder(const std::string& folder) {
    const int fd = SysOpen(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    int error = SysSync(fd) == 0 ? 0 : errno;
    if (SysClose(fd) != 0 && error == 0) error = errno;
    return error;
}

// --- What a signal must undo -----------------------------------------------
//
// One save at a time is guarded: the window and the command line save one
// file at a time. The handler uses only calls that are safe in a handler.

enum : int { kIdle, kTemporary, kInPlace };

struct TPendingSave {
    volatile std::sig_atomic_t state = kIdle;
    char temporary[PATH_MAX] = {};
    int fd = -1;
    const std::uint8_t* oldBytes = nullptr;
    std::size_t oldSize = 0;
};
TPendingSave g_pending;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kEndingCount = std::size(kEndingSignals);
struct sigaction g_previous[kEndingCount];
bool g_installed[kEndingCount] = {};
struct sigaction g_previousFileSize;
bool g_fileSizeHeld = false;
bool g_guardInUse = false;

extern "C" void UndoPendingSave(int signal) {
    const int saved = errno;
    if (g_pending.state == kTemporary) {
        ::unlink(g_pending.temporary);
    } else if (g_pending.state == kInPlace) {
        std::size_t done = 0;
        while (done < g_pending.oldSize) {
            const ssize_t got = ::pwrite(g_pending.fd, g_pending.oldBytes + done,
                                         g_pending.oldSize - done, static_cast<off_t>(done));
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        if (::ftruncate(g_pending.fd, static_cast<off_t>(g_pending.oldSize)) == 0) {
            ::fsync(g_pending.fd);
        }
    }
    g_pending.state = kIdle;
    errno = saved;
    // The handler was reset on entry: the signal now ends the program as it
    // would have without us.
    ::raise(signal);
}

// Only signals that would end the program are caught; one the program
// handles or ignores itself stays as it is.
bool InstallGuard() {
    if (g_guardInUse) return false;
    g_guardInUse = true;
    struct sigaction action {};
    action.sa_handler = UndoPendingSave;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (std::size_t k = 0; k < kEndingCount; ++k) {
        g_installed[k] = false;
        struct sigaction current {};
        if (::sigaction(kEndingSignals[k], nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) continue;
        g_installed[k] = ::sigaction(kEndingSignals[k], &action, &g_previous[k]) == 0;
    }
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction current {};
    g_fileSizeHeld = ::sigaction(SIGXFSZ, nullptr, &current) == 0 &&
                     current.sa_handler == SIG_DFL && !(current.sa_flags & SA_SIGINFO) &&
                     ::sigaction(SIGXFSZ, &ignore, &g_previousFileSize) == 0;
    return true;
}

void RemoveGuard() {
    g_pending.state = kIdle;
    for (std::size_t k = 0; k < kEndingCount; ++k) {
        if (g_installed[k]) ::sigaction(kEndingSignals[k], &g_previous[k], nullptr);
        g_installed[k] = false;
    }
    if (g_fileSizeHeld) ::sigaction(SIGXFSZ, &g_previousFileSize, nullptr);
    g_fileSizeHeld = false;
    g_guardInUse = false;
}

void GuardTemporary(const std::string& path) {
    if (path.size() >= sizeof g_pending.temporary) return;
    std::memcpy(g_pending.temporary, path.c_str(), path.size() + 1);
    g_pending.state = kTemporary;
}

void GuardInPlace(int fd, const std::vector<std::uint8_t>& oldBytes) {
    g_pending.fd = fd;
    g_pending.oldBytes = oldBytes.data();
    g_pending.oldSize = oldBytes.size();
    g_pending.state = kInPlace;
}

// --- Paths -------------------------------------------------------------------

// The file a save goes to: the path itself, or the end of the chain of
// symbolic links it starts, which need not exist yet.
std::string FollowLinks(const std::string& path) {
    fs::path target = FullPathOf(path);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target.string();
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0) throw Error(msg::CannotCreate(target.string(), SystemText(errno)));
        link.resize(static_cast<std::size_t>(length));
        const fs::path next(link);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw Error(msg::CannotCreate(FullPathOf(path), SystemText(ELOOP)));
}

// The file an existing path leads to, through every link.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        throw Error(msg::CannotCreate(FullPathOf(path), SystemText(errno)));
    }
    return resolved;
}

// The longest start of name that is whole UTF-8 and at most limit bytes.
std::string CutName(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// A descriptor the program was given open, by the name that stands for it:
// /dev/stdout, /dev/stderr or /dev/fd/N. What it leads to (a file, a pipe, a
// terminal) is written through it where it stands, as the shell opened it:
// a rename would put a new file in the place of one the shell may still
// write into, and lose what it had written before.
std::optional<int> NamedDescriptor(const std::string& path) {
    if (path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    constexpr std::string_view kFolder = "/dev/fd/";
    if (!path.starts_with(kFolder) || path.size() == kFolder.size()) return std::nullopt;
    int fd = 0;
    const char* const end = path.data() + path.size();
    const auto [stop, error] = std::from_chars(path.data() + kFolder.size(), end, fd);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return fd;
}

}  // namespace

void SetLastSystemError(int error) { errno = error; }

std::string SystemText(int error) { return std::strerror(error); }
const int kInputOutputError = EIO;
bool IsBrokenPipe(int error) { return error == EPIPE; }

// --- Reading -----------------------------------------------------------------

TInputFile::TInputFile(const std::string& path, TAccept accept) : fullPath_(FullPathOf(path)) {
    // Opening a FIFO waits for a writer; a caller that wants regular files
    // only must never wait, so it opens without blocking and looks first.
    int flags = O_RDONLY | O_NOCTTY;
    if (accept == TAccept::RegularOnly) flags |= O_NONBLOCK;
    fd_ = SysOpen(path.c_str(), flags);
    if (fd_ < 0) throw Error(msg::CannotOpen(fullPath_, SystemText(errno)));
    struct stat info {};
    std::string refusal;
    if (::fstat(fd_, &info) != 0) {
        refusal = SystemText(errno);
    } else if (S_ISDIR(info.st_mode)) {
        refusal = SystemText(EISDIR);
    } else if (!S_ISREG(info.st_mode) && accept == TAccept::RegularOnly) {
        refusal = msg::kNotRegularFile;
    }
    if (!refusal.empty()) {
        ::close(fd_);
        fd_ = -1;
        throw Error(msg::CannotOpen(fullPath_, refusal));
    }
    regular_ = S_ISREG(info.st_mode);
    size_ = regular_ ? static_cast<std::int64_t>(info.st_size) : 0;
}

TInputFile TInputFile::StandardInput() {
    TInputFile file;
    file.fullPath_ = msg::kStandardInput;
    file.fd_ = STDIN_FILENO;
    file.owned_ = false;
    return file;
}

TInputFile::TInputFile(TInputFile&& other) noexcept
    : fullPath_(std::move(other.fullPath_)),
      fd_(other.fd_),
      owned_(other.owned_),
      regular_(other.regular_),
      size_(other.size_) {
    other.fd_ = -1;
}

// Nothing was written through the descriptor, so closing it has nothing to
// report.
TInputFile::~TInputFile() {
    if (fd_ >= 0 && owned_) ::close(fd_);
}

void TInputFile::FailRead(int error) const {
    throw Error(msg::CannotRead(fullPath_, SystemText(error)));
}

std::size_t TInputFile::ReadAt(std::int64_t offset, void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got =
            SysReadAt(fd_, out + done, n - done, offset + static_cast<std::int64_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailRead(errno);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t TInputFile::ReadSome(void* dst, std::size_t n) {
    for (;;) {
        const ssize_t got = SysRead(fd_, dst, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) FailRead(errno);
    }
}

// --- Saving ------------------------------------------------------------------

void TFileSave::OpenDescriptor(int fd) {
    method_ = TSaveMethod::Stream;
    owned_ = false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) throw Error(msg::CannotCreate(fullPath_, SystemText(errno)));
    if ((flags & O_ACCMODE) == O_RDONLY) {
        throw Error(msg::CannotCreate(fullPath_, SystemText(EBADF)));
    }
    file_ = fd;
}

// The kernel follows the links of a target that exists; the chain of a link
// to a file that does not exist yet is followed here to where the file is to
// be made.
void TFileSave::OpenTarget(const std::string& path) {
    fullPath_ = FullPathOf(path);
    if (const std::optional<int> fd = NamedDescriptor(path)) return OpenDescriptor(*fd);
    const auto refuse = [this](const std::string& reason) {
        throw Error(msg::CannotCreate(fullPath_, reason));
    };
    struct stat info {};
    int error = 0;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) refuse(SystemText(errno));
        fullPath_ = FollowLinks(path);
        // A new file: open() gives it the mode the umask leaves.
        if (!TryCreateTemporary(error)) refuse(SystemText(error));
        return;
    }
    if (S_ISDIR(info.st_mode)) refuse(SystemText(EISDIR));
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
        method_ = TSaveMethod::Stream;
        // Never wait for a reader that may not come.
        file_ = SysOpen(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (file_ < 0) refuse(errno == ENXIO ? msg::kNoReader : SystemText(errno));
        const int flags = ::fcntl(file_, F_GETFL);
        if (flags < 0 || ::fcntl(file_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            refuse(SystemText(errno));
        }
        return;
    }
    if (S_ISREG(info.st_mode)) fullPath_ = RealPath(path);
    if (!S_ISREG(info.st_mode)) refuse(msg::kNotWritableKind);
    // A file we may not write stays as it is, though its folder would let a
    // new file take its place.
    if (::faccessat(AT_FDCWD, fullPath_.c_str(), W_OK, AT_EACCESS) != 0) refuse(SystemText(errno));

    targetExisted_ = true;
    identity_.mode = info.st_mode & kModeBits;
    identity_.owner = info.st_uid;
    identity_.group = info.st_gid;
    // A new file would leave the other names with the old bytes.
    if (info.st_nlink > 1) return OpenInPlace();
    if (!TryCreateTemporary(error)) {
        if (save_calls::MayNotCreate(error)) return OpenInPlace();
        refuse(SystemText(error));
    }
    if (!KeepIdentity(error)) {
        Discard();
        if (error == EPERM) return OpenInPlace();
        refuse(SystemText(error));
    }
}

// --- What a save asks of the system ------------------------------------------

namespace save_calls {

bool IsOpen(TSystemFile file) { return file >= 0; }
TSystemFile StandardOutput() { return STDOUT_FILENO; }
const int kNotOpen = EBADF;

std::string TemporaryStem(const std::string& target) {
    const fs::path path(target);
    const std::string folder = path.parent_path().string();
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= static_cast<long>(kTemporaryExtra)) nameMax = kDefaultNameMax;
    // Appended rather than added, which GCC 12 takes for an overlapping copy.
    std::string stem = ".";
    stem += CutName(path.filename().string(), static_cast<std::size_t>(nameMax) - kTemporaryExtra);
    return (path.parent_path() / stem).string();
}

int CreateNew(const std::string& path, TSystemFile& file) {
    file = SysOpen(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, kNewFileMode);
    return file >= 0 ? 0 : errno;
}

bool NameTaken(int error) { return error == EEXIST; }
bool MayNotCreate(int error) { return error == EACCES || error == EPERM; }

int GiveIdentity(TSystemFile file, const TKeptIdentity& identity) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return errno;
    if ((info.st_uid != identity.owner || info.st_gid != identity.group) &&
        SysChown(file, identity.owner, identity.group) != 0) {
        return errno;
    }
    if (SysChmod(file, static_cast<mode_t>(identity.mode)) != 0) return errno;
    return 0;
}

int KeepOnClose(TSystemFile) { return 0; }

int Rename(const std::string& from, const std::string& to) {
    return SysRename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int SyncFolderOf(const std::string& path) {
    return SyncFolder(fs::path(path).parent_path().string());
}

int Link(const std::string& path, const std::string& name) {
    return SysLink(path.c_str(), name.c_str()) == 0 ? 0 : errno;
}

void Remove(const std::string& path) noexcept { ::unlink(path.c_str()); }

int OpenExisting(const std::string& path, TSystemFile& file) {
    file = SysOpen(path.c_str(), O_RDWR | O_NOCTTY);
    return file >= 0 ? 0 : errno;
}

int ReadAll(TSystemFile file, std::vector<std::uint8_t>& bytes) { return os::ReadAll(file, bytes); }
int WriteAll(TSystemFile file, const std::uint8_t* bytes, std::size_t n) {
    return os::WriteAll(file, bytes, n);
}
int WriteAllAt(TSystemFile file, const std::vector<std::uint8_t>& bytes) {
    return os::WriteAllAt(file, bytes);
}

int Truncate(TSystemFile file, std::int64_t size) {
    return SysTruncate(file, size) == 0 ? 0 : errno;
}

// A file system that cannot take the space ahead goes on without.
int Reserve(TSystemFile file, std::int64_t size) {
    const int error = SysAllocate(file, size);
    return error == EOPNOTSUPP || error == EINVAL ? 0 : error;
}

int Sync(TSystemFile file) { return SysSync(file) == 0 ? 0 : errno; }
int Close(TSystemFile file) { return SysClose(file) == 0 ? 0 : errno; }
void CloseQuietly(TSystemFile file) noexcept { ::close(file); }

bool GuardEndings() { return !g_guardInUse && InstallGuard(); }
void GuardTemporary(const std::string& path) { os::GuardTemporary(path); }
void GuardInPlace(TSystemFile file, const std::vector<std::uint8_t>& oldBytes) {
    os::GuardInPlace(file, oldBytes);
}
void ReleaseEndings() noexcept { RemoveGuard(); }
// A signal undoes the save as it stands; nothing waits.
void BeginCommit() {}
void EndCommit() noexcept {}

}  // namespace save_calls

}  // namespace ferrolist::os
