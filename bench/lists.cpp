/*
 * Builds seeded synthetic satellite channel lists and TREE contents for the benchmarks.
 * MakeChannels draws transponders of 6 to 18 channels each and gives every channel a service id
 * that no other channel shares at the same satellite position and frequency. MakeTree shuffles
 * those channels and writes references to them in groups of groupSize, turning a requested share
 * into misses through service ids at or above 0xF000, which no channel gets. TRandom drives every
 * draw, so one seed and one option set give the same channels and the same tree each time.
 */
#include "lists.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <unordered_set>

namespace ferrolist::bench {

namespace {

using testing::DatChannel;
using testing::TreeContent;
using testing::TreeGroup;
using testing::TreeRef;

struct TSatellite {
    std::uint16_t position;  // tenths of a degree east
    std::uint16_t nid;
};
// A transponder's lnb is the index of its satellite here, 0 to 3.
constexpr std::array<TSatellite, 4> kSatellites = {{{192, 1}, {130, 318}, {282, 2}, {235, 3}}};

constexpr std::int32_t kLowestFreq = 10700000;  // kHz
constexpr std::int32_t kHighestFreq = 12750000;
constexpr std::int32_t kFreqStep = 1000;
constexpr std::array<std::uint32_t, 2> kSymbolRates = {22000000, 27500000};

constexpr std::size_t kFewestPerTransponder = 6;
constexpr std::size_t kMostPerTransponder = 18;

// Service ids of channels stay below this; references that must not match
// take one at or above it.
constexpr std::uint16_t kHighestSID = 0xEFFF;
constexpr std::uint16_t kMissingSIDBase = 0xF000;

constexpr unsigned kRadioPercent = 15;
constexpr unsigned kScrambledPercent = 35;
constexpr unsigned kAC3Percent = 30;
constexpr unsigned kSecondCodePercent = 20;  // short layout: F for 500 * F - 16384000

constexpr std::uint16_t kMpegAudioType = 3;
constexpr std::uint16_t kAC3AudioType = 4;

// The short match's second frequency form, in kHz and in codes.
constexpr std::int32_t kFreqWrap = 16384000;
constexpr std::int32_t kFreqPerCode = 500;

struct TTransponder {
    std::uint16_t tid, satPos, lnb, nid;
    std::int32_t freq;
    std::uint32_t sr, pol;
};

TTransponder NextTransponder(TRandom& random, std::uint16_t tid) {
    const std::size_t sat = random.Below(kSatellites.size());
    // Inclusive count of 1,000 kHz steps: (12750000 - 10700000) / 1000 + 1 = 2051 frequencies,
    // 10700000 to 12750000.
    const auto steps = static_cast<std::uint64_t>((kHighestFreq - kLowestFreq) / kFreqStep + 1);
    TTransponder t{};
    t.tid = tid;
    t.satPos = kSatellites[sat].position;
    t.lnb = static_cast<std::uint16_t>(sat);
    t.nid = kSatellites[sat].nid;
    t.freq = kLowestFreq + static_cast<std::int32_t>(random.Below(steps)) * kFreqStep;
    t.sr = kSymbolRates[random.Below(kSymbolRates.size())];
    t.pol = static_cast<std::uint32_t>(random.Below(2));
    return t;
}

// Packs sid into bits 48 to 63, satPos into 32 to 47 and the frequency into the low 32; the cast
// keeps a frequency from spreading over the upper fields.
std::uint64_t ShortKey(std::uint16_t sid, std::uint16_t satPos, std::int32_t freq) {
    return std::uint64_t{sid} << 48 | std::uint64_t{satPos} << 32 |
           static_cast<std::uint32_t>(freq);
}

// Widens byte by byte, which is enough for the ASCII names built here.
std::u16string Utf16(const std::string& text) { return {text.begin(), text.end()}; }

DatChannel MakeChannel(TRandom& random, const TTransponder& t, std::uint16_t sid,
                       std::size_t ordinal, std::size_t inTransponder) {
    DatChannel c;
    c.tid = t.tid;
    c.sid = sid;
    c.satPos = t.satPos;
    c.lnb = t.lnb;
    c.nid = t.nid;
    c.freq = t.freq;
    c.sr = t.sr;
    c.pol = t.pol;

    const bool radio = random.Percent(kRadioPercent);
    const auto number = std::to_string(ordinal + 1);
    c.name = Utf16((radio ? "Sat Radio " : "Sat TV ") + number);
    c.numb = static_cast<std::uint16_t>(ordinal + 1);
    c.crypt = random.Percent(kScrambledPercent) ? 1 : 0;

    // Each slot in a transponder gets its own block of 16 PIDs: slot 2 takes 0x120, so video and
    // PCR on 0x120, teletext 0x125, MPEG audio 0x121 and AC3 0x122; a radio channel has no video
    // or teletext and its PCR on the audio PID.
    const auto base = static_cast<std::uint16_t>(0x100 + 0x10 * inTransponder);
    c.videoPID = radio ? 0 : base;
    c.pcrPID = radio ? static_cast<std::uint16_t>(base + 1) : base;
    c.pcr = c.pcrPID;
    c.ttPID = radio ? 0 : static_cast<std::uint16_t>(base + 5);
    c.pmtPID = static_cast<std::uint16_t>(0x20 + inTransponder);
    c.audio.push_back({0, kMpegAudioType, static_cast<std::uint16_t>(base + 1)});
    if (!radio && random.Percent(kAC3Percent)) {
        c.audio.push_back({1, kAC3AudioType, static_cast<std::uint16_t>(base + 2)});
    }
    c.audioIndex = 0;
    return c;
}

}  // namespace

// Advances the state by a fixed odd constant and scrambles the sum with two multiply and shift
// rounds, so successive seeds give unrelated streams.
std::uint64_t TRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::vector<DatChannel> MakeChannels(std::size_t count, std::uint64_t seed) {
    TRandom random(seed);
    std::vector<DatChannel> channels;
    channels.reserve(count);
    std::unordered_set<std::uint64_t> shortKeys;
    std::uint16_t tid = 1;
    while (channels.size() < count) {
        const TTransponder t = NextTransponder(random, tid++);
        // 13 possible sizes, 6 to 18; the last transponder stops early once count channels exist.
        const std::size_t span = kMostPerTransponder - kFewestPerTransponder + 1;
        const std::size_t n = kFewestPerTransponder + random.Below(span);
        for (std::size_t j = 0; j < n && channels.size() < count; ++j) {
            std::uint16_t sid = 0;
            do {
                // Draws from 1 to 0xEFFF and draws again until the (sid, position, frequency) key
                // is new.
                sid = static_cast<std::uint16_t>(1 + random.Below(kHighestSID));
            } while (!shortKeys.insert(ShortKey(sid, t.satPos, t.freq)).second);
            channels.push_back(MakeChannel(random, t, sid, channels.size(), j));
        }
    }
    return channels;
}

namespace {

TreeRef RefTo(const DatChannel& c, TRandom& random, bool shortLayout) {
    TreeRef r = testing::FullRefOf(c);
    r.pcrPlace = static_cast<std::uint16_t>(random.Next());  // never compared
    if (shortLayout) {
        const bool second = random.Percent(kSecondCodePercent);
        // A code times 500 gives back the frequency: 11000000 kHz is code 22000, and in the second
        // form (11000000 + 16384000) / 500 = 54768; the highest, 29134000 / 500 = 58268, still
        // fits 16 bits.
        r.freqCode = static_cast<std::uint16_t>((c.freq + (second ? kFreqWrap : 0)) / kFreqPerCode);
    }
    return r;
}

}  // namespace

TreeContent MakeTree(const std::vector<DatChannel>& channels, const TTreeOptions& options) {
    TRandom random(options.seed);
    // Codes 110 to 999 take the short layout, the same range the benchmark's scan uses.
    const bool shortLayout = options.layoutCode >= 110 && options.layoutCode <= 999;

    // Matching references visit the channels in shuffled order.
    std::vector<std::size_t> order(channels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Shuffles by swapping each place from the end with a random place at or below it.
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.Below(i)]);

    TreeContent treeContent;
    treeContent.layoutCode = options.layoutCode;
    treeContent.title = Utf16("Bench list " + std::to_string(options.refs));
    std::size_t next = 0;
    for (std::size_t r = 0; r < options.refs; ++r) {
        // A group opens at every groupSize-th reference: 8,191 references in groups of 100 make 82
        // groups, the last of 91.
        if (r % options.groupSize == 0) {
            TreeGroup group;
            group.name = Utf16("Group " + std::to_string(treeContent.groups.size() + 1));
            treeContent.groups.push_back(std::move(group));
        }
        // Without channels every reference misses.
        const DatChannel target =
            channels.empty() ? DatChannel{} : channels[order[next++ % order.size()]];
        TreeRef ref = RefTo(target, random, shortLayout);
        if (channels.empty() || random.Percent(options.missPercent)) {
            // An id from 0xF000 to 0xFFFF, above every channel's, so the reference matches
            // nothing.
            ref.sid = static_cast<std::uint16_t>(kMissingSIDBase + random.Below(0x1000));
        }
        treeContent.groups.back().refs.push_back(ref);
    }
    return treeContent;
}

}  // namespace ferrolist::bench
