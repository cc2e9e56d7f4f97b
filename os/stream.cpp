/*
 * Implements the memory streams, the file read stream and the full path that messages show. A
 * TFileReadStream over a regular file reads through a 256 KiB window, which Fill reloads from the
 * current position whenever a read or view falls outside it. Over any other file, the constructor
 * reads every byte into 1 MiB chunks, and Read and View then serve them by position alone.
 * SetPosition may go anywhere at or after zero, and reads stop at the size.
 */
#include "stream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "error.h"

namespace ferrolist {

namespace {
constexpr std::size_t kReadBufferSize = std::size_t{256} << 10;

}  // namespace

std::string FullPathOf(const std::string& path) {
    std::error_code ec;
    try {
        auto full = std::filesystem::absolute(os::PathOf(path), ec);
        // When absolute fails, ec is set and the path comes back as given; lexically_normal drops
        // "." and ".." parts without touching the disk.
        return ec ? path : os::Utf8Of(full.lexically_normal());
    } catch (const std::filesystem::filesystem_error&) {
        return path;  // not UTF-8, where a path must be (Windows)
    }
}

bool TReadStream::Seek(std::int32_t delta) {
    // The sum is in 64 bits: a delta of -5 at position 3 gives -2, which is refused.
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

const std::uint8_t* TMemoryReadStream::View(std::size_t n) {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // The check position_ > size comes first, so that size - position_ is never negative when it
    // is cast to unsigned.
    if (position_ > size || static_cast<std::size_t>(size - position_) < n) return nullptr;
    const std::uint8_t* at = bytes_.data() + position_;
    position_ += static_cast<std::int64_t>(n);
    return at;
}

void TMemoryWriteStream::Write(const void* src, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    bytes_.insert(bytes_.end(), bytes, bytes + n);
}

TFileReadStream::TFileReadStream(const std::string& path, os::TInputFile::TAccept accept)
    : TFileReadStream(os::TInputFile(path, accept)) {}

TFileReadStream::TFileReadStream(os::TInputFile file, std::size_t maxStreamBytes)
    : file_(std::move(file)) {
    // size_ is taken once, so bytes the file gains later are never read.
    if (file_.IsRegular()) {
        buffer_.resize(kReadBufferSize);
        size_ = file_.Size();
    } else {
        ReadWhole(maxStreamBytes);
    }
}

// A stream has no size and no positions to read at: it is taken in whole,
// and then read as bytes in memory.
void TFileReadStream::ReadWhole(std::size_t maxBytes) {
    std::size_t held = 0;
    for (;;) {
        const std::size_t used = held & (kChunkSize - 1);
        // A new chunk is added only when the last one is full, or when there is none yet: at held
        // 2 MiB with two chunks, a third is added.
        if (used == 0 && held / kChunkSize == chunks_.size()) {
            chunks_.emplace_back(new std::uint8_t[kChunkSize]);
        }
        const std::size_t got = file_.ReadSome(chunks_.back().get() + used, kChunkSize - used);
        if (got == 0) break;
        held += got;
        // One byte past the limit tells a stream that is too long.
        if (held > maxBytes) {
            throw Error(msg::CannotRead(file_.FullPath(), msg::StreamTooLong(maxBytes)));
        }
    }
    size_ = static_cast<std::int64_t>(held);
}

std::size_t TFileReadStream::ReadHeld(std::uint8_t* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n && position_ < size_) {
        const auto at = static_cast<std::size_t>(position_);
        // Chunk k holds the bytes from k * kChunkSize on. At position 1,048,580, the shift gives
        // chunk 1 and the mask gives offset 4.
        const std::size_t offset = at & (kChunkSize - 1);
        // Each copy stops at the end of the request, the chunk or the stream, whichever comes
        // first.
        const std::size_t count =
            std::min({n - done, kChunkSize - offset, static_cast<std::size_t>(size_ - position_)});
        std::memcpy(out + done, chunks_[at >> kChunkShift].get() + offset, count);
        done += count;
        position_ += static_cast<std::int64_t>(count);
    }
    return done;
}

const std::uint8_t* TFileReadStream::Advance(const std::uint8_t* at, std::size_t n) {
    position_ += static_cast<std::int64_t>(n);
    return at;
}

const std::uint8_t* TFileReadStream::View(std::size_t n) {
    // When fewer than n bytes follow, it returns nullptr with the position unchanged.
    if (position_ > size_ || static_cast<std::size_t>(size_ - position_) < n) return nullptr;
    if (!file_.IsRegular()) {
        const auto at = static_cast<std::size_t>(position_);
        const std::size_t offset = at & (kChunkSize - 1);
        if (kChunkSize - offset < n) return nullptr;  // it spans two chunks
        return Advance(chunks_[at >> kChunkShift].get() + offset, n);
    }
    if (n > buffer_.size()) return nullptr;
    const auto held = [&] {
        return position_ >= bufferStart_ &&
               position_ + static_cast<std::int64_t>(n) <=
                   bufferStart_ + static_cast<std::int64_t>(bufferLength_);
    };
    if (!held()) Fill();  // a read that comes up short leaves it to Read
    // After a refill from position_, the window still falls short only when ReadAt returned fewer
    // bytes than size_ promised.
    if (!held()) return nullptr;
    return Advance(buffer_.data() + (position_ - bufferStart_), n);
}

void TFileReadStream::Fill() {
    // The window always starts at the current position, so a refill is one ReadAt of up to 256
    // KiB.
    bufferStart_ = position_;
    bufferLength_ = file_.ReadAt(bufferStart_, buffer_.data(), buffer_.size());
}

std::size_t TFileReadStream::Read(void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    // A non-regular file was read whole by the constructor, so its bytes come from the chunks.
    if (!file_.IsRegular()) return ReadHeld(out, n);
    std::size_t done = 0;
    while (done < n && position_ < size_) {
        const bool inBuffer = position_ >= bufferStart_ &&
                              position_ < bufferStart_ + static_cast<std::int64_t>(bufferLength_);
        if (!inBuffer) {
            Fill();
            // A refill of no bytes means the file now ends before size_, so the read ends short.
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
