// The line convert prints on standard error about the file it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dvb98.h"

namespace ferrolist::cli {

// "wrote 4 entries to "<path>": 1 group, 3 channels, 256 bytes; 1 name
// shortened, 0 changed"
std::string SummaryLine(const TWriteSummary& summary, const std::string& path);

}  // namespace ferrolist::cli
