// The line convert prints on standard error about the file it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "channels.h"

namespace ferrolist::cli {

// The entries a selection gives, and the names their fixed widths alter.
struct TWriteSummary {
    std::uint64_t groups = 0, channels = 0;  // entries of each kind
    std::uint64_t shortened = 0;             // names longer than their entry keeps
    std::uint64_t changed = 0;               // names with characters above U+00FF

    std::uint64_t Entries() const { return groups + channels; }
};

// What WriteDvb98 writes of the same tree, table and selection.
TWriteSummary SummarizeWrite(const TChannelTree& tree, const TChannelTable& table,
                             const std::vector<bool>& selected);

// "wrote 4 entries to "<path>": 1 group, 3 channels, 256 bytes; 1 name
// shortened, 0 changed"
std::string SummaryLine(const TWriteSummary& summary, const std::string& path);

}  // namespace ferrolist::cli
