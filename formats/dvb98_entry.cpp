/*
 * Decides which tree nodes give DVB98 entries and what the fixed-width text fields make of each
 * node's text. Qualifies picks the nodes, EntryTextOf picks the text and field width, and
 * LinkedRecord checks a channel node's link into the table on the way. FieldFit and FitText judge
 * the kept units against U+00FF. WrittenText rebuilds what a reader of the file finds, and
 * WrittenTextIfOther compares that with the text the node shows.
 */
#include "dvb98_entry.h"

#include <algorithm>
#include <stdexcept>

#include "utf16.h"

namespace ferrolist {

// The record a channel node links to. Links always designate the current
// table (every DAT load matches the tree again): one past it is a bug of
// the program, not something a file can cause.
std::size_t LinkedRecord(const TChannelTable& table, std::int32_t link) {
    // A negative link wraps to a huge value in this cast, so its sign is tested on link itself.
    const auto record = static_cast<std::size_t>(link);
    if (link < 0 || record >= table.DtCh.size()) {
        throw std::logic_error("a channel node links past the channel table");
    }
    return record;
}

TFieldFit FieldFit(std::u16string_view text, std::size_t width) {
    TFieldFit fit;
    fit.shortened = text.size() > width;
    const std::size_t kept = std::min(width, text.size());
    // Only kept units count: with width 30, a unit above U+00FF at index 35 gives shortened but
    // not changed.
    fit.changed = std::any_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept),
                              [](char16_t unit) { return unit > dvb::kLastWholeUnit; });
    return fit;
}

TTextFit FitText(std::u16string_view text, std::size_t width) {
    TTextFit fit;
    fit.length = text.size();
    const TFieldFit field = FieldFit(text, width);
    fit.shortened = field.shortened;
    fit.changed = field.changed;
    // The character walk runs only when some kept unit is too wide; otherwise firstChanged and
    // firstChangedAt stay 0.
    if (!fit.changed) return fit;
    std::size_t position = 0;
    bool found = false;
    ForEachCharacter(text, [&](const TCharacter& c) {
        // A pair whose first unit is kept loses its second one too.
        if (!found && c.unit < width && c.value > dvb::kLastWholeUnit) {
            found = true;
            fit.firstChanged = c.value;
            fit.firstChangedAt = position;
        }
        // position advances once per character, so firstChangedAt counts characters, not units.
        ++position;
    });
    return fit;
}

bool Qualifies(const TChannelTree& tree, std::size_t flatIndex) {
    const std::int32_t first = tree.FirstChild(flatIndex);
    // A negative first child means the node has no children.
    return first < 0 || tree.Count(static_cast<std::size_t>(first)) == 0;
}

TEntryText EntryTextOf(const TChannelTree& tree, const TChannelTable& table,
                       std::size_t flatIndex) {
    const auto link = tree.Link(flatIndex);
    if (!link) return {tree.Text(flatIndex), dvb::kGroupTextSize};
    const TName& name = table.DtCh[LinkedRecord(table, *link)].Name;
    // A renamed channel node writes its new name.
    if (tree.Edited(flatIndex)) return {tree.Text(flatIndex), dvb::kNameSize};
    return {std::u16string_view(name.data(), name.size()), dvb::kNameSize};
}

std::u16string WrittenText(std::u16string_view text, std::size_t width) {
    constexpr char16_t kLowByte = 0xFF;
    std::u16string written;
    for (std::size_t i = 0; i < width && i < text.size(); ++i) {
        const auto byte = static_cast<char16_t>(text[i] & kLowByte);
        // A unit whose low byte is zero ends the text: "AĀB" (Ā is U+0100) reads back as "A".
        if (byte == 0) break;
        written += byte;
    }
    return written;
}

std::optional<std::u16string> WrittenTextIfOther(const TChannelTree& tree,
                                                 const TChannelTable& table,
                                                 std::size_t flatIndex) {
    if (!Qualifies(tree, flatIndex)) return std::nullopt;
    const auto link = tree.Link(flatIndex);
    // A negative link also lands here after the cast, so EntryTextOf never reaches LinkedRecord's
    // throw from this path.
    if (link && static_cast<std::size_t>(*link) >= table.DtCh.size()) return std::nullopt;
    const TEntryText entry = EntryTextOf(tree, table, flatIndex);
    std::u16string written = WrittenText(entry.text, entry.width);
    // The shown text is the node's text up to its first NUL.
    if (written == TextUpToNul(tree.Text(flatIndex))) return std::nullopt;
    return written;
}

}  // namespace ferrolist
