// The DVB98 channel list: 64-byte entries, no header, 16-bit numbers stored
// high byte first, text as the low byte of each UTF-16 unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "stream.h"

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

// What a DVB98 text field of width bytes makes of a text: it keeps the first
// width units, each as its low byte.
struct TTextFit {
    std::size_t length = 0;  // the text's length in units
    bool shortened = false;  // longer than the field
    // The first kept character that loses something: its code point (or a
    // surrogate unit without its partner) and how many characters come
    // before it.
    bool changed = false;
    char32_t firstChanged = 0;
    std::size_t firstChangedAt = 0;
};
// text is what the window shows: up to its first NUL.
TTextFit FitText(std::u16string_view text, std::size_t width);

// The two facts of FitText that the status line counts, in one plain pass:
// a kept character loses something exactly where a kept unit lies above
// U+00FF (the first unit of a pair always does).
struct TFieldFit {
    bool shortened = false;
    bool changed = false;
};
TFieldFit FieldFit(std::u16string_view text, std::size_t width);

// The value with its two bytes exchanged.
constexpr std::uint16_t SwapBytes(std::uint16_t value) {
    return static_cast<std::uint16_t>((value % 256) * 256 + value / 256);
}

dvb::TEntry EncodeChannelEntry(const TChannels& channel);
dvb::TEntry EncodeGroupEntry(std::u16string_view text);

// Whether the node at flatIndex gives an entry when selected: it has no
// children, or its first child has none.
bool Qualifies(const TChannelTree& tree, std::size_t flatIndex);

// The text a node's entry is made from, whole (NUL units and what follows
// them included), and the width of the entry's text field: a channel node's
// linked entry name (its label, once the user renamed it), or a group's (or
// the title's) own text.
struct TEntryText {
    std::u16string_view text;
    std::size_t width = 0;
};
TEntryText EntryTextOf(const TChannelTree& tree, const TChannelTable& table, std::size_t flatIndex);

// What a reader of the entry finds in a text field of width bytes filled from
// text: the low byte of each of its first width units, up to the first zero
// byte.
std::u16string WrittenText(std::u16string_view text, std::size_t width);

// The entries a selection gives, and the names their fixed widths alter.
struct TWriteSummary {
    std::uint64_t groups = 0, channels = 0;  // entries of each kind
    std::uint64_t shortened = 0;             // names longer than their entry keeps
    std::uint64_t changed = 0;               // names with characters above U+00FF

    std::uint64_t Entries() const { return groups + channels; }
    std::uint64_t Bytes() const { return Entries() * dvb::kEntrySize; }
};

// Writes the entries of the selected qualifying nodes in display order.
// selected[k] tells whether the node at flat index k is selected. A renamed
// channel node's entry holds its label in place of its channel's name. Reads
// the tree, the table and the selection; changes none of them.
void WriteDvb98(const TChannelTree& tree, const TChannelTable& table,
                const std::vector<bool>& selected, TWriteStream& out);

// Writes the selection to a file, replacing it only once the whole file is
// written (see os::TFileSave).
void SaveDvb98File(const std::string& path, const TChannelTree& tree, const TChannelTable& table,
                   const std::vector<bool>& selected);

// A decoded entry, for showing what a file holds.
struct TDvbEntry {
    bool isGroup = false;
    bool validMarker = false;
    std::string text;  // the group text or channel name, bytes up to the first zero
    std::uint16_t sid = 0, pmtPID = 0, freqMHz = 0, srKsps = 0;
    bool pol = false, scrambled = false;
    std::uint8_t lnb = 0;
    std::uint16_t videoPID = 0, audioPID = 0, pcrPID = 0, pmcPID = 0, ttPID = 0, tid = 0, nid = 0;
};

// Decodes whole entries; trailingBytes reports what is left over.
std::vector<TDvbEntry> DecodeDvb98(const std::vector<std::uint8_t>& bytes,
                                   std::size_t* trailingBytes);
// Decodes a regular file's whole entries. Throws Error when the file cannot
// be opened or read (see TFileReadStream).
std::vector<TDvbEntry> ReadDvb98File(const std::string& path, std::size_t* trailingBytes);

}  // namespace ferrolist
