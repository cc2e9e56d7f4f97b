// The TREE file: a 2106-byte header, then groups of channel references, each
// group found only through the size of the one before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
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
    std::optional<std::int32_t> Find(const TChannelRef& ref) const;
    std::optional<std::int32_t> MatchIdentity(const TChannelIDStruct& id) const;
    std::optional<std::int32_t> MatchShort(std::uint16_t sid, std::uint16_t freqCode,
                                           std::uint16_t satPos) const;

  private:
    void BuildIdentity() const;
    void BuildShort() const;

    struct IdentityKey {
        std::uint64_t hi = 0, lo = 0;
        bool operator==(const IdentityKey&) const = default;
        friend std::uint64_t HashOf(const IdentityKey& k) { return Mix64(k.hi ^ Mix64(k.lo)); }
    };
    struct ShortKey {
        std::uint64_t key = 0;
        bool operator==(const ShortKey&) const = default;
        friend std::uint64_t HashOf(const ShortKey& k) { return Mix64(k.key); }
    };
    // Each keeps the lowest index per key; built on first use.
    const TChannelTable& table_;
    mutable TLowestIndexMap<IdentityKey> identity_;
    mutable TLowestIndexMap<ShortKey> short_;
    mutable bool identityBuilt_ = false;
    mutable bool shortBuilt_ = false;
};

// Called after each group has been read to its end.
using TGroupCallback = std::function<void()>;

// Reads a TREE file into an empty tree, linking each reference to the first
// matching table entry; the tree refers to table from then on. Reading ends at the end of the file:
// a group whose header the file does not hold in full, or an entry it does not hold in full, ends
// the groups or that group's entries. Throws Error when the tree or the number of references read
// would pass its limit; the nodes read so far stay. references, when given, counts the references
// read whole, matched or not, as the reading goes (so also when an error ends it).
void ReadTreeFile(TReadStream& stream, const TChannelTable& table, TChannelTree& tree,
                  const TGroupCallback& onGroupDone, std::int64_t* references = nullptr);
void ReadTreeFile(TReadStream&, TChannelTable&&, TChannelTree&, const TGroupCallback&,
                  std::int64_t* = nullptr) = delete;

// Called with the flat indices of the nodes about to be removed, in
// increasing order, while the tree still holds them unchanged.
using TRemovalCallback = std::function<void(const std::vector<std::int32_t>& going)>;

// After a new DAT load: every channel node is matched again with the rule it
// was made by; nodes that match no entry now are removed, the others take the
// new entry and show its name, unless the user gave them a label, which they
// keep. The tree refers to table from then on. Returns how many nodes were
// removed. beforeRemoval, when given, learns first which nodes go (also when
// none does).
std::size_t RelinkTree(TChannelTree& tree, const TChannelTable& table,
                       const TRemovalCallback& beforeRemoval = {});
std::size_t RelinkTree(TChannelTree&, TChannelTable&&, const TRemovalCallback& = {}) = delete;

}  // namespace ferrolist
