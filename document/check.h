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
#include <optional>
#include <string>
#include <variant>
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

enum class TFindingKind : std::uint8_t {
    DatHeaderCut,         // the DAT file ends inside its 20-byte header
    CountPastEnd,         // the header counts more records than the file holds in full
    ShortRecord,          // a record length below the 876 bytes the reader takes
    AudioIndexPastTable,  // an audio index of 26 or more, past the audio table
    TreeHeaderCut,        // the TREE file ends inside its 2106-byte header
    UnmatchedReference,   // a TREE reference that matches no channel and gives no node
    GroupOverlap,         // the next group starts inside this one's header or entries
    GroupGap,             // the next group starts after a gap behind this one
    LongName,             // a channel name longer than a DVB98 channel entry keeps
    WideCharacter,        // a channel name with a character above U+00FF that it keeps
    LongGroupName,        // a group name (or the title, when it gives an entry) too long
    WideGroupCharacter,   // such a name with a character above U+00FF that its entry keeps
    SameIdentity,         // a channel with the full identity of an earlier one
};
inline constexpr std::size_t kFindingKinds = 13;

// One example of a finding, per kind. Each lists its fields, in the order
// they are shown, with what kind of value each is (see TFieldVisitor).
namespace finding {

// A file that ends inside its header (DatHeaderCut, TreeHeaderCut); the
// count is taken from the bytes there are.
struct THeaderCut {
    std::int64_t size = 0;  // the file's
    std::int64_t headerSize = 0;
    bool operator==(const THeaderCut&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Number("size", size);
        v.Number("headerSize", headerSize);
    }
};

// The first record not held in full (876 bytes from its start); the
// finding's count is the records not held in full.
struct TCountPastEnd {
    std::int64_t record = 0;
    std::int64_t offset = 0;  // where it starts
    std::int64_t headerCount = 0;
    std::int64_t recordsHeld = 0;  // in full
    bool operator==(const TCountPastEnd&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Number("record", record);
        v.Number("offset", offset);
        v.Number("headerCount", headerCount);
        v.Number("recordsHeld", recordsHeld);
    }
};

// A record whose length makes the next one start inside it.
struct TShortRecord {
    std::int64_t record = 0;
    std::int64_t offset = 0;  // where it starts
    std::int64_t length = 0;
    bool operator==(const TShortRecord&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Number("record", record);
        v.Number("offset", offset);
        v.Number("length", length);
    }
};

struct TAudioIndexPastTable {
    std::int64_t record = 0;
    std::int64_t offset = 0;  // the index byte's
    std::int64_t audioIndex = 0;
    bool operator==(const TAudioIndexPastTable&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Number("record", record);
        v.Number("offset", offset);
        v.Number("audioIndex", audioIndex);
    }
};

struct TUnmatchedReference {
    std::int64_t group = 0;
    std::int64_t entry = 0;   // within the group
    std::int64_t offset = 0;  // the entry's
    TChannelRef reference{};
    bool operator==(const TUnmatchedReference&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Group("group", group);
        v.Number("entry", entry);
        v.Number("offset", offset);
        v.Reference("reference", reference);
    }
};

// Where the next group starts against where this one ends (GroupOverlap,
// GroupGap). For the TREE header before the first group: group kNoGroup,
// offset 0, size the first group's start, taken the header's size.
struct TGroupSpan {
    std::int64_t group = 0;
    std::int64_t offset = 0;  // the group's start
    std::int64_t size = 0;    // the group's size field
    std::int64_t taken = 0;   // bytes its header and entries take
    bool operator==(const TGroupSpan&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Group("group", group);
        v.Number("offset", offset);
        v.Number("size", size);
        v.Number("taken", taken);
    }
};

// A channel name longer than the 30 units a DVB98 channel entry keeps.
struct TLongName {
    std::int64_t channel = 0;  // table entry
    std::int64_t length = 0;   // in units
    bool operator==(const TLongName&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Channel("channel", channel);
        v.Number("length", length);
    }
};

// A character above U+00FF among the units a DVB98 channel entry keeps,
// which keeps only their low bytes.
struct TWideCharacter {
    std::int64_t channel = 0;  // table entry
    // The first such character's code point; a surrogate without its
    // partner: the unit.
    std::int64_t codePoint = 0;
    std::int64_t at = 0;  // characters before it
    bool operator==(const TWideCharacter&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Channel("channel", channel);
        v.Character("character", codePoint);
        v.Number("at", at);
    }
};

// A group name longer than the 32 units a DVB98 group entry keeps; the
// title too, when it gives an entry (its first group holds no channels).
struct TLongGroupName {
    std::int64_t group = 0;   // in file order; kNoGroup for the title
    std::int64_t offset = 0;  // where its text lies
    std::u16string name{};
    std::int64_t length = 0;  // in units
    bool operator==(const TLongGroupName&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Group("group", group);
        v.Number("offset", offset);
        v.Text("name", name);
        v.Number("length", length);
    }
};

// A group name or such a title with a character above U+00FF among the
// units its entry keeps.
struct TWideGroupCharacter {
    std::int64_t group = 0;  // as for TLongGroupName
    std::int64_t offset = 0;
    std::u16string name{};
    std::int64_t codePoint = 0;  // as for TWideCharacter
    std::int64_t at = 0;
    bool operator==(const TWideGroupCharacter&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Group("group", group);
        v.Number("offset", offset);
        v.Text("name", name);
        v.Character("character", codePoint);
        v.Number("at", at);
    }
};

// A channel with the same full identity (TID, SID, satellite position, LNB,
// NID, frequency) as an earlier one: a reference by identity always finds
// the earlier one.
struct TSameIdentity {
    std::int64_t channel = 0;  // table entry
    std::int64_t sameAs = 0;   // the first entry with that identity
    bool operator==(const TSameIdentity&) const = default;
    template <class V>
    void Fields(V& v) const {
        v.Number("channel", channel);
        v.Number("sameAs", sameAs);
    }
};

// The group of the TREE header, before the first group, and of the title.
inline constexpr std::int64_t kNoGroup = -1;

}  // namespace finding

