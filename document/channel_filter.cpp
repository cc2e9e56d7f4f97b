/*
 * Answers the window's filters from a channel entry's plain fields, and gathers the facts those
 * filters offer choices from: each satellite position the table holds, and which table entries no
 * tree node links to.
 */
#include "channel_filter.h"

#include <algorithm>
#include <cstddef>

namespace ferrolist {

namespace {
constexpr int kBitsPerByte = 8;
constexpr std::size_t kUnitBytes = 2;
}  // namespace

std::u16string ProviderText(const TChannels& c) {
    std::u16string text;
    // Two bytes make one unit, low byte first, so bytes 0x41 0x00 give 'A'; a lone last byte of an
    // odd-sized field is left out.
    for (std::size_t at = 0; at + 1 < c.Prov.size(); at += kUnitBytes) {
        const auto unit = static_cast<char16_t>(c.Prov[at] | c.Prov[at + 1] << kBitsPerByte);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

bool TFieldFilter::Passes(const TChannels& c) const {
    // Free passes only unscrambled entries and Scrambled only scrambled ones.
    if (access != TAccess::Any && IsScrambled(c) != (access == TAccess::Scrambled)) return false;
    if (kind != TKind::Any && IsRadio(c) != (kind == TKind::Radio)) return false;
    if (satPosition && c.ChID.m_SatPosition != *satPosition) return false;
    if (polarisation != TPolarisation::Any &&
        IsHorizontal(c) != (polarisation == TPolarisation::Horizontal))
        return false;
    return true;
}

std::vector<std::uint16_t> SatellitePositions(const TChannelTable& table) {
    // One flag for each of the 65536 possible positions, so the scan gives each position once and
    // in increasing order without sorting.
    std::vector<bool> seen(std::size_t{UINT16_MAX} + 1, false);
    for (const TChannels& c : table.DtCh) seen[c.ChID.m_SatPosition] = true;
    std::vector<std::uint16_t> positions;
    for (std::size_t p = 0; p < seen.size(); ++p)
        if (seen[p]) positions.push_back(static_cast<std::uint16_t>(p));
    return positions;
}

std::vector<bool> EntriesInNoGroup(const TChannelTree& tree, const TChannelTable& table) {
    std::vector<bool> none(table.DtCh.size(), true);
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        const auto link = tree.Link(k);
        // A link that is negative or past the table marks nothing.
        if (link && *link >= 0 && static_cast<std::size_t>(*link) < none.size())
            none[static_cast<std::size_t>(*link)] = false;
    }
    return none;
}

}  // namespace ferrolist
