// The text of the status line under the about panel: what the window holds
// and what "Save" would write right now.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "channel_list.h"
#include "channel_tree.h"
#include "dvb98.h"

namespace ferrolist::app {

// What the filters show while any is on.
struct TFilterCounts {
    std::uint64_t shownChannels = 0;  // rows of the list
    std::uint64_t shownNodes = 0, nodes = 0;
    std::uint64_t hiddenSelected = 0;  // selected nodes the filter hides
};

struct TStatusFacts {
    QString datName;  // empty: no DAT file loaded
    std::uint64_t channels = 0;
    QString treeName;           // empty: no TREE file loaded
    bool newTree = false;       // the tree is a new one, which no file holds yet
    bool unsavedEdits = false;  // the tree has edits that no TREE file holds
    TNodeCounts nodes;
    std::uint64_t unmatched = 0;  // references of the TREE file without a channel node
    bool anySelected = false;     // some node of the tree is selected
    TWriteSummary save;
    TPlacement placement;
    QString misplacedUnder;               // the text of placement.firstUnder, when that is a node
    std::optional<TFilterCounts> filter;  // while a filter is on
};

// Three lines: the DAT file, the TREE file (or the new tree) and whether its
// edits are saved, and what Save writes; then what
// the filters show while one is on, and a warning when channel entries land
// under a group entry not their group's. Counts
// are grouped as the default locale groups digits.
QString StatusText(const TStatusFacts& facts);

}  // namespace ferrolist::app
