/*
 * Implements the memory streams and a buffered file read stream. A regular file is read by
 * position through a 64 KiB buffer, which Read refills at the current position whenever that
 * position leaves it. Anything else is taken in whole at construction, which gives it a size; it
 * is then served from the buffer like bytes in memory. Any position at or past the end yields no
 * bytes.
 */
#include "stream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "error.h"

namespace ferrolist {

namespace {
constexpr std::size_t kReadBufferSize = std::size_t{64} << 10;

}  // namespace

std::string FullPathOf(const std::string& path) {
    std::error_code ec;
    auto full = std::filesystem::absolute(path, ec);
    // A path that cannot be made absolute is returned as given. Otherwise "." and ".." are removed
    // by text alone, without following links.
    return ec ? path : full.lexically_normal().string();
}

bool TReadStream::Seek(std::int32_t delta) {
    // From position 10, a delta of -20 gives -10 and is refused; a target past the end is
    // accepted.
    const std::int64_t target = Position() + delta;
    if (target < 0) return false;
    SetPosition(target);
    return true;
}

std::size_t TMemoryReadStream::Read(void* dst, std::size_t n) {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (position_ >= size) return 0;
    // With 10 bytes held, position 8 and n 5, count is 2. A position at or past the end returns 0
    // before the subtraction could go negative.
    const std::size_t count = std::min<std::size_t>(n, static_cast<std::size_t>(size - position_));
    std::memcpy(dst, bytes_.data() + position_, count);
    position_ += static_cast<std::int64_t>(count);
    return count;
}

void TMemoryWriteStream::Write(const void* src, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    bytes_.insert(bytes_.end(), bytes, bytes + n);
}

TFileReadStream::TFileReadStream(const std::string& path, os::TInputFile::TAccept accept)
    : TFileReadStream(os::TInputFile(path, accept)) {}

TFileReadStream::TFileReadStream(os::TInputFile file) : file_(std::move(file)) {
    if (file_.IsRegular()) {
        buffer_.resize(kReadBufferSize);
        size_ = file_.Size();
    } else {
        ReadWhole();
    }
}

// A stream has no size and no positions to read at: it is taken in whole,
// and then read as bytes in memory.
void TFileReadStream::ReadWhole() {
    for (;;) {
        // The buffer doubles whenever less than one read's room is left, growing from 64 KiB up to
        // a cap of kMaxStreamBytes plus one read. A stream longer than the limit therefore shows
        // itself by a read that goes past it.
        if (buffer_.size() - bufferLength_ < kReadBufferSize) {
            if (buffer_.size() > kMaxStreamBytes) {
                throw Error(msg::CannotRead(file_.FullPath(), msg::StreamTooLong(kMaxStreamBytes)));
            }
            // One read past the limit tells a stream that is too long.
            buffer_.resize(
                std::clamp(2 * buffer_.size(), kReadBufferSize, kMaxStreamBytes + kReadBufferSize));
        }
        const std::size_t got =
            file_.ReadSome(buffer_.data() + bufferLength_, buffer_.size() - bufferLength_);
        if (got == 0) break;
        bufferLength_ += got;
        if (bufferLength_ > kMaxStreamBytes) {
            throw Error(msg::CannotRead(file_.FullPath(), msg::StreamTooLong(kMaxStreamBytes)));
        }
    }
    // Trims the buffer to what was read. bufferStart_ stays 0, so Read finds every byte of the
    // stream in the buffer.
    buffer_.resize(bufferLength_);
    buffer_.shrink_to_fit();
    size_ = static_cast<std::int64_t>(bufferLength_);
}

void TFileReadStream::Fill() {
    bufferStart_ = position_;
    bufferLength_ = file_.ReadAt(bufferStart_, buffer_.data(), buffer_.size());
}

std::size_t TFileReadStream::Read(void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n && position_ < size_) {
        const bool inBuffer = position_ >= bufferStart_ &&
                              position_ < bufferStart_ + static_cast<std::int64_t>(bufferLength_);
        if (!inBuffer) {
            // A stream is all in the buffer: nothing lies outside it.
            if (!file_.IsRegular()) break;
            Fill();
            // A read that returns no bytes while the position is still below the size seen at
            // open, such as when the file has since shrunk, ends the read short instead of
            // looping.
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

}  // namespace ferrolist
