// Channel records and the channel table filled from a DAT channel file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "large_allocator.h"

namespace ferrolist {

// Names and group texts come from fixed fields of 64 UTF-16 code units.
inline constexpr std::size_t kNameUnits = 64;
using TName = std::array<char16_t, kNameUnits>;

// Identity of a channel; in a DAT record and in a TREE entry these 16 bytes
// lie in this order, little-endian.
struct TChannelIDStruct {
    std::uint16_t m_TID = 0;          // transport stream id
    std::uint16_t m_SID = 0;          // service id
    std::uint16_t m_SatPosition = 0;  // satellite position
    std::uint16_t m_LNB = 0;          // LNB number
    std::uint16_t m_NID = 0;          // network id
    std::uint16_t m_PCR = 0;          // stored only; never matched or written
    std::int32_t m_Freq = 0;          // frequency in kHz

    bool operator==(const TChannelIDStruct&) const = default;
};

// An entry of the channel table. The fields a DVB98 entry is made from come
// first, then the name, whose first units it takes too: a save that reads
// entries across a large table touches two or three cache lines of each.
struct TChannels {
    TChannelIDStruct ChID{};
    std::uint32_t SR = 0;     // symbol rate in symbols per second
    std::uint32_t Pol = 0;    // polarisation flag: any nonzero value is set
    std::uint32_t Crypt = 0;  // scrambled flag: any nonzero value is set
    std::uint16_t VideoPID = 0;
    std::uint16_t AudioPID = 0;
    std::uint16_t TTPID = 0;  // teletext
    std::uint16_t PCRPID = 0;
    std::uint16_t PMTPID = 0;
    std::uint16_t PMCPID = 0;  // never filled: always 0
    TName Name{};              // no terminator when all 64 units are used
    std::uint16_t AC3PID = 0;
    std::uint16_t Numb = 0;  // channel number
    std::uint16_t nnn = 0;   // ordinal in the file, modulo 65536: repeats from entry 65,536 on
    std::uint8_t Serv = 0;   // never filled: always 0
    std::array<std::uint8_t, 64> Prov{};  // provider field, kept as read

    bool operator==(const TChannels&) const = default;
};

// The channel table: entries in DAT file order and their signed 32-bit count.
struct TChannelTable {
    TLargeVector<TChannels> DtCh;
    std::int32_t Cnt = 0;
};

// A 64-unit text up to, not including, its first NUL unit.
std::u16string_view TextUpToNul(std::u16string_view text);

// The row text of an entry: its Name up to the first NUL unit.
std::u16string_view RowText(const TChannels& entry);

inline std::u16string ToText(const TName& name) { return {name.begin(), name.end()}; }

}  // namespace ferrolist
