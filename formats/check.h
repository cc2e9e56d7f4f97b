// Findings about DAT and TREE files that the readers accept without a word:
// counts the file cannot satisfy, records and groups that do not follow each
// other cleanly, references that find no channel, and channel data that a
// DVB98 file cannot carry whole.
//
// The scans walk the files exactly as the readers do, with the same limits,
// so they never do more work than a load; each kind keeps its count and only
// its first few examples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "stream.h"

namespace ferrolist {

namespace check {
// Examples kept per kind of finding.
inline constexpr std::size_t kMaxExamples = 5;
// The highest code unit a DVB98 text byte holds whole.
inline constexpr char16_t kLastLatin1 = 0x00FF;
}  // namespace check

// What each example's fields mean is given per kind.
enum class TFindingKind : std::uint8_t {
    // The header counts more records than the file holds in full (876 bytes
    // from each record's start). One example: index = first record not held
    // in full, offset = where it starts, value = the header's count,
    // other = records held in full. count = records not held in full.
    CountPastEnd,
    // A record length below the 876 bytes the reader takes, so the next
    // record starts inside this one. index = record, offset = its start,
    // value = its length.
    ShortRecord,
    // An audio index of 26 or more, past the audio table. index = record,
    // offset = the index byte's offset, value = the index.
    AudioIndexPastTable,
    // A TREE reference that matches no channel and gives no node.
    // index = group, other = entry within the group, offset = the entry's
    // offset, ref = the reference.
    UnmatchedReference,
    // The next group starts inside this one's header or entries. index =
    // group, or -1 for the TREE header before the first group; offset = the
    // group's start; value = the group size (for -1: the first group's start);
    // other = the bytes its header and entries take (for -1: the header's).
    GroupOverlap,
    // The next group starts after a gap behind this one. Fields as for
    // GroupOverlap.
    GroupGap,
    // A channel name longer than the 30 units a DVB98 channel entry keeps.
    // index = table entry, value = the name's length in units.
    LongName,
    // A channel name with a unit above U+00FF among those a DVB98 channel
    // entry keeps; it keeps only the low byte. index = table entry, value =
    // the first such unit, other = its position in the name.
    WideCharacter,
    // A channel with the same full identity (TID, SID, satellite position,
    // LNB, NID, frequency) as an earlier one: a reference by identity always
    // finds the earlier one. index = table entry, other = the first entry
    // with that identity.
    SameIdentity,
};
inline constexpr std::size_t kFindingKinds = 9;

struct TFindingExample {
    std::int64_t index = 0;
    std::int64_t offset = -1;  // -1 where no file offset applies
    std::int64_t value = 0;
    std::int64_t other = 0;
    TChannelRef ref{};  // UnmatchedReference only
};

struct TFinding {
    TFindingKind kind{};
    std::uint64_t count = 0;
    std::vector<TFindingExample> examples;  // the first check::kMaxExamples
};

class TCheckReport {
  public:
    TCheckReport();

    // Counts one more finding; keeps the example while there is room.
    void Add(TFindingKind kind, const TFindingExample& example);
    // Counts several findings at once, keeping only the given example.
    void AddCount(TFindingKind kind, std::uint64_t count, const TFindingExample& example);

    const TFinding& operator[](TFindingKind kind) const {
        return findings_[static_cast<std::size_t>(kind)];
    }
    // In the order of TFindingKind.
    const std::array<TFinding, kFindingKinds>& All() const { return findings_; }
    bool Empty() const;

  private:
    std::array<TFinding, kFindingKinds> findings_;
};

// Scans a DAT channel file. table must be what ReadDatFile made of the same
// file; the stream is read from offset 0.
void CheckDatFile(TReadStream& stream, const TChannelTable& table, TCheckReport& report);

// Scans a TREE file against the channel table, from offset 0.
void CheckTreeFile(TReadStream& stream, const TChannelTable& table, TCheckReport& report);

}  // namespace ferrolist
