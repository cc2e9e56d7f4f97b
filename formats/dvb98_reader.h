// Reading DVB98 files: their entries decoded, for showing what a file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dvb98_layout.h"

namespace ferrolist {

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
