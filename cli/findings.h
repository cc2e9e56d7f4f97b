// What the check command prints for its findings: lines for people, or one
// JSON object for programs.
#pragma once

#include <ostream>
#include <string>

#include "channels.h"
#include "check.h"

namespace ferrolist::cli {

// A short fixed name for each kind, at the start of its line and as its JSON
// key.
const char* FindingName(TFindingKind kind);

// "name: count what, e.g. example, example, ..." for a finding with a count.
std::string FindingLine(const TFinding& finding, const TChannelTable& table);

// One line per kind that was found, or "No findings." when none was.
void PrintFindings(std::ostream& out, const TCheckReport& report, const TChannelTable& table);

// {"findings":{"<name>":{"count":N,"examples":[{...}]}, ...}} with every kind,
// found or not, in the order of the lines.
void PrintFindingsJson(std::ostream& out, const TCheckReport& report, const TChannelTable& table);

}  // namespace ferrolist::cli
