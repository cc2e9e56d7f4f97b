#include "dvb98.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "utf16.h"

namespace ferrolist {

namespace {

static_assert(dvb::kNID + 2 == dvb::kEntrySize);
static_assert(dvb::kName + dvb::kNameSize == dvb::kNID);
static_assert(dvb::kGroupText + dvb::kGroupTextSize == dvb::kEntrySize);

// A 16-bit number, high byte first: SwapBytes of the value, stored little-endian.
void PutBE(std::uint8_t* entry, std::size_t offset, std::uint16_t value) {
    const std::uint16_t swapped = SwapBytes(value);
    entry[offset] = static_cast<std::uint8_t>(swapped & 0xFF);
    entry[offset + 1] = static_cast<std::uint8_t>(swapped >> 8);
}

std::uint16_t GetBE(const std::uint8_t* entry, std::size_t offset) {
    return static_cast<std::uint16_t>(entry[offset] << 8 | entry[offset + 1]);
}

// One byte per character: the low byte of each unit, zero where the text ends.
template <class Units>
void PutText(std::uint8_t* entry, std::size_t offset, std::size_t width, const Units& units,
             std::size_t available) {
    const std::size_t kept = std::min(width, available);
    for (std::size_t i = 0; i < kept; ++i) {
        entry[offset + i] = static_cast<std::uint8_t>(units[i] & 0xFF);
    }
    std::fill(entry + offset + kept, entry + offset + width, std::uint8_t{0});
}

std::string TextOf(const std::uint8_t* bytes, std::size_t width) {
    std::size_t n = 0;
    while (n < width && bytes[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Links may point anywhere in a large table, and a record met at random
// costs a trip to memory that no prefetch hides. The entries are therefore
// made a window at a time: group entries in place, channel entries in the
// order of their records, each into its own place in the window.
constexpr std::size_t kWindowEntries = std::size_t{1} << 16;

// A channel entry to make: its record in the high half, its place in the
// window in the low half.
using TChannelJob = std::uint64_t;
constexpr int kPlaceBits = 32;
constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;

// Records in order still lie apart in a large table: asking for a record's
// fields some jobs ahead lets them arrive while the entries before it are made.
constexpr std::size_t kPrefetchJobs = 16;

constexpr std::ptrdiff_t kCacheLineBytes = 64;

// An entry is made from the record's bytes from ChID up to the last name unit
// it takes. Inlined: GCC may drop the calls to a function whose only effect
// is a prefetch.
[[gnu::always_inline]] inline void PrefetchRecord(const TChannelTable& table, TChannelJob job) {
    const TChannels& r = table.DtCh[job >> kPlaceBits];
    const auto* first = reinterpret_cast<const char*>(&r.ChID);
    const auto* last = reinterpret_cast<const char*>(&r.Name[dvb::kNameSize - 1]);
    for (const char* at = first; at < last; at += kCacheLineBytes) __builtin_prefetch(at);
    __builtin_prefetch(last);
}

// Sorts jobs by record, a digit of the record index at a time.
void SortByRecord(TLargeVector<TChannelJob>& jobs, TLargeVector<TChannelJob>& spare,
                  std::size_t records) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    spare.resize(jobs.size());
    for (int shift = 0; (records - 1) >> shift != 0 && records > 1; shift += kDigitBits) {
        const auto digitOf = [shift](TChannelJob job) {
            return static_cast<std::size_t>(job >> (kPlaceBits + shift)) & (kDigits - 1);
        };
        std::vector<std::size_t> start(kDigits + 1, 0);
        for (const TChannelJob job : jobs) ++start[digitOf(job) + 1];
        for (std::size_t d = 0; d < kDigits; ++d) start[d + 1] += start[d];
        for (const TChannelJob job : jobs) spare[start[digitOf(job)]++] = job;
        jobs.swap(spare);
    }
}

// The record a channel node links to. Links always designate the current
// table (every DAT load matches the tree again): one past it is a bug of
// the program, not something a file can cause.
std::size_t LinkedRecord(const TChannelTable& table, std::int32_t link) {
    const auto record = static_cast<std::size_t>(link);
    if (link < 0 || record >= table.DtCh.size()) {
        throw std::logic_error("a channel node links past the channel table");
    }
    return record;
}

// Makes the channel entry of r in the 64 bytes at e. The walk makes each in its
// place in the window: an entry made aside and copied in is read back in wide
// pieces before its bytes have all been stored, and that wait held every entry
// behind the window writes before it.
void EncodeChannelEntryInto(const TChannels& r, std::uint8_t* e) {
    std::fill_n(e, dvb::kEntrySize, std::uint8_t{0});  // bytes 12, 13 and 23 stay zero
    std::copy_n(dvb::kMarker.begin(), dvb::kChannelMarkerSize, e);
    PutBE(e, dvb::kSID, r.ChID.m_SID);
    PutBE(e, dvb::kPMTPID, r.PMTPID);
    // Truncated toward zero, low 16 bits kept, no range test.
    PutBE(e, dvb::kFreq, static_cast<std::uint16_t>(r.ChID.m_Freq / 1000));
    PutBE(e, dvb::kSR, static_cast<std::uint16_t>(r.SR / 1000u));
    e[dvb::kPol] = r.Pol != 0 ? 1 : 0;
    e[dvb::kLNB] = static_cast<std::uint8_t>(r.ChID.m_LNB & 0xFF);
    PutBE(e, dvb::kVideoPID, r.VideoPID);
    PutBE(e, dvb::kAudioPID, r.AudioPID);
    PutBE(e, dvb::kPCRPID, r.PCRPID);
    e[dvb::kFree] = r.Crypt != 0 ? 0 : 1;
    PutBE(e, dvb::kPMCPID, r.PMCPID);
    PutBE(e, dvb::kOne, 1);
    PutBE(e, dvb::kTTPID, r.TTPID);
    PutBE(e, dvb::kTID, r.ChID.m_TID);
    // The first 30 units whole, whatever follows the end of the name.
    PutText(e, dvb::kName, dvb::kNameSize, r.Name, r.Name.size());
    PutBE(e, dvb::kNID, r.ChID.m_NID);
}

}  // namespace

dvb::TEntry EncodeChannelEntry(const TChannels& r) {
    dvb::TEntry e;
    EncodeChannelEntryInto(r, e.data());
    return e;
}

dvb::TEntry EncodeGroupEntry(std::u16string_view text) {
    dvb::TEntry e{};
    std::copy(dvb::kMarker.begin(), dvb::kMarker.end(), e.begin());
    PutText(e.data(), dvb::kGroupText, dvb::kGroupTextSize, text, text.size());
    return e;
}

TFieldFit FieldFit(std::u16string_view text, std::size_t width) {
    TFieldFit fit;
    fit.shortened = text.size() > width;
    const std::size_t kept = std::min(width, text.size());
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
        ++position;
    });
    return fit;
}

bool Qualifies(const TChannelTree& tree, std::size_t flatIndex) {
    const std::int32_t first = tree.FirstChild(flatIndex);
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
        if (byte == 0) break;
        written += byte;
    }
    return written;
}

