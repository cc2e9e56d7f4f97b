// What the show command prints: the channel table, the channel tree and the
// entries of a DVB98 file, as readable text or as JSON.
//
// The printers stop early once the output stream fails (a closed pipe), so
// that a large table does not go on being formatted for nobody.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "stream.h"
#include "tree_outline.h"
#include "tree_reader.h"

namespace ferrolist::cli {

// One line per table entry under a heading: table index, frequency,
// polarisation (H or V, as the window shows it), symbol rate, satellite
// position, TID, NID, SID, PIDs, scrambled flag and name; then the count.
void PrintChannelTable(std::ostream& out, const TChannelTable& table);
// One line per node in flat order: the flat index, then the node's text
// indented by its depth; channel nodes show "#" and their table index. Then
// the counts of nodes, groups and channels.
void PrintTreeOutline(std::ostream& out, const TChannelTree& tree);

// {"channels":[...]} and, when tree is given, "tree":[...] beside it, with
// the layout code and the bytes of the header of the TREE file it was read
// from (see tree_json.h): the tree command writes the file again from this.
void PrintJson(std::ostream& out, const TChannelTable& table, const TChannelTree* tree,
               const TTreeHeader& header = {});
// One object of the "channels" array.
void AppendChannelJson(std::string& out, const TChannels& entry);
// One object of the "tree" array for a node: its flat index, kind, depth,
// text (as shown) and channel; a channel node's reference and the entry it
// is written as in layout, another node's text as the file holds it.
void AppendTreeNodeJson(std::string& out, const TChannelTree& tree, std::size_t flatIndex,
                        tree::Layout layout = tree::Layout::Identity33);
// One for a reference that matches no channel: kind "reference", its
// reference and its entry, no flat index and no channel.
void AppendKeptRefJson(std::string& out, const TChannelTree& tree, const TOutline& outline,
                       const TOutlineRef& ref, tree::Layout layout);

// What a DVB98 file held beyond its well-formed entries.
struct TDvbSummary {
    std::uint64_t entries = 0;
    std::uint64_t groups = 0;                  // of the entries, group entries
    std::uint64_t unmarked = 0;                // entries without the entry marker
    std::vector<std::uint64_t> firstUnmarked;  // the first few of them
    std::size_t trailingBytes = 0;             // bytes after the last whole entry
};

// Decodes a DVB98 file piece by piece, one line (or JSON object) per entry;
// the lines end with the count of entries.
TDvbSummary PrintDvb(std::ostream& out, TReadStream& in, bool json);

}  // namespace ferrolist::cli
