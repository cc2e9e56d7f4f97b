// What "Save" would write of the tree's selection, for the status line,
// counted from facts worked out once per load instead of from every selected
// node's text at each change of the selection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "dvb98.h"

namespace ferrolist::app {

class TSaveSummary {
  public:
    // The name of entry index as a DAT load fills it in (its row text).
    void FitName(std::int32_t index, std::u16string_view rowText);
    // After each DAT load, also one that failed: the entries from reported
    // on, which the load did not fill in (a failed load may leave names of
    // the table before there), are fitted from the table. FitTree follows.
    void FitTable(const TChannelTable& table, std::size_t reported);
    // The nodes, after each change of the tree (a load, a relinking, a
    // renamed node) and after FitTable, with the table last fitted.
    void FitTree(const TChannelTree& tree, const TChannelTable& table);

    // The nodes of each kind of the tree last fitted (CountNodes).
    const TNodeCounts& Nodes() const { return nodes_; }
    // What SummarizeWrite gives for the tree and the table last fitted and
    // this selection; selected[k] tells whether node k is selected.
    TWriteSummary Summarize(const std::vector<bool>& selected) const;

  private:
    std::vector<std::uint8_t> entryFits_;  // by table entry: what a channel entry does to its name
    std::vector<std::uint8_t> nodeFacts_;  // by flat index: the entry the node gives, if any
    TNodeCounts nodes_;
};

}  // namespace ferrolist::app
