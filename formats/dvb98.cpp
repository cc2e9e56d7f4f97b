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

// Links may point anywhere in a large table, and a record met at random
// costs a trip to memory that no prefetch hides. The entries are therefore
// made a window at a time: group entries in place, channel entries in the
// order of their records, each into its own place in the window.
constexpr std::size_t kWindowEntries = std::size_t{1} << 16;

// A channel entry to make: its record in the high half, its place in the
// window in the low half, and at the top of that whether the node was
// renamed (its entry then takes the label, and its name is counted so).
using TChannelJob = std::uint64_t;
constexpr int kPlaceBits = 32;
constexpr std::uint64_t kRenamedJob = std::uint64_t{1} << (kPlaceBits - 1);
constexpr std::uint64_t kPlaceMask = kRenamedJob - 1;
static_assert(kWindowEntries <= kPlaceMask);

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

TWriteSummary WriteDvb98(const TChannelTree& tree, const TChannelTable& table,
                         const std::vector<bool>& selected, TWriteStream& out) {
    TWriteSummary summary;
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
                const bool isRenamed = tree.HasEdits() && tree.Edited(k);
                jobs.push_back(static_cast<std::uint64_t>(LinkedRecord(table, *link))
                                   << kPlaceBits |
                               places | (isRenamed ? kRenamedJob : 0));
                if (isRenamed) renamed.emplace_back(places, k);
            } else {
                const std::u16string_view text = tree.Text(k);
                put(places, EncodeGroupEntry(text));
                summary.Add(false, EntryFit(text, dvb::kGroupTextSize));
            }
            ++places;
        }
        SortByRecord(jobs, spare, table.DtCh.size());
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            if (j + kPrefetchJobs < jobs.size()) PrefetchRecord(table, jobs[j + kPrefetchJobs]);
            const TChannels& record = table.DtCh[jobs[j] >> kPlaceBits];
            EncodeChannelEntryInto(record,
                                   window.data() + (jobs[j] & kPlaceMask) * dvb::kEntrySize);
            if (jobs[j] & kRenamedJob) continue;
            summary.Add(true, EntryFit({record.Name.data(), record.Name.size()}, dvb::kNameSize));
        }
        for (const auto& [place, node] : renamed) {
            const std::u16string_view label = tree.Text(node);
            PutText(window.data() + place * dvb::kEntrySize, dvb::kName, dvb::kNameSize, label,
                    label.size());
            summary.Add(true, EntryFit(label, dvb::kNameSize));
        }
        if (!window.empty()) out.Write(window.data(), window.size());
    }
    return summary;
}

TWriteSummary SaveDvb98File(const std::string& path, const TChannelTree& tree,
                            const TChannelTable& table, const std::vector<bool>& selected,
                            bool keepBackup) {
    TFileWriteStream file(path, keepBackup);
    TWriteSummary summary = WriteDvb98(tree, table, selected, file);
    file.Commit();
    summary.backupKept = file.BackupKept();
    return summary;
}

}  // namespace ferrolist
