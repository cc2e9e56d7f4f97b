// Byte streams the readers and the writer work on.
//
// Reading never fails: a read delivers what the stream still holds from the
// current position (fewer bytes at the end, none past it) and the caller
// decides what the missing bytes mean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A buffered read stream over a local file, opened for reading.
class TFileReadStream final : public TReadStream {
  public:
    // Throws Error "Cannot open file "<full path>". <system text>".
    explicit TFileReadStream(const std::string& path);
    ~TFileReadStream() override;
    TFileReadStream(const TFileReadStream&) = delete;
    TFileReadStream& operator=(const TFileReadStream&) = delete;

    std::size_t Read(void* dst, std::size_t n) override;
    std::int64_t Position() const override { return position_; }
    void SetPosition(std::int64_t position) override { position_ = position; }
    std::int64_t Size() const override { return size_; }

  private:
    void Fill();

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t bufferLength_ = 0;
};

// Writes a new file in full before it takes the target's place: bytes go to a
// temporary file beside the target, and Commit() renames it over the target
// only when every write and the final flush succeeded. Until then, and on any
// failure, an existing target keeps its old contents.
class TAtomicFileWriteStream final : public TWriteStream {
  public:
    // How bytes reach the file descriptor; tests put a failing one in.
    using WriteFunction = long (*)(int fd, const void* src, std::size_t n);

    // Throws Error "Cannot create file "<full path>". <system text>".
    explicit TAtomicFileWriteStream(const std::string& path, WriteFunction write = nullptr);
    // Removes the temporary file unless Commit() succeeded.
    ~TAtomicFileWriteStream() override;
    TAtomicFileWriteStream(const TAtomicFileWriteStream&) = delete;
    TAtomicFileWriteStream& operator=(const TAtomicFileWriteStream&) = delete;

    // Throws Error "Cannot write file "<full path>". <system text>".
    void Write(const void* src, std::size_t n) override;
    void Commit();

    const std::string& FullPath() const { return fullPath_; }

  private:
    [[noreturn]] void FailWrite(int error);
    void Discard();

    std::string fullPath_;  // the target, after following a symbolic link
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
    WriteFunction write_;
};

// The full path of a file name, as the error messages show it.
std::string FullPathOf(const std::string& path);

}  // namespace ferrolist
