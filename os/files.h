// The file layer: every call to the operating system that the readers and
// the writers make for a file goes through here. The sequence of a save is
// one (file_save.cpp); what it asks of the system is made per platform
// (files_posix.cpp, files_windows.cpp; see save_calls.h).
//
// Reading: a regular file is read by position; anything else (a pipe, a
// FIFO, a terminal, a character device) is read once, from its start to its
// end, as a stream.
//
// Saving: a file is replaced the way careful editors replace one.
// - A regular target is written to a temporary file in its folder, synced,
//   renamed over the target, and the folder is synced. The temporary file
//   takes the target's mode, owner and group.
// - Where a rename would change the file (it has other hard links, or its
//   owner or group cannot be given to a new file) or is impossible (the
//   folder does not let us create a file), the target is written in place:
//   its old bytes are kept in memory and written back if any step fails.
// - A FIFO or a character device (a terminal, /dev/null) is written straight
//   into; it is never replaced by a regular file. Anything else is refused.
// - /dev/stdout, /dev/stderr and /dev/fd/N name a descriptor the program was
//   given open: whatever it leads to, a regular file too, is written through
//   it where it stands (at its end when it appends), never renamed over.
// - A symbolic link is followed to the file it names, which is replaced or
//   created there.
// - SIGINT, SIGTERM and SIGHUP during a save remove the temporary file (or
//   put the old bytes back) before the program ends; SIGXFSZ is held off so
//   that a write past the file size limit fails as an error.
//
// On Windows (files_windows.cpp) the same, as far as the system has
// the same things:
// - The temporary file is marked for deletion by the system until the moment
//   it takes the target's place, so that no end of the program, not even a
//   killed one, leaves it behind. It is flushed, then moved over the target
//   with MoveFileExW (replace existing, write through).
// - The new file takes the old one's attributes. A target whose owner or
//   access rules differ from what a new file in its folder gets, or that has
//   other hard links, is written in place, as above.
// - A character device (NUL, CON) or a named pipe is written straight into.
// - Ctrl+C, Ctrl+Break or a closed console during a commit wait until the
//   commit has finished or put the old bytes back.
// - Error texts come from FormatMessageW, in UTF-8.
//
// Paths are UTF-8 throughout the program; on Windows they are turned into
// UTF-16 at every call to the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ferrolist::os {

// A UTF-8 path as the standard library's path, and back, whatever the
// platform's narrow encoding is.
inline std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A file the system has open: a descriptor on POSIX, a HANDLE on Windows.
#ifdef _WIN32
using TSystemFile = void*;
inline constexpr TSystemFile kNoFile = nullptr;
#else
using TSystemFile = int;
inline constexpr TSystemFile kNoFile = -1;
#endif

// What a new file takes over from the file it replaces: its mode, owner and
// group on POSIX, its attributes on Windows.
struct TKeptIdentity {
#ifdef _WIN32
    std::uint32_t attributes = 0;
#else
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
#endif
};

// An input file, open for reading.
class TInputFile {
  public:
    enum class TAccept {
        Any,          // regular files and streams
        RegularOnly,  // refuses anything else, without waiting on it
    };

    // Throws Error "Cannot open file "<full path>". <reason>".
    TInputFile(const std::string& path, TAccept accept);
    // Standard input, read as a stream; it stays open afterwards.
    static TInputFile StandardInput();
    ~TInputFile();
    TInputFile(TInputFile&& other) noexcept;
    TInputFile& operator=(TInputFile&&) = delete;
    TInputFile(const TInputFile&) = delete;

    // The path as the messages name it.
    const std::string& FullPath() const { return fullPath_; }
    bool IsRegular() const { return regular_; }
    // The size of a regular file when it was opened.
    std::int64_t Size() const { return size_; }

    // Reads up to n bytes at offset of a regular file; fewer only at its end.
    // Throws Error "Cannot read file "<full path>". <system text>".
    std::size_t ReadAt(std::int64_t offset, void* dst, std::size_t n);
    // Reads the next bytes of a stream, up to n; 0 only at its end. Throws
    // as ReadAt does.
    std::size_t ReadSome(void* dst, std::size_t n);

  private:
    TInputFile() = default;
    [[noreturn]] void FailRead(int error) const;

