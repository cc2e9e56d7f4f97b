// Writing a channel tree as a TREE file: the header as it was read, then the
// groups one after the other with no gap, every reference in its place,
// those that match no channel included.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "channel_tree.h"
#include "channels.h"
#include "stream.h"
#include "tree_reader.h"

namespace ferrolist {

// The layout code a tree read with header is written in: the file's own,
// unless that gives no entries.
std::int32_t WrittenLayoutCode(const TTreeHeader& header);

// The short reference that finds the channel of id as a short match does:
// its service id, satellite position and the frequency code F for which
// m_Freq is 500 x F, or else 500 x F - 16384000 (0 <= F <= 65535). Nothing
// when m_Freq is neither.
std::optional<TChannelRef> ShortRefOf(const TChannelIDStruct& id);

// ref as an entry of layout holds it: a full identity as it is in layouts
// of full identities, a short reference as it is in the short layout, and a
// full identity in the short layout as ShortRefOf makes it. Nothing where
// the layout cannot hold ref (a short reference where full identities
// stand, a full identity without a frequency code in the short layout).
std::optional<TChannelRef> RefForLayout(const TChannelRef& ref, tree::Layout layout);

// The EntrySize(layout) bytes of an entry: tail with ref laid over it.
// Throws std::logic_error where RefForLayout gives nothing, or for a layout
// without entries.
using TEntryBytes = std::array<std::uint8_t, kMaxEntryBytes>;
TEntryBytes EncodeEntry(tree::Layout layout, const TChannelRef& ref, const TRefTail& tail);

// What WriteTreeFile wrote.
struct TTreeSummary {
    std::uint64_t groups = 0, references = 0;
    std::uint64_t unmatched = 0;  // of the references, those that match no channel
    std::int32_t layoutCode = 0;
    std::uint64_t bytes = 0;
    bool backupKept = false;  // a save's previous file kept as "<path>~"
    bool operator==(const TTreeSummary&) const = default;
};

// Writes tree as a TREE file in the layout WrittenLayoutCode(header) gives:
// header's bytes with the layout code, the first-group offset (right after
// the header), the group count and the title put in; each group's header,
// its size 136 + count x entry size, and its references in their order,
// kept ones in their places. Title and group names are the nodes' texts (a
// label the user gave, or the text as read), 64 units, cut or filled with
// zeros. Throws std::logic_error for a reference the layout cannot hold (see
// RefForLayout); what out throws passes through. Returns what it wrote.
TTreeSummary WriteTreeFile(const TChannelTree& tree, const TTreeHeader& header, TWriteStream& out);

// Writes the tree to a file, replacing it only once the whole file is
// written (see os::TFileSave). Returns what it wrote.
// With keepBackup, the file it replaces stays as "<path>~" where it can
// (summary.backupKept).
TTreeSummary SaveTreeFile(const std::string& path, const TChannelTree& tree,
                          const TTreeHeader& header, bool keepBackup = false);

}  // namespace ferrolist
