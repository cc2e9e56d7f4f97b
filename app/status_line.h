// The text of the status line under the about panel, made from its facts.
#pragma once

#include <QString>

#include "status_facts.h"

namespace ferrolist::app {

// Three lines: the DAT file, the TREE file (or the new tree) and whether its
// edits are saved, and what Save writes; then what
// the filters show while one is on, and a warning when channel entries land
// under a group entry not their group's. Counts
// are grouped as the default locale groups digits.
QString StatusText(const TStatusFacts& facts);

}  // namespace ferrolist::app
