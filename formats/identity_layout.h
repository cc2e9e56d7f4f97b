// A channel's identity as a DAT record and a full TREE reference hold it:
// the fields of TChannelIDStruct in order, 16 bytes without gaps,
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "block.h"
#include "channels.h"

namespace ferrolist {

namespace identity {
inline constexpr std::size_t kTID = 0;
inline constexpr std::size_t kSID = 2;
inline constexpr std::size_t kSatPosition = 4;
inline constexpr std::size_t kLNB = 6;
inline constexpr std::size_t kNID = 8;
inline constexpr std::size_t kPCR = 10;
inline constexpr std::size_t kFreq = 12;  // Int32
inline constexpr std::size_t kSize = 16;
}  // namespace identity

// Each field begins where the one before it ends.
static_assert(identity::kSID == identity::kTID + sizeof(TChannelIDStruct::m_TID));
static_assert(identity::kSatPosition == identity::kSID + sizeof(TChannelIDStruct::m_SID));
static_assert(identity::kLNB == identity::kSatPosition + sizeof(TChannelIDStruct::m_SatPosition));
static_assert(identity::kNID == identity::kLNB + sizeof(TChannelIDStruct::m_LNB));
static_assert(identity::kPCR == identity::kNID + sizeof(TChannelIDStruct::m_NID));
static_assert(identity::kFreq == identity::kPCR + sizeof(TChannelIDStruct::m_PCR));
static_assert(identity::kSize == identity::kFreq + sizeof(TChannelIDStruct::m_Freq));

// Reads the identity that begins at base in block into id. A field the block
// holds only in part takes the bytes it holds and keeps the others.
template <std::size_t N>
void TakeIdentity(const TBlock<N>& block, std::size_t base, TChannelIDStruct& id) {
    static_assert(identity::kSize <= N);
    block.TakeInto(id.m_TID, base + identity::kTID);
    block.TakeInto(id.m_SID, base + identity::kSID);
    block.TakeInto(id.m_SatPosition, base + identity::kSatPosition);
    block.TakeInto(id.m_LNB, base + identity::kLNB);
    block.TakeInto(id.m_NID, base + identity::kNID);
    block.TakeInto(id.m_PCR, base + identity::kPCR);
    block.TakeInto(id.m_Freq, base + identity::kFreq);
}

// A little-endian field: value's bytes from the lowest up.
template <class T>
void PutLittleEndian(std::uint8_t* at, T value) {
    static_assert(std::is_integral_v<T>);
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t k = 0; k < sizeof(T); ++k) at[k] = static_cast<std::uint8_t>(bits >> (8 * k));
}

// Writes id into the identity::kSize bytes at base, as TakeIdentity reads it.
inline void PutIdentity(std::uint8_t* base, const TChannelIDStruct& id) {
    PutLittleEndian(base + identity::kTID, id.m_TID);
    PutLittleEndian(base + identity::kSID, id.m_SID);
    PutLittleEndian(base + identity::kSatPosition, id.m_SatPosition);
    PutLittleEndian(base + identity::kLNB, id.m_LNB);
    PutLittleEndian(base + identity::kNID, id.m_NID);
    PutLittleEndian(base + identity::kPCR, id.m_PCR);
    PutLittleEndian(base + identity::kFreq, id.m_Freq);
}

}  // namespace ferrolist
