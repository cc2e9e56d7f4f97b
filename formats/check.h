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
#include <string>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "stream.h"

namespace ferrolist {

namespace check {
// Examples kept per kind of finding.
inline constexpr std::size_t kMaxExamples = 5;
}  // namespace check

// What each example's fields mean is given per kind.
enum class TFindingKind : std::uint8_t {
    // The DAT file ends inside its 20-byte header; the count is taken from
    // the bytes there are. value = the file's size, other = the header's.
    DatHeaderCut,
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
    // The TREE file ends inside its 2106-byte header. Fields as for
    // DatHeaderCut.
    TreeHeaderCut,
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
    // A channel name with a character above U+00FF among the units a DVB98
    // channel entry keeps; it keeps only their low bytes. index = table
    // entry, value = the first such character's code point (a surrogate
    // without its partner: the unit), other = the characters before it.
    WideCharacter,
    // A group name longer than the 32 units a DVB98 group entry keeps; the
    // title too, when it gives an entry (its first group holds no channels).
    // index = group in file order, -1 for the title; offset = where its text
    // lies; value = its length in units; text = the name.
    LongGroupName,
    // A group name or such a title with a character above U+00FF among the
    // units its entry keeps. index, offset and text as for LongGroupName;
    // value and other as for WideCharacter.
    WideGroupCharacter,
    // A channel with the same full identity (TID, SID, satellite position,
    // LNB, NID, frequency) as an earlier one: a reference by identity always
    // finds the earlier one. index = table entry, other = the first entry
    // with that identity.
    SameIdentity,
};
inline constexpr std::size_t kFindingKinds = 13;

struct TFindingExample {
    std::int64_t index = 0;
    std::int64_t offset = -1;  // -1 where no file offset applies
    std::int64_t value = 0;
    std::int64_t other = 0;
    TChannelRef ref{};      // UnmatchedReference only
    std::u16string text{};  // LongGroupName and WideGroupCharacter only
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
