// What the window's filters ask of a channel's entry, and the facts of the
// table and the tree they offer choices from. Matching text is the window's
// part; these are the plain fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "channels.h"

namespace ferrolist {

// A channel without a video PID is a radio channel.
inline bool IsRadio(const TChannels& c) { return c.VideoPID == 0; }
inline bool IsScrambled(const TChannels& c) { return c.Crypt != 0; }
// The polarisation flag set: horizontal.
inline bool IsHorizontal(const TChannels& c) { return c.Pol != 0; }

// The provider field as UTF-16 units, low byte first, up to the first NUL
// unit.
std::u16string ProviderText(const TChannels& c);

// Each filter lets every channel through while it is Any.
struct TFieldFilter {
    enum class TAccess : std::uint8_t { Any, Free, Scrambled };
    enum class TKind : std::uint8_t { Any, Tv, Radio };
    enum class TPolarisation : std::uint8_t { Any, Horizontal, Vertical };

    TAccess access = TAccess::Any;
    TKind kind = TKind::Any;
    std::optional<std::uint16_t> satPosition;
    TPolarisation polarisation = TPolarisation::Any;

    bool Active() const {
        return access != TAccess::Any || kind != TKind::Any || satPosition.has_value() ||
               polarisation != TPolarisation::Any;
    }
    bool Passes(const TChannels& c) const;
    bool operator==(const TFieldFilter&) const = default;
};

// The satellite positions the table's entries hold, each once, in
// increasing order.
std::vector<std::uint16_t> SatellitePositions(const TChannelTable& table);

// By table entry: no channel node of the tree links to it, so that no
// selection of the tree writes it.
std::vector<bool> EntriesInNoGroup(const TChannelTree& tree, const TChannelTable& table);

}  // namespace ferrolist
