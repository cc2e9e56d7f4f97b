// How one fuzz input is taken apart into the files and choices a target
// works on, and how the seed generator puts such an input together. Any
// bytes give a valid split: lengths and counts are clamped to what the
// input still holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "channels.h"

namespace ferrolist::fuzz {

using Bytes = std::vector<std::uint8_t>;

// Reads an input front to back; past its end every value is zero.
class TInputCursor {
  public:
    TInputCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t U8();
    std::uint16_t U16();  // little-endian
    std::uint32_t U32();  // little-endian
    // Up to n bytes, fewer where the input ends.
    Bytes Take(std::size_t n);
    Bytes Rest();
    std::size_t Left() const { return size_ - at_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The TREE reader target: a small channel table, a second table for
// relinking, then the TREE file.
//
//   byte 0                 channel count n, taken modulo kMaxChannels + 1
//   n x 16 bytes           identities, in the layout of TChannelIDStruct
//   2 bytes                keep mask: channel i stays in the relink table
//                          when bit i is set; the relink table takes the
//                          kept channels in reverse order
//   the rest               the TREE file
struct TTreeInput {
    static constexpr std::size_t kMaxChannels = 16;
    std::vector<TChannelIDStruct> channels;
    std::uint16_t keepMask = 0;
    Bytes tree;

    static TTreeInput Parse(const std::uint8_t* data, std::size_t size);
    Bytes Encode() const;
};

// The tables a TREE input stands for: channel i is named "C<i>".
TChannelTable FirstTable(const TTreeInput& input);
TChannelTable RelinkTable(const TTreeInput& input);

// The conversion target: a DAT file, a TREE file and a selection.
//
//   4 bytes    DAT length d (clamped to the bytes left)
//   d bytes    the DAT file
//   4 bytes    TREE length t (clamped to the bytes left)
//   t bytes    the TREE file
//   the rest   the selection: node k is selected when bit k mod (8 x size)
//              of these bytes is set; no bytes at all select every node
struct TConversionInput {
    Bytes dat;
    Bytes tree;
    Bytes selection;

    static TConversionInput Parse(const std::uint8_t* data, std::size_t size);
    Bytes Encode() const;
    std::vector<bool> Selected(std::size_t nodes) const;
};

}  // namespace ferrolist::fuzz
