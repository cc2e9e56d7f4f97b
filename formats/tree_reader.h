// The TREE file: a 2106-byte header, then groups of channel references, each
// group found only through the size of the one before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "large_allocator.h"
#include "lowest_index_map.h"
#include "stream.h"

namespace ferrolist {

namespace tree {
inline constexpr std::size_t kHeaderSize = 2106;
inline constexpr std::size_t kLayoutCode = 4;   // Int32
inline constexpr std::size_t kFirstGroup = 8;   // Int32: file offset of the first group
inline constexpr std::size_t kGroupCount = 16;  // Int32
inline constexpr std::size_t kTitle = 40;       // 64 UTF-16 units

inline constexpr std::size_t kGroupHeaderSize = 136;
inline constexpr std::size_t kGroupSize = 0;     // Int32: next group at start + size
inline constexpr std::size_t kGroupName = 4;     // 64 UTF-16 units
inline constexpr std::size_t kEntryCount = 132;  // Int32

inline constexpr std::size_t kIdentitySize = 16;
// Full identity: the layout of TChannelIDStruct.
// Short identity:
inline constexpr std::size_t kShortSID = 0;
inline constexpr std::size_t kShortFreqCode = 10;
inline constexpr std::size_t kShortSatPos = 14;

// The short match's frequency test: m_Freq = F / 2 * 1000, or that less 16384000.
inline constexpr std::int64_t kFreqPerCode = 500;
inline constexpr std::int64_t kFreqWrap = 16384000;

// No file may make the reader look at more references than this.
inline constexpr std::int64_t kMaxEntryReads = std::int64_t{1} << 24;

enum class Layout { None, Identity29, Identity33, Short32 };
Layout LayoutFor(std::int32_t layoutCode);
std::size_t EntrySize(Layout layout);
}  // namespace tree

// Finds the lowest table index for a reference, in time independent of the
// table's size. Built once per table.
class TChannelIndex {
  public:
    // The index refers to the table, which must outlive it.
    explicit TChannelIndex(const TChannelTable& table);
    explicit TChannelIndex(TChannelTable&&) = delete;

    // A table of up to this many entries gets a copy of the key of each
    // entry beside the index (16 bytes an entry for identity references, 8
    // for short ones), which lookups compare instead of the entries: from a
    // few tens of thousands of entries on, the table no longer fits in the
    // cache, and its copy of the keys still does. Beyond this size the copy
    // would not fit either, and would only take memory.
    static constexpr std::int32_t kMaxCopiedKeys = 262144;
    // Such a table's maps are at most a quarter full, so that fewer lookups
    // probe past their first slot (4 bytes a slot: 16 bytes an entry, 4 MiB
    // at kMaxCopiedKeys); a larger table's are at most half full.
    static constexpr std::size_t kCopiedSlotsPerKey = 4;

    std::optional<std::int32_t> Find(const TChannelRef& ref) const;
    std::optional<std::int32_t> MatchIdentity(const TChannelIDStruct& id) const;
    std::optional<std::int32_t> MatchShort(std::uint16_t sid, std::uint16_t freqCode,
                                           std::uint16_t satPos) const;

  private:
    struct TIdentityKey {
        std::uint64_t hi = 0, lo = 0;
        bool operator==(const TIdentityKey&) const = default;
        friend std::uint64_t HashOf(const TIdentityKey& k) { return Mix64(k.hi ^ Mix64(k.lo)); }
    };

  public:
    // What a reference is looked up by: the map, the hash, and the key. A
    // short reference's two exact keys (see LookupOf) are in key_.lo and key_.hi.
    class TLookup {
      public:
        TLookup() = default;

      private:
        friend class TChannelIndex;
        TLookup(const TLowestIndexMap* map, std::uint64_t hash, TIdentityKey key)
            : map_(map), hash_(hash), key_(key) {}
        const TLowestIndexMap* map_ = nullptr;
        std::uint64_t hash_ = 0;
        TIdentityKey key_;
    };
    // A reference made ready to be found: its lookup worked out and its
    // first slot asked for. A reader prepares each reference as it reads it,
    // so that those requests go out one by one while the file is read.
    TLookup Prepare(const TChannelRef& ref) const;
    // Find for each of lookups (each from this index's Prepare), into
    // matches (as many; kNoMatch for none): the lookups overlap their trips
    // to memory, which a large table makes long.
    static constexpr std::int32_t kNoMatch = TLowestIndexMap::kNone;
    void FindAll(const std::vector<TLookup>& lookups, std::vector<std::int32_t>& matches) const;

