#include "summary.h"

#include "dvb98.h"
#include "text.h"

namespace ferrolist::cli {

namespace {

void CountName(std::u16string_view name, std::size_t width, TWriteSummary& summary) {
    const TTextFit fit = FitText(name, width);
    summary.shortened += fit.shortened;
    summary.changed += fit.changed;
}

}  // namespace

TWriteSummary SummarizeWrite(const TChannelTree& tree, const TChannelTable& table,
                             const std::vector<bool>& selected) {
    TWriteSummary summary;
    for (std::size_t k = 0; k < tree.Size() && k < selected.size(); ++k) {
        if (!selected[k] || !Qualifies(tree, k)) continue;
        const TTreeNode& node = tree[k];
        if (node.Data) {
            ++summary.channels;
            CountName(RowText(table.DtCh[static_cast<std::size_t>(*node.Data)]), dvb::kNameSize,
                      summary);
        } else {
            ++summary.groups;
            CountName(TextUpToNul(node.Text), dvb::kGroupTextSize, summary);
        }
    }
    return summary;
}

std::string SummaryLine(const TWriteSummary& summary, const std::string& path) {
    return "wrote " + Counted(summary.Entries(), "entry", "entries") + " to \"" + path +
           "\": " + Counted(summary.groups, "group", "groups") + ", " +
           Counted(summary.channels, "channel", "channels") + ", " +
           Counted(summary.Entries() * dvb::kEntrySize, "byte", "bytes") + "; " +
           Counted(summary.shortened, "name", "names") + " shortened, " +
           std::to_string(summary.changed) + " changed";
}

}  // namespace ferrolist::cli
