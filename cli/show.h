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

namespace ferrolist::cli {

// One line per table entry under a heading: table index, frequency,
// polarisation (H or V, as the window shows it), symbol rate, satellite
// position, TID, NID, SID, PIDs, scrambled flag and name; then the count.
void PrintChannelTable(std::ostream& out, const TChannelTable& table);
// One line per node in flat order: the flat index, then the node's text
// indented by its depth; channel nodes show "#" and their table index. Then
// the counts of nodes, groups and channels.
void PrintTreeOutline(std::ostream& out, const TChannelTree& tree);

// {"channels":[...]} and, when tree is given, "tree":[...] beside it.
void PrintJson(std::ostream& out, const TChannelTable& table, const TChannelTree* tree);
// One object of the "channels" array.
void AppendChannelJson(std::string& out, const TChannels& entry);
// One object of the "tree" array.
void AppendTreeNodeJson(std::string& out, const TChannelTree& tree, std::size_t flatIndex);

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
