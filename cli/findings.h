// The lines the check command prints for its findings.
#pragma once

#include <ostream>
#include <string>

#include "channels.h"
#include "check.h"

namespace ferrolist::cli {

// A short fixed name for each kind, at the start of its line.
const char* FindingName(TFindingKind kind);

// "name: count what, e.g. example, example, ..." for a finding with a count.
std::string FindingLine(const TFinding& finding, const TChannelTable& table);

// One line per kind that was found, or "No findings." when none was.
void PrintFindings(std::ostream& out, const TCheckReport& report, const TChannelTable& table);

}  // namespace ferrolist::cli
