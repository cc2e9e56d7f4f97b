// The lines convert and tree print on standard error about the file they
// wrote.
#pragma once

#include <string>

#include "dvb98.h"
#include "tree_writer.h"

namespace ferrolist::cli {

// "wrote 4 entries to "<path>": 1 group, 3 channels, 256 bytes; 1 name
// shortened, 0 changed"
std::string SummaryLine(const TWriteSummary& summary, const std::string& path);

// "wrote 2 groups, 5 references (1 matching no channel) to "<path>": layout
// code 110, 2538 bytes"
std::string TreeSummaryLine(const TTreeSummary& summary, const std::string& path);

}  // namespace ferrolist::cli
