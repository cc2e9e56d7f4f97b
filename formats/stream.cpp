#include "stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "error.h"

namespace ferrolist {

namespace {
constexpr std::size_t kReadBufferSize = std::size_t{64} << 10;

std::string SystemText(int error) { return std::strerror(error); }

long WriteToFd(int fd, const void* src, std::size_t n) { return ::write(fd, src, n); }
}  // namespace

std::string FullPathOf(const std::string& path) {
    std::error_code ec;
    auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

bool TReadStream::Seek(std::int32_t delta) {
    const std::int64_t target = Position() + delta;
    if (target < 0) return false;
    SetPosition(target);
    return true;
}

std::size_t TMemoryReadStream::Read(void* dst, std::size_t n) {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (position_ >= size) return 0;
    const std::size_t count = std::min<std::size_t>(n, static_cast<std::size_t>(size - position_));
    std::memcpy(dst, bytes_.data() + position_, count);
    position_ += static_cast<std::int64_t>(count);
    return count;
}

void TMemoryWriteStream::Write(const void* src, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    bytes_.insert(bytes_.end(), bytes, bytes + n);
}

TFileReadStream::TFileReadStream(const std::string& path) : buffer_(kReadBufferSize) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        errno = EISDIR;
    }
    if (fd_ < 0) throw Error(msg::CannotOpen(FullPathOf(path), SystemText(errno)));
    size_ = info.st_size;
}

TFileReadStream::~TFileReadStream() {
    if (fd_ >= 0) ::close(fd_);
}

void TFileReadStream::Fill() {
    bufferStart_ = position_;
    bufferLength_ = 0;
    while (bufferLength_ < buffer_.size()) {
        const ssize_t got =
            ::pread(fd_, buffer_.data() + bufferLength_, buffer_.size() - bufferLength_,
                    static_cast<off_t>(bufferStart_ + bufferLength_));
        if (got < 0 && errno == EINTR) continue;
        // A read error counts as the end of the file: reads never fail.
        if (got <= 0) break;
        bufferLength_ += static_cast<std::size_t>(got);
    }
}

std::size_t TFileReadStream::Read(void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n && position_ < size_) {
        const bool inBuffer = position_ >= bufferStart_ &&
                              position_ < bufferStart_ + static_cast<std::int64_t>(bufferLength_);
        if (!inBuffer) {
            Fill();
            if (bufferLength_ == 0) break;
        }
        const auto offset = static_cast<std::size_t>(position_ - bufferStart_);
        const std::size_t count = std::min(n - done, bufferLength_ - offset);
        std::memcpy(out + done, buffer_.data() + offset, count);
        done += count;
        position_ += static_cast<std::int64_t>(count);
    }
    return done;
}

TAtomicFileWriteStream::TAtomicFileWriteStream(const std::string& path, WriteFunction write)
    : write_(write ? write : &WriteToFd) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = fs::absolute(path, ec).lexically_normal();
    // Replace the file a link points to, not the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    fullPath_ = target.string();

    struct stat info {};
    mode_t mode = 0666;
    if (::stat(fullPath_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw Error(msg::CannotCreate(fullPath_, SystemText(EISDIR)));
        // A file we may not write stays as it is, though its folder would
        // let the new file take its place.
        if (::access(fullPath_.c_str(), W_OK) != 0) {
            throw Error(msg::CannotCreate(fullPath_, SystemText(errno)));
        }
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    std::string pattern = fullPath_ + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        // Report why the target itself cannot be made when that is the cause.
        const int error = errno;
        throw Error(msg::CannotCreate(fullPath_, SystemText(error)));
    }
    tempPath_ = pattern;
    ::fchmod(fd_, mode);
}

TAtomicFileWriteStream::~TAtomicFileWriteStream() { Discard(); }

void TAtomicFileWriteStream::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

void TAtomicFileWriteStream::FailWrite(int error) {
    Discard();
    throw Error(msg::CannotWrite(fullPath_, SystemText(error)));
}

void TAtomicFileWriteStream::Write(const void* src, std::size_t n) {
    if (fd_ < 0) FailWrite(EBADF);
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    while (n > 0) {
        const long got = write_(fd_, bytes, n);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailWrite(errno);
        if (got == 0) FailWrite(ENOSPC);
        bytes += got;
        n -= static_cast<std::size_t>(got);
    }
}

void TAtomicFileWriteStream::Commit() {
    if (fd_ < 0) FailWrite(EBADF);
    if (::fsync(fd_) != 0) FailWrite(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) FailWrite(errno);
    if (::rename(tempPath_.c_str(), fullPath_.c_str()) != 0) {
        const int error = errno;
        Discard();
        throw Error(msg::CannotCreate(fullPath_, SystemText(error)));
    }
    committed_ = true;
    tempPath_.clear();
}

}  // namespace ferrolist