void WriteDvb98(const TChannelTree& tree, const TChannelTable& table,
                const std::vector<bool>& selected, TWriteStream& out) {
    TLargeVector<std::uint8_t> window;
    TLargeVector<TChannelJob> jobs, spare;
    // Renamed channel nodes of the window, by place: their entries take the
    // new name once made.
    std::vector<std::pair<std::size_t, std::size_t>> renamed;
    const std::size_t windowEntries = std::min(kWindowEntries, tree.Size());
    window.reserve(windowEntries * dvb::kEntrySize);
    jobs.reserve(windowEntries);
    spare.reserve(windowEntries);
    const auto put = [&window](std::size_t place, const dvb::TEntry& entry) {
        std::copy(entry.begin(), entry.end(), window.begin() + place * dvb::kEntrySize);
    };
    // Every node is walked, however large the tree.
    for (std::size_t k = 0; k < tree.Size();) {
        window.clear();
        jobs.clear();
        renamed.clear();
        std::size_t places = 0;
        for (; k < tree.Size() && places < kWindowEntries; ++k) {
            if (k >= selected.size() || !selected[k] || !Qualifies(tree, k)) continue;
            window.resize((places + 1) * dvb::kEntrySize);
            if (const auto link = tree.Link(k)) {
                jobs.push_back(
                    static_cast<std::uint64_t>(LinkedRecord(table, *link)) << kPlaceBits | places);
                if (tree.HasEdits() && tree.Edited(k)) renamed.emplace_back(places, k);
            } else {
                put(places, EncodeGroupEntry(tree.Text(k)));
            }
            ++places;
        }
        SortByRecord(jobs, spare, table.DtCh.size());
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            if (j + kPrefetchJobs < jobs.size()) PrefetchRecord(table, jobs[j + kPrefetchJobs]);
            const TChannels& record = table.DtCh[jobs[j] >> kPlaceBits];
            EncodeChannelEntryInto(record,
                                   window.data() + (jobs[j] & kPlaceMask) * dvb::kEntrySize);
        }
        for (const auto& [place, node] : renamed) {
            const std::u16string_view label = tree.Text(node);
            PutText(window.data() + place * dvb::kEntrySize, dvb::kName, dvb::kNameSize, label,
                    label.size());
        }
        if (!window.empty()) out.Write(window.data(), window.size());
    }
}

void SaveDvb98File(const std::string& path, const TChannelTree& tree, const TChannelTable& table,
                   const std::vector<bool>& selected) {
    TFileWriteStream file(path);
    WriteDvb98(tree, table, selected, file);
    file.Commit();
}

std::vector<TDvbEntry> DecodeDvb98(const std::vector<std::uint8_t>& bytes,
                                   std::size_t* trailingBytes) {
    std::vector<TDvbEntry> entries;
    const std::size_t count = bytes.size() / dvb::kEntrySize;
    entries.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint8_t* e = bytes.data() + n * dvb::kEntrySize;
        TDvbEntry d;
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
            d.pol = e[dvb::kPol] != 0;
            d.lnb = e[dvb::kLNB];
            d.videoPID = GetBE(e, dvb::kVideoPID);
            d.audioPID = GetBE(e, dvb::kAudioPID);
            d.pcrPID = GetBE(e, dvb::kPCRPID);
            d.scrambled = e[dvb::kFree] == 0;
            d.pmcPID = GetBE(e, dvb::kPMCPID);
            d.ttPID = GetBE(e, dvb::kTTPID);
            d.tid = GetBE(e, dvb::kTID);
            d.nid = GetBE(e, dvb::kNID);
        }
        entries.push_back(std::move(d));
    }
    if (trailingBytes) *trailingBytes = bytes.size() % dvb::kEntrySize;
    return entries;
}

}  // namespace ferrolist

namespace ferrolist {

std::vector<TDvbEntry> ReadDvb98File(const std::string& path, std::size_t* trailingBytes) {
    constexpr std::size_t kPieceBytes = std::size_t{4096} * dvb::kEntrySize;
    TFileReadStream file(path, os::TInputFile::TAccept::RegularOnly);
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> piece(kPieceBytes);
    while (const std::size_t got = file.Read(piece.data(), piece.size()))
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    return DecodeDvb98(bytes, trailingBytes);
}

}  // namespace ferrolist
