#include "save_summary.h"

#include <stdexcept>

namespace ferrolist::app {

namespace {

// What a fixed-width text field does to a text, and what a node gives.
enum TFact : std::uint8_t {
    kShortened = 1,     // longer than the field keeps
    kChanged = 2,       // a kept character above U+00FF
    kGivesEntry = 4,    // the node gives an entry when it is selected
    kChannelEntry = 8,  // ... a channel entry, else a group entry
    kBadLink = 16,      // a channel node linked past the table: Save fails
};

std::uint8_t FitOf(std::u16string_view text, std::size_t width) {
    const TTextFit fit = FitText(TextUpToNul(text), width);
    return static_cast<std::uint8_t>((fit.shortened ? kShortened : 0) |
                                     (fit.changed ? kChanged : 0));
}

// What a channel entry does to a name shown as rowText (up to its first
// NUL), in one plain pass: a kept unit above U+00FF is a kept character that
// changes (a surrogate always is), and a longer name is shortened.
std::uint8_t RowFitOf(std::u16string_view rowText) {
    std::uint8_t fit = rowText.size() > dvb::kNameSize ? kShortened : 0;
    for (std::size_t i = 0; i < rowText.size() && i < dvb::kNameSize; ++i) {
        if (rowText[i] > dvb::kLastWholeUnit) return static_cast<std::uint8_t>(fit | kChanged);
    }
    return fit;
}

}  // namespace

void TSaveSummary::FitName(std::int32_t index, std::u16string_view rowText) {
    const auto at = static_cast<std::size_t>(index);
    if (at >= entryFits_.size()) entryFits_.resize(at + 1);
    entryFits_[at] = RowFitOf(rowText);
}

void TSaveSummary::FitTable(const TChannelTable& table, std::size_t reported) {
    entryFits_.resize(table.DtCh.size());
    for (std::size_t i = reported; i < table.DtCh.size(); ++i) {
        const TName& name = table.DtCh[i].Name;
        entryFits_[i] = RowFitOf(TextUpToNul(std::u16string_view(name.data(), name.size())));
    }
}

void TSaveSummary::FitTree(const TChannelTree& tree, const TChannelTable& table) {
    nodeFacts_.assign(tree.Size(), 0);
    nodes_ = CountNodes(tree);
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (!Qualifies(tree, k)) continue;
        const auto data = tree.Link(k);
        std::uint8_t facts = kGivesEntry;
        if (!data) {
            facts |= FitOf(EntryTextOf(tree, table, k).text, dvb::kGroupTextSize);
        } else if (const auto link = static_cast<std::size_t>(*data);
                   *data >= 0 && link < entryFits_.size() && link < table.DtCh.size()) {
            facts |= kChannelEntry | entryFits_[link];
        } else {
            facts |= kChannelEntry | kBadLink;
        }
        nodeFacts_[k] = facts;
    }
}

TWriteSummary TSaveSummary::Summarize(const std::vector<bool>& selected) const {
    TWriteSummary summary;
    for (std::size_t k = 0; k < nodeFacts_.size() && k < selected.size(); ++k) {
        const std::uint8_t facts = nodeFacts_[k];
        if (!selected[k] || !(facts & kGivesEntry)) continue;
        // Every DAT load matches the tree again: a link past the table is a
        // bug of the program, as the writer holds too.
        if (facts & kBadLink) throw std::logic_error("a channel node links past the channel table");
        ++(facts & kChannelEntry ? summary.channels : summary.groups);
        summary.shortened += (facts & kShortened) != 0;
        summary.changed += (facts & kChanged) != 0;
    }
    return summary;
}

}  // namespace ferrolist::app