  private:
    static TIdentityKey IdentityKeyOf(const TChannelIDStruct& id);
    const TChannelIDStruct& IdentityAt(std::int32_t index) const;
    bool CopiesKeys() const;
    TIdentityKey KeyAt(std::int32_t index) const;
    std::uint64_t ShortKeyAt(std::int32_t index) const;
    TLookup LookupOf(const TChannelRef& ref) const;
    std::int32_t Resolve(const TLookup& lookup) const;
    template <class HashAt, class SameKey>
    void Build(TLowestIndexMap& map, const HashAt& hashAt, const SameKey& sameKey) const;
    void BuildIdentity() const;
    void BuildShort() const;

    // Each keeps the lowest index per key; built on first use.
    const TChannelTable& table_;
    mutable TLowestIndexMap identity_;
    mutable TLowestIndexMap short_;
    // The key of every entry, in table order, where CopiesKeys.
    mutable TLargeVector<TIdentityKey> identityKeys_;
    mutable TLargeVector<std::uint64_t> shortKeys_;
    mutable bool identityBuilt_ = false;
    mutable bool shortBuilt_ = false;
};

// Called after each group has been read to its end.
using TGroupCallback = std::function<void()>;

// What the reader passes over, as it reads it.
struct TTreeHeaderSeen {
    std::int64_t fileSize = 0;
    bool complete = false;  // the file holds the whole header
    std::int32_t groupCount = 0;
    TName title{};
};
struct TTreeGroupSeen {  // a group whose header was read whole and gave its node
    std::int32_t index = 0;
    std::int64_t start = 0;  // file offset of the group's first byte
    TName name{};
};
struct TTreeReferenceSeen {  // an entry read whole
    std::int32_t group = 0;
    std::int32_t entry = 0;  // within the group
    std::int64_t offset = 0;
    TChannelRef ref{};
    bool matched = false;  // it gave a channel node
};
struct TTreeGroupEnd {
    std::int32_t index = 0;
    std::int64_t start = 0;
    std::int32_t size = 0;   // the group's own size field
    std::int64_t taken = 0;  // bytes its header and counted entries take
    // Where the reader goes on: start + size, or start itself when that lies
    // before the file.
    std::int64_t next = 0;
};

// Learns what ReadTreeFile passes over, in file order. Each hook does
// nothing unless overridden; an exception from one ends the load.
class TTreeObserver {
  public:
    virtual ~TTreeObserver() = default;
    virtual void OnTreeHeader(const TTreeHeaderSeen& /*header*/) {}
    virtual void OnGroup(const TTreeGroupSeen& /*group*/) {}
    virtual void OnReference(const TTreeReferenceSeen& /*reference*/) {}
    virtual void OnGroupEnd(const TTreeGroupEnd& /*group*/) {}
    // The groups have been read as far as the file and its count go.
    virtual void OnTreeEnd() {}
};

// The header of a TREE file as read: what writing the tree back needs of it.
struct TTreeHeader {
    std::int32_t layoutCode = 0;
    std::size_t delivered = 0;  // of its bytes, the file held this many; the rest are zero
    std::array<std::uint8_t, tree::kHeaderSize> bytes{};
};

// Reads a TREE file into an empty tree, linking each reference to the first
// matching table entry; the tree refers to table from then on. Reading ends
// at the end of the file: a group whose header the file does not hold in
// full, or an entry it does not hold in full, ends the groups or that group's
// entries. A reference that matches no entry is kept by the tree in its
// place (TChannelTree::KeepReference). Throws Error when the tree or the
// number of references read would pass its limit; the nodes read so far stay.
// references, when given, counts the references read whole, matched or not,
// as the reading goes (so also when an error ends it). observer, when given,
// learns what the reading passes over. header, when given, receives the
// file's header.
void ReadTreeFile(TReadStream& stream, const TChannelTable& table, TChannelTree& tree,
                  const TGroupCallback& onGroupDone, std::int64_t* references = nullptr,
                  TTreeObserver* observer = nullptr, TTreeHeader* header = nullptr);
void ReadTreeFile(TReadStream&, TChannelTable&&, TChannelTree&, const TGroupCallback&,
                  std::int64_t* = nullptr, TTreeObserver* = nullptr,
                  TTreeHeader* = nullptr) = delete;

}  // namespace ferrolist