    std::string fullPath_;
#ifdef _WIN32
    void* handle_ = nullptr;  // a HANDLE; nullptr when there is none
#else
    int fd_ = -1;
#endif
    bool owned_ = true;
    bool regular_ = false;
    std::int64_t size_ = 0;
};

// How a save reaches its target.
enum class TSaveMethod {
    Replace,  // a temporary file renamed over the target
    InPlace,  // the target itself rewritten, its old bytes kept for a failure
    Stream,   // a FIFO, a device or standard output, written straight into
};

// A file being saved. Nothing reaches a regular target under its name
// before Commit(); a destroyed uncommitted save leaves the target as it was.
class TFileSave {
  public:
    // Throws Error "Cannot create file "<full path>". <reason>".
    explicit TFileSave(const std::string& path);
    // With keepBackup, Commit keeps the file it replaces as "<full path>~"
    // (an older one is replaced); a save to a stream keeps none.
    TFileSave(const std::string& path, bool keepBackup);
    // Standard output, written straight into; it stays open afterwards.
    static TFileSave StandardOutput();
    ~TFileSave();
    TFileSave(TFileSave&& other) noexcept;
    TFileSave& operator=(TFileSave&&) = delete;
    TFileSave(const TFileSave&) = delete;

    // Throws Error "Cannot write file "<full path>". <system text>".
    void Write(const void* src, std::size_t n);
    // Makes every byte written the target's; throws as Write does.
    void Commit();

    const std::string& FullPath() const { return fullPath_; }
    TSaveMethod Method() const { return method_; }
    // Whether a write failed because the reader of the program's standard
    // output had gone.
    bool OutputReaderGone() const { return outputReaderGone_; }
    // After Commit with keepBackup: whether the old file is kept as
    // "<full path>~". False when there was none, or it could not be kept:
    // the save went on without it.
    bool BackupKept() const { return backupKept_; }
    // A backup was asked for and a file was replaced, but none was kept.
    bool BackupMissed() const { return keepBackup_ && targetExisted_ && !backupKept_; }

  private:
    TFileSave() = default;
    void OpenTarget(const std::string& path);
#ifndef _WIN32
    void OpenDescriptor(int fd);
#endif
    bool TryCreateTemporary(int& error);
    bool KeepIdentity(int& error);
    void OpenInPlace();
    void KeepBackup();
    void CommitReplace();
    void CommitInPlace();
    [[noreturn]] void FailWrite(int error);
    void Discard() noexcept;

    std::string fullPath_;  // the target, after following symbolic links
    std::string tempPath_;
    TSaveMethod method_ = TSaveMethod::Replace;
    TSystemFile file_ = kNoFile;
    bool owned_ = true;
    bool committed_ = false;
    std::vector<std::uint8_t> oldBytes_;  // in place: what the target held
    std::vector<std::uint8_t> newBytes_;  // in place: what it is to hold
    TKeptIdentity identity_;              // replace: what the new file takes over
    bool guarded_ = false;                // an ending of the program undoes this save
    bool outputReaderGone_ = false;
    bool keepBackup_ = false;
    bool targetExisted_ = false;
    bool backupKept_ = false;
};

// The operating system's text for an error number of this layer (errno on
// POSIX, a system error code on Windows), in UTF-8.
std::string SystemText(int error);
// The error a write reports that moved nothing.
extern const int kInputOutputError;
// Whether a write failed because the pipe's reader has gone.
bool IsBrokenPipe(int error);

// Fault injection for tests: the hook is asked before each call to the
// operating system and returns 0 to let it run, or an error number that the
// call then fails with. For a read or a write it may also lower bytes, the
// most the call is to move, to make it come up short. On Windows, Chmod is
// the change of attributes and Allocate the reservation of space.
enum class TCall {
    Open,
    Read,
    Write,
    Sync,
    Close,
    Rename,
    Chmod,
    Chown,
    Truncate,
    Allocate,
    Link,  // a second name for an existing file (the backup of a save)
};
using TFaultHook = std::function<int(TCall call, std::size_t& bytes)>;
// Installs a hook for the calling program; an empty one removes it.
void SetFaultHook(TFaultHook hook);

}  // namespace ferrolist::os
