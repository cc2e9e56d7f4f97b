// Findings about DAT and TREE files that the readers accept without a word:
// counts the file cannot satisfy, records and groups that do not follow each
// other cleanly, references that find no channel, and channel data that a
// DVB98 file cannot carry whole.
//
// The findings are gathered as observers of the readers, so a scan walks a
// file exactly as a load does, with the same limits; each kind keeps its
// count and only its first few examples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "dat_reader.h"
#include "stream.h"
#include "tree_reader.h"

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

// The DAT findings, gathered as ReadDatFile reads the file: pass it as the
// reader's observer, then call Finish with the table the reading made.
class TDatCheck final : public TDatObserver {
  public:
    explicit TDatCheck(TCheckReport& report) : report_(report) {}

    void OnDatHeader(std::int64_t fileSize, std::size_t delivered) override;
    void OnDatCount(std::int32_t count) override;
    void OnDatRecord(const TDatRecordSeen& record) override;
    void OnDatEnd() override;

    // The findings about the table's entries: names and identities.
    void Finish(const TChannelTable& table);
    // Whether the reader accepted the header's count.
    bool Counted() const { return counted_; }

  private:
    TCheckReport& report_;
    bool counted_ = false;
    std::int32_t count_ = 0;  // records the header counts, once accepted
    std::int64_t held_ = 0;   // records the file holds in full
    TFindingExample firstNotHeld_{-1, -1, 0, 0};
    std::vector<bool> identityInFile_;  // per record read: its identity lay in the file
};

// The TREE findings, gathered as ReadTreeFile reads the file against the
// table: pass it as the reader's observer.
class TTreeCheck final : public TTreeObserver {
  public:
    explicit TTreeCheck(TCheckReport& report) : report_(report) {}

    void OnTreeHeader(const TTreeHeaderSeen& header) override;
    void OnGroup(const TTreeGroupSeen& group) override;
    void OnReference(const TTreeReferenceSeen& reference) override;
    void OnGroupEnd(const TTreeGroupEnd& group) override;
    void OnTreeEnd() override;

  private:
    void CheckTitle();

    TCheckReport& report_;
    TTreeHeaderSeen header_{};
    bool titleChecked_ = false;
    std::int64_t channelsInGroup_ = 0;  // matched references of the group being read
};

}  // namespace ferrolist
