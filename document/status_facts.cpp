/*
 * Gathers the status line's facts from the channel list, the view filter and the selection. It
 * copies paths, counts and the save summary, and adds filter counts only while a filter is active.
 */
#include "status_facts.h"

#include <algorithm>

#include "view_filter.h"

namespace ferrolist {

TStatusFacts StatusFactsOf(const TChannelList& list, const TViewFilter& filter,
                           const std::vector<bool>& selected) {
    TStatusFacts facts;
    facts.datPath = list.DatPath();
    facts.channels = list.Table().DtCh.size();
    facts.treePath = list.TreePath();
    facts.newTree = list.IsNewTree();
    facts.unsavedEdits = list.Modified();
    facts.nodes = list.Nodes();
    facts.unmatched = list.ReferencesMatchingNothing();
    facts.anySelected = std::find(selected.begin(), selected.end(), true) != selected.end();
    const TSaveSummary summary = list.Summarize(selected);
    facts.save = summary.write;
    facts.placement = summary.placement;
    if (filter.Active()) {
        TFilterCounts counts;
        counts.shownChannels = filter.ShownEntryCount();
        counts.nodes = list.Tree().Size();
        const std::vector<bool>& shown = filter.ShownNodes();
        // Only indexes that both vectors cover are counted; adding a bool adds at most one per
        // node.
        for (std::size_t k = 0; k < shown.size() && k < selected.size(); ++k) {
            counts.shownNodes += shown[k];
            counts.hiddenSelected += selected[k] && !shown[k];
        }
        facts.filter = counts;
    }
    // The text is cut at its first NUL and copied. It stays empty when nothing is misplaced or
    // firstUnder is kNone.
    if (summary.placement.misplaced > 0 && summary.placement.firstUnder != TChannelTree::kNone)
        facts.misplacedUnder = std::u16string(
            TextUpToNul(list.Tree().Text(static_cast<std::size_t>(summary.placement.firstUnder))));
    return facts;
}

}  // namespace ferrolist
