// The lines convert and tree print on standard error about the file they
// wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "dvb98.h"
#include "tree_reader.h"

namespace ferrolist::cli {

// "wrote 4 entries to "<path>": 1 group, 3 channels, 256 bytes; 1 name
// shortened, 0 changed"
std::string SummaryLine(const TWriteSummary& summary, const std::string& path);

// What the tree command writes of a tree in a layout.
struct TTreeSummary {
    std::uint64_t groups = 0, references = 0;
    std::uint64_t unmatched = 0;  // of the references, those that match no channel
    std::int32_t layoutCode = 0;
    std::uint64_t bytes = 0;
};
TTreeSummary SummaryOf(const TChannelTree& tree, const TTreeHeader& header);
// "wrote 2 groups, 5 references (1 matching no channel) to "<path>": layout
// code 110, 2538 bytes"
std::string TreeSummaryLine(const TTreeSummary& summary, const std::string& path);

}  // namespace ferrolist::cli
