// The file layer: every call to the operating system that the readers and
// the writer make goes through here.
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
// - A symbolic link is followed to the file it names, which is replaced or
//   created there.
// - SIGINT, SIGTERM and SIGHUP during a save remove the temporary file (or
//   put the old bytes back) before the program ends; SIGXFSZ is held off so
//   that a write past the file size limit fails as an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ferrolist::os {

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
    int fd_ = -1;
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

  private:
    TFileSave() = default;
    void OpenTarget(const std::string& path);
    bool TryCreateTemporary(int& error);
    bool KeepIdentity(int& error);
    void OpenInPlace();
    void CommitReplace();
    void CommitInPlace();
    [[noreturn]] void FailWrite(int error);
    void Discard() noexcept;

    std::string fullPath_;  // the target, after following symbolic links
    std::string tempPath_;
    TSaveMethod method_ = TSaveMethod::Replace;
    int fd_ = -1;
    bool owned_ = true;
    bool committed_ = false;
    std::vector<std::uint8_t> oldBytes_;  // in place: what the target held
    std::vector<std::uint8_t> newBytes_;  // in place: what it is to hold
    std::uint32_t mode_ = 0;              // replace: the mode to give the new file
    std::uint32_t owner_ = 0;
    std::uint32_t group_ = 0;
    bool guarded_ = false;  // signals undo this save
};

// Fault injection for tests: the hook is asked before each call to the
// operating system and returns 0 to let it run, or an error number that the
// call then fails with. For a read or a write it may also lower bytes, the
// most the call is to move, to make it come up short.
enum class TCall { Open, Read, Write, Sync, Close, Rename, Chmod, Chown, Truncate, Allocate };
using TFaultHook = std::function<int(TCall call, std::size_t& bytes)>;
// Installs a hook for the calling program; an empty one removes it.
void SetFaultHook(TFaultHook hook);

}  // namespace ferrolist::os
