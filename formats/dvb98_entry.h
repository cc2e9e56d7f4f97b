// Which nodes give a DVB98 entry, the text each entry is made from, and
// what the entry's fixed width does to that text: the rule that the writer,
// the status line and the window's marks of altered names all follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "channel_tree.h"
#include "channels.h"
#include "dvb98_layout.h"

namespace ferrolist {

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

// What an entry's field of width does to text, the text as the window shows
// it (up to its first NUL): FieldFit of that, in one pass over the units the
// field keeps, since the writer asks it of every entry it makes. A kept unit
// lies above U+00FF exactly where the kept units' bits together do.
inline TFieldFit EntryFit(std::u16string_view text, std::size_t width) {
    const std::size_t limit = width < text.size() ? width : text.size();
    std::size_t shown = 0;
    char16_t bits = 0;
    for (; shown < limit && text[shown] != 0; ++shown) bits |= text[shown];
    TFieldFit fit;
    fit.shortened = shown == width && width < text.size() && text[width] != 0;
    fit.changed = bits > dvb::kLastWholeUnit;
    return fit;
}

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
// The record a channel node's link designates. Throws std::logic_error for a
// link past the table: every DAT load matches the tree again, so that is a
// bug of the program, not something a file can cause.
std::size_t LinkedRecord(const TChannelTable& table, std::int32_t link);

TEntryText EntryTextOf(const TChannelTree& tree, const TChannelTable& table, std::size_t flatIndex);

// What a reader of the entry finds in a text field of width bytes filled from
// text: the low byte of each of its first width units, up to the first zero
// byte.
std::u16string WrittenText(std::u16string_view text, std::size_t width);

// The text a reader finds in the entry of the node at flatIndex, when it is
// not the text the node shows (longer than the entry keeps, or characters
// above U+00FF). Nothing for a node that gives no entry, or whose link is
// past the table.
std::optional<std::u16string> WrittenTextIfOther(const TChannelTree& tree,
                                                 const TChannelTable& table, std::size_t flatIndex);

// The entries a selection gives, and the names their fixed widths alter.
struct TWriteSummary {
    std::uint64_t groups = 0, channels = 0;  // entries of each kind
    std::uint64_t shortened = 0;             // names longer than their entry keeps
    std::uint64_t changed = 0;               // names with characters above U+00FF
    bool backupKept = false;                 // a save's previous file kept as "<path>~"

    // Counts one entry: a channel entry or a group entry, and what its
    // field does to its text. Every count of what Save writes adds its
    // entries here.
    void Add(bool channelEntry, const TFieldFit& fit) {
        ++(channelEntry ? channels : groups);
        shortened += fit.shortened;
        changed += fit.changed;
    }

    std::uint64_t Entries() const { return groups + channels; }
    std::uint64_t Bytes() const { return Entries() * dvb::kEntrySize; }
    bool operator==(const TWriteSummary&) const = default;
};

}  // namespace ferrolist
