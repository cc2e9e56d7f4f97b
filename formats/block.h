// One block read from a stream, and the fields taken out of it.
//
// A read may deliver fewer bytes than asked for. Bytes that were not
// delivered are zero in the block; a field taken with TakeInto() changes only
// in the bytes the file delivered and keeps the rest of its old value.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "channels.h"
#include "stream.h"

namespace ferrolist {

// Asks a block to look at the stream's own bytes where it can, instead of
// copying them; see TBlock.
struct TBorrow {};

template <std::size_t N>
class TBlock {
  public:
    // Only the bytes the stream did not deliver are cleared.
    explicit TBlock(TReadStream& stream) {
        data_ = bytes_.data();
        Copy(stream);
    }
    // Looks at the bytes where the stream holds them, when it holds all N in
    // one piece; such a block is valid only until the stream's next read.
    TBlock(TReadStream& stream, TBorrow) {
        data_ = stream.View(N);
        if (data_ != nullptr) {
            delivered_ = N;
            return;
        }
        data_ = bytes_.data();
        Copy(stream);
    }
    // Looks at bytes read already, of which delivered came (the rest of the
    // N must be zero).
    TBlock(const std::uint8_t* data, std::size_t delivered, TBorrow)
        : data_(data), delivered_(std::min(delivered, N)) {}
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;

    std::size_t Delivered() const { return delivered_; }
    bool Complete() const { return delivered_ == N; }
    const std::uint8_t* Data() const { return data_; }

    // The little-endian integer at offset; undelivered bytes count as zero.
    template <class T>
    T Get(std::size_t offset) const {
        static_assert(std::is_integral_v<T>);
        static_assert(sizeof(T) <= N);
        using U = std::make_unsigned_t<T>;
        U value = 0;
        for (std::size_t k = 0; k < sizeof(T); ++k) {
            value = static_cast<U>(value | (U{data_[offset + k]} << (8 * k)));
        }
        return static_cast<T>(value);
    }

    // Replaces the bytes of a little-endian integer field that the file
    // delivered, from its low byte up.
    template <class T>
    void TakeInto(T& field, std::size_t offset) const {
        static_assert(std::is_integral_v<T>);
        if (offset + sizeof(T) <= delivered_) {  // the whole field came
            field = Get<T>(offset);
            return;
        }
        using U = std::make_unsigned_t<T>;
        U value = static_cast<U>(field);
        for (std::size_t k = 0; k < sizeof(T) && offset + k < delivered_; ++k) {
            const U mask = static_cast<U>(U{0xFF} << (8 * k));
            value =
                static_cast<U>((value & static_cast<U>(~mask)) | (U{data_[offset + k]} << (8 * k)));
        }
        field = static_cast<T>(value);
    }

    // A 64-unit UTF-16LE text field; a unit of which only the low byte came
    // keeps its old high byte.
    void TakeInto(TName& text, std::size_t offset) const {
        if (offset + 2 * text.size() <= delivered_) {  // every unit came whole
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(text.data(), data_ + offset, 2 * text.size());
                return;
            }
            for (std::size_t u = 0; u < text.size(); ++u) {
                text[u] =
                    static_cast<char16_t>(data_[offset + 2 * u] | data_[offset + 2 * u + 1] << 8);
            }
            return;
        }
        for (std::size_t u = 0; u < text.size(); ++u) {
            std::uint16_t unit = text[u];
            TakeInto(unit, offset + 2 * u);
            text[u] = static_cast<char16_t>(unit);
        }
    }

    template <std::size_t M>
    void TakeInto(std::array<std::uint8_t, M>& bytes, std::size_t offset) const {
        if (offset + M <= delivered_) {
            std::copy_n(data_ + offset, M, bytes.begin());
            return;
        }
        for (std::size_t k = 0; k < M && offset + k < delivered_; ++k) bytes[k] = data_[offset + k];
    }

    // A 64-unit text, whole; undelivered units are zero.
    TName Text(std::size_t offset) const {
        TName text{};
        for (std::size_t u = 0; u < text.size(); ++u) {
            text[u] = static_cast<char16_t>(Get<std::uint16_t>(offset + 2 * u));
        }
        return text;
    }

  private:
    void Copy(TReadStream& stream) {
        delivered_ = std::min(stream.Read(bytes_.data(), N), N);
        std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(delivered_), bytes_.end(), 0);
    }

    std::array<std::uint8_t, N> bytes_;   // a copy, cleared past what was delivered
    const std::uint8_t* data_ = nullptr;  // bytes_ or the stream's own bytes
    std::size_t delivered_ = 0;
};

}  // namespace ferrolist
