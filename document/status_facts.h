// What the status line under the about panel says: what the window holds,
// what Save would write right now, and what the filters show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channel_list.h"
#include "channel_tree.h"
#include "dvb98.h"

namespace ferrolist {

class TViewFilter;

// What the filters show while any is on.
struct TFilterCounts {
    std::uint64_t shownChannels = 0;  // rows of the list
    std::uint64_t shownNodes = 0, nodes = 0;
    std::uint64_t hiddenSelected = 0;  // selected nodes the filter hides
};

struct TStatusFacts {
    std::string datPath;  // empty: no DAT file loaded
    std::uint64_t channels = 0;
    std::string treePath;       // empty: no TREE file loaded
    bool newTree = false;       // the tree is a new one, which no file holds yet
    bool unsavedEdits = false;  // the tree has edits that no TREE file holds
    TNodeCounts nodes;
    std::uint64_t unmatched = 0;  // references of the TREE file without a channel node
    bool anySelected = false;     // some node of the tree is selected
    TWriteSummary save;
    TPlacement placement;
    std::u16string misplacedUnder;        // the text of placement.firstUnder, when that is a node
    std::optional<TFilterCounts> filter;  // while a filter is on
};

// selected[k] tells whether the node at flat index k is selected; the
// filter's counts are those of its last Refresh.
TStatusFacts StatusFactsOf(const TChannelList& list, const TViewFilter& filter,
                           const std::vector<bool>& selected);

}  // namespace ferrolist
