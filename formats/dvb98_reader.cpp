/*
 * Reads a DVB98 file back into decoded entries. ReadDvb98File gathers the whole file in memory,
 * and DecodeDvb98 cuts it into 64-byte entries, tells group entries from channel entries and takes
 * 16-bit fields high byte first and text up to its first zero byte.
 */
#include "dvb98_reader.h"

#include <cstring>
#include <utility>

#include "stream.h"

namespace ferrolist {

namespace {

std::uint16_t GetBE(const std::uint8_t* entry, std::size_t offset) {
    // Bytes 0x12 0x34 give 0x1234.
    return static_cast<std::uint16_t>(entry[offset] << 8 | entry[offset + 1]);
}

std::string TextOf(const std::uint8_t* bytes, std::size_t width) {
    std::size_t n = 0;
    while (n < width && bytes[n] != 0) ++n;
    // Each byte becomes one char as it stands; no conversion from the low-byte text is made.
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace

std::vector<TDvbEntry> DecodeDvb98(const std::vector<std::uint8_t>& bytes,
                                   std::size_t* trailingBytes) {
    std::vector<TDvbEntry> entries;
    // A partial last entry is not decoded: 130 bytes give 2 entries and 2 trailing bytes.
    const std::size_t count = bytes.size() / dvb::kEntrySize;
    entries.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint8_t* e = bytes.data() + n * dvb::kEntrySize;
        TDvbEntry d;
        // Only the 4-byte channel marker is checked here.
        d.validMarker = std::memcmp(e, dvb::kMarker.data(), dvb::kChannelMarkerSize) == 0;
        // A channel entry may begin with the whole marker too (SID 0x5300,
        // PMT PID 0x4F00), but its bytes 26-27 always hold 00 01.
        d.isGroup = std::memcmp(e, dvb::kMarker.data(), dvb::kMarker.size()) == 0 &&
                    GetBE(e, dvb::kOne) == 0;
        if (d.isGroup) {
            d.text = TextOf(e + dvb::kGroupText, dvb::kGroupTextSize);
        } else {
            d.text = TextOf(e + dvb::kName, dvb::kNameSize);
            d.sid = GetBE(e, dvb::kSID);
            d.pmtPID = GetBE(e, dvb::kPMTPID);
            d.freqMHz = GetBE(e, dvb::kFreq);
            d.srKsps = GetBE(e, dvb::kSR);
            // Any nonzero byte counts as set.
            d.pol = e[dvb::kPol] != 0;
            d.lnb = e[dvb::kLNB];
            d.videoPID = GetBE(e, dvb::kVideoPID);
            d.audioPID = GetBE(e, dvb::kAudioPID);
            d.pcrPID = GetBE(e, dvb::kPCRPID);
            // A zero free byte means scrambled, the reverse of what the writer stores from Crypt.
            d.scrambled = e[dvb::kFree] == 0;
            d.pmcPID = GetBE(e, dvb::kPMCPID);
            d.ttPID = GetBE(e, dvb::kTTPID);
            d.tid = GetBE(e, dvb::kTID);
            d.nid = GetBE(e, dvb::kNID);
        }
        entries.push_back(std::move(d));
    }
    // trailingBytes may be null when the caller does not want the count.
    if (trailingBytes) *trailingBytes = bytes.size() % dvb::kEntrySize;
    return entries;
}

std::vector<TDvbEntry> ReadDvb98File(const std::string& path, std::size_t* trailingBytes) {
    constexpr std::size_t kPieceBytes = std::size_t{4096} * dvb::kEntrySize;
    TFileReadStream file(path, os::TInputFile::TAccept::RegularOnly);
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> piece(kPieceBytes);
    // The loop ends when Read returns 0.
    while (const std::size_t got = file.Read(piece.data(), piece.size()))
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    return DecodeDvb98(bytes, trailingBytes);
}

}  // namespace ferrolist