// The example type of each kind, in the order of TFindingKind.
using TFindingExample =
    std::variant<finding::THeaderCut, finding::TCountPastEnd, finding::TShortRecord,
                 finding::TAudioIndexPastTable, finding::THeaderCut, finding::TUnmatchedReference,
                 finding::TGroupSpan, finding::TGroupSpan, finding::TLongName,
                 finding::TWideCharacter, finding::TLongGroupName, finding::TWideGroupCharacter,
                 finding::TSameIdentity>;
static_assert(std::variant_size_v<TFindingExample> == kFindingKinds);

// The example type of kind.
template <TFindingKind kind>
using TExampleOf = std::variant_alternative_t<static_cast<std::size_t>(kind), TFindingExample>;

struct TFinding {
    TFindingKind kind{};
    std::uint64_t count = 0;
    std::vector<TFindingExample> examples;  // the first check::kMaxExamples
};

// The kth example of a finding of kind, as its own type.
template <TFindingKind kind>
const TExampleOf<kind>& ExampleAt(const TFinding& finding, std::size_t k) {
    return std::get<static_cast<std::size_t>(kind)>(finding.examples.at(k));
}

class TCheckReport {
  public:
    TCheckReport();

    // Counts one more finding; keeps the example while there is room.
    template <TFindingKind kind>
    void Add(const TExampleOf<kind>& example) {
        AddCount<kind>(1, example);
    }
    // Counts several findings at once, keeping only the given example.
    template <TFindingKind kind>
    void AddCount(std::uint64_t count, const TExampleOf<kind>& example) {
        Count(kind, count,
              TFindingExample(std::in_place_index<static_cast<std::size_t>(kind)>, example));
    }

    const TFinding& operator[](TFindingKind kind) const {
        return findings_[static_cast<std::size_t>(kind)];
    }
    // In the order of TFindingKind.
    const std::array<TFinding, kFindingKinds>& All() const { return findings_; }
    bool Empty() const;

  private:
    void Count(TFindingKind kind, std::uint64_t count, TFindingExample&& example);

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
    std::optional<finding::TCountPastEnd> firstNotHeld_;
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
