// Large synthetic channel lists for the benchmarks: a DAT channel file of N
// channels with realistic fields, and TREE files of R references to them in
// the identity and the short layout, a share of which match no channel.
//
// Everything is drawn from a fixed seed with a generator of our own, so two
// runs on any machine build byte-identical files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "builders.h"

namespace ferrolist::bench {

inline constexpr std::uint64_t kChannelSeed = 0x5EED'DA7A'0001ull;
inline constexpr std::uint64_t kTreeSeed = 0x5EED'72EE'0001ull;

// The layouts the benchmarks use: the 33-byte identity entry and the 32-byte
// short entry.
inline constexpr std::int32_t kIdentityLayout = 108;
inline constexpr std::int32_t kShortLayout = 110;

// A small deterministic generator (SplitMix64).
class TRandom {
  public:
    explicit TRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // A value in 0 .. n-1 (n > 0).
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    // True with the given chance in percent.
    bool Percent(unsigned chance) { return Below(100) < chance; }

  private:
    std::uint64_t state_;
};

// N channels on a handful of satellites, about a dozen per transponder, with
// frequencies 10700000..12750000 kHz, symbol rates 22000000 or 27500000,
// both polarisations, PIDs, an MPEG audio item and often an AC3 one, names
// like "Sat TV 1234" and about a third of them scrambled. The short key
// (service id, satellite position, frequency) of every channel is unique.
std::vector<testing::DatChannel> MakeChannels(std::size_t count, std::uint64_t seed = kChannelSeed);

struct TTreeOptions {
    std::int32_t layoutCode = kIdentityLayout;
    std::size_t refs = 0;
    unsigned missPercent = 10;  // share of references that match no channel
    std::size_t groupSize = 100;
    std::uint64_t seed = kTreeSeed;
};

// R references in groups of groupSize: the matching ones point at channels in
// shuffled order, the others carry a service id that no channel has. In the
// short layout, a share of the frequency codes take the second form
// (m_Freq = 500 * F - 16384000).
testing::TreeContent MakeTree(const std::vector<testing::DatChannel>& channels,
                              const TTreeOptions& options);

}  // namespace ferrolist::bench
