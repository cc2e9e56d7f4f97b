// The TREE file: a 2106-byte header, then groups of channel references, each
// group found only through the size of the one before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "channel_index.h"
#include "channel_tree.h"
#include "channels.h"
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

// An entry's first bytes: the full identity (see identity_layout.h) or the
// short one.
inline constexpr std::size_t kIdentity = 0;
inline constexpr std::size_t kIdentitySize = 16;
// Short identity:
inline constexpr std::size_t kShortSID = 0;
inline constexpr std::size_t kShortFreqCode = 10;
inline constexpr std::size_t kShortSatPos = 14;

// No file may make the reader look at more references than this.
inline constexpr std::int64_t kMaxEntryReads = std::int64_t{1} << 24;

// The layout a tree takes that no file gave one: a new tree, or one read
// from a file whose layout code gives no entries.
inline constexpr std::int32_t kNewLayoutCode = 107;

enum class Layout { None, Identity29, Identity33, Short32 };
Layout LayoutFor(std::int32_t layoutCode);
std::size_t EntrySize(Layout layout);

// What an entry of the layout (EntrySize(layout) bytes at entry) holds: the
// reference matching reads, and the bytes it does not read, in their places
// (see TRefTail). The layout must give entries.
TChannelRef RefOfEntry(Layout layout, const std::uint8_t* entry);
TRefTail TailOfEntry(Layout layout, const std::uint8_t* entry);
}  // namespace tree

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
    // The entries its header counts, whether or not the layout lets them be
    // read.
    std::int32_t entryCount = 0;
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
