// Channel tables and their entries made in memory, without a DAT file, for
// tests, fuzz inputs and benchmarks. Header-only, so that the fuzz build's
// instrumented format core can use it without the builders' library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "builders.h"
#include "channels.h"

namespace ferrolist::testing {

// The entries in this order, each numbered with its ordinal as a load
// numbers them.
inline TChannelTable TableOf(std::vector<TChannels> entries) {
    TChannelTable table;
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].nnn = static_cast<std::uint16_t>(i);
    table.Cnt = static_cast<std::int32_t>(entries.size());
    table.DtCh.assign(entries.begin(), entries.end());
    return table;
}

// An entry with the identity TID 1107, LNB 1, NID 1 and the given service,
// frequency and satellite position; every other field is zero.
inline TChannels ChannelOf(std::uint16_t sid, std::int32_t freq, std::u16string_view name,
                           std::uint16_t satPos = 192) {
    TChannels c;
    c.ChID = {1107, sid, satPos, 1, 1, 0, freq};
    std::copy_n(name.begin(), std::min(name.size(), c.Name.size()), c.Name.begin());
    return c;
}

// A reference to the entry by its full identity (the PCR place left 0).
inline TreeRef FullRefOf(const TChannels& c) {
    TreeRef r;
    r.tid = c.ChID.m_TID;
    r.sid = c.ChID.m_SID;
    r.satPos = c.ChID.m_SatPosition;
    r.lnb = c.ChID.m_LNB;
    r.nid = c.ChID.m_NID;
    r.freq = c.ChID.m_Freq;
    return r;
}

}  // namespace ferrolist::testing
