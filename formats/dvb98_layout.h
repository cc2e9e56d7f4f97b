// The layout of a DVB98 channel list: 64-byte entries, no header, 16-bit
// numbers stored high byte first, text as the low byte of each UTF-16 unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ferrolist {

namespace dvb {
inline constexpr std::size_t kEntrySize = 64;
using TEntry = std::array<std::uint8_t, kEntrySize>;

// The entry marker "DVSO" as little-endian UTF-16 units; never byte-swapped.
inline constexpr std::array<std::uint8_t, 8> kMarker = {0x44, 0x00, 0x56, 0x00,
                                                        0x53, 0x00, 0x4F, 0x00};
inline constexpr std::size_t kChannelMarkerSize = 4;

// Channel entry.
inline constexpr std::size_t kSID = 4;
inline constexpr std::size_t kPMTPID = 6;
inline constexpr std::size_t kFreq = 8;  // kHz / 1000: MHz
inline constexpr std::size_t kSR = 10;   // symbols per second / 1000
inline constexpr std::size_t kPol = 14;
inline constexpr std::size_t kLNB = 15;
inline constexpr std::size_t kVideoPID = 16;
inline constexpr std::size_t kAudioPID = 18;
inline constexpr std::size_t kPCRPID = 20;
inline constexpr std::size_t kFree = 22;  // 01 when not scrambled
inline constexpr std::size_t kPMCPID = 24;
inline constexpr std::size_t kOne = 26;  // always 00 01
inline constexpr std::size_t kTTPID = 28;
inline constexpr std::size_t kTID = 30;
inline constexpr std::size_t kName = 32;
inline constexpr std::size_t kNameSize = 30;
inline constexpr std::size_t kNID = 62;

// Group entry.
inline constexpr std::size_t kGroupText = 32;
inline constexpr std::size_t kGroupTextSize = 32;

// The highest UTF-16 unit that a text byte holds whole.
inline constexpr char16_t kLastWholeUnit = 0x00FF;
}  // namespace dvb

// The value with its two bytes exchanged.
constexpr std::uint16_t SwapBytes(std::uint16_t value) {
    return static_cast<std::uint16_t>((value % 256) * 256 + value / 256);
}

}  // namespace ferrolist
