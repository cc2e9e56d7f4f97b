// The channel index: the lowest table index for a channel reference, in time
// independent of the table's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "large_allocator.h"
#include "lowest_index_map.h"

namespace ferrolist {

// Built for one table, when it is made, for the kinds of reference it is to
// look up; it refers to the table, which must outlive it and stay as it is.
class TChannelIndex {
  public:
    // Each kind takes a map of its own and, for a table of up to
    // kMaxCopiedKeys entries, a copy of its keys: an index is built only for
    // the kinds its caller looks up.
    enum class TKinds : std::uint8_t { None, Identity, Short, Both };

    explicit TChannelIndex(const TChannelTable& table, TKinds kinds = TKinds::Both);
    explicit TChannelIndex(TChannelTable&&, TKinds = TKinds::Both) = delete;

    // The short match's frequency test: m_Freq = F / 2 * 1000, or that less
    // 16384000.
    static constexpr std::int64_t kFreqPerCode = 500;
    static constexpr std::int64_t kFreqWrap = 16384000;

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

    // The lowest index of an entry that ref matches, or none. ref's kind
    // must be one the index was built for (std::logic_error otherwise).
    std::optional<std::int32_t> Find(const TChannelRef& ref) const;

  private:
    struct TIdentityKey {
        std::uint64_t hi = 0, lo = 0;
        bool operator==(const TIdentityKey&) const = default;
        friend std::uint64_t HashOf(const TIdentityKey& k) { return Mix64(k.hi ^ Mix64(k.lo)); }
    };

  public:
    // Find for many references at once, for a reader that matches a file's
    // worth of them: what a reference is looked up by (the map, the hash, and
    // the key; a short reference's two exact keys, see LookupOf, are in
    // key_.lo and key_.hi).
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
    void Build(TLowestIndexMap& map, const HashAt& hashAt, const SameKey& sameKey);
    void BuildIdentity();
    void BuildShort();

    const TChannelTable& table_;
    const TKinds kinds_;
    // Each keeps the lowest index per key; a kind not built has none.
    TLowestIndexMap identity_;
    TLowestIndexMap short_;
    // The key of every entry, in table order, where CopiesKeys.
    TLargeVector<TIdentityKey> identityKeys_;
    TLargeVector<std::uint64_t> shortKeys_;
};

}  // namespace ferrolist
