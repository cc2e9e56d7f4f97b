// Byte streams the readers and the writer work on.
//
// A read delivers what the stream still holds from the current position
// (fewer bytes at the end, none past it) and the caller decides what the
// missing bytes mean. Only an error of the operating system makes a read
// fail, with an Error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files.h"

namespace ferrolist {

class TReadStream {
  public:
    virtual ~TReadStream() = default;
    // Copies up to n bytes to dst; returns how many were copied.
    virtual std::size_t Read(void* dst, std::size_t n) = 0;
    virtual std::int64_t Position() const = 0;
    // Any position at or after 0 is allowed, also beyond the end.
    virtual void SetPosition(std::int64_t position) = 0;
    virtual std::int64_t Size() const = 0;
    // The next n bytes where the stream holds them in one piece, moving past
    // them; nullptr (and no move) where it does not, or where fewer follow.
    // Valid until the next read.
    virtual const std::uint8_t* View(std::size_t) { return nullptr; }

    // Moves relative to the current position. A move to before the start is
    // refused and leaves the position where it was; returns whether it moved.
    bool Seek(std::int32_t delta);
};

class TWriteStream {
  public:
    virtual ~TWriteStream() = default;
    // Writes all n bytes or throws Error.
    virtual void Write(const void* src, std::size_t n) = 0;
};

// A read stream over bytes held in memory.
class TMemoryReadStream final : public TReadStream {
  public:
    explicit TMemoryReadStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    TMemoryReadStream(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
    std::size_t Read(void* dst, std::size_t n) override;
    std::int64_t Position() const override { return position_; }
    void SetPosition(std::int64_t position) override { position_ = position; }
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    const std::uint8_t* View(std::size_t n) override;

  private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};

// A write stream that collects bytes in memory.
class TMemoryWriteStream final : public TWriteStream {
  public:
    void Write(const void* src, std::size_t n) override;
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// A buffered read stream over a local file. A regular file is read by
// position; a pipe, a FIFO or a device is read whole when the stream is
// made, at most maxStreamBytes of it, so that its bytes read exactly as the
// same bytes in a file would.
class TFileReadStream final : public TReadStream {
  public:
    static constexpr std::size_t kMaxStreamBytes = std::size_t{1} << 30;

    // Throws Error "Cannot open file "<full path>". <reason>", and
    // "Cannot read file ..." for a stream that cannot be read whole.
    explicit TFileReadStream(const std::string& path,
                             os::TInputFile::TAccept accept = os::TInputFile::TAccept::Any);
    explicit TFileReadStream(os::TInputFile file, std::size_t maxStreamBytes = kMaxStreamBytes);

    // Throws Error "Cannot read file "<full path>". <system text>".
    std::size_t Read(void* dst, std::size_t n) override;
    std::int64_t Position() const override { return position_; }
    void SetPosition(std::int64_t position) override { position_ = position; }
    std::int64_t Size() const override { return size_; }
    const std::uint8_t* View(std::size_t n) override;

    // The file as the messages name it.
    const std::string& FullPath() const { return file_.FullPath(); }

  private:
    void Fill();
    void ReadWhole(std::size_t maxBytes);
    std::size_t ReadHeld(std::uint8_t* out, std::size_t n);
    const std::uint8_t* Advance(const std::uint8_t* at, std::size_t n);

    os::TInputFile file_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    // A regular file: a window of it.
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t bufferLength_ = 0;
    // A stream: all of it, in chunks of kChunkSize bytes, none moved once read.
    static constexpr std::size_t kChunkShift = 20;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
};

// A write stream to a file being saved (see os::TFileSave): an existing
// target keeps its old contents until Commit() succeeds, and on any failure.
class TFileWriteStream final : public TWriteStream {
  public:
    // Throws Error "Cannot create file "<full path>". <reason>".
    explicit TFileWriteStream(const std::string& path) : save_(path) {}
    explicit TFileWriteStream(os::TFileSave save) : save_(std::move(save)) {}
    TFileWriteStream(const std::string& path, bool keepBackup) : save_(path, keepBackup) {}

    // Throws Error "Cannot write file "<full path>". <system text>".
    void Write(const void* src, std::size_t n) override { save_.Write(src, n); }
    void Commit() { save_.Commit(); }

    const std::string& FullPath() const { return save_.FullPath(); }
    os::TSaveMethod Method() const { return save_.Method(); }
    bool OutputReaderGone() const { return save_.OutputReaderGone(); }
    bool BackupKept() const { return save_.BackupKept(); }
    bool BackupMissed() const { return save_.BackupMissed(); }

  private:
    os::TFileSave save_;
};

// The full path of a file name, as the error messages show it.
std::string FullPathOf(const std::string& path);

}  // namespace ferrolist
