// Which rows of the channel list and which nodes of the channel tree the
// window's filters show. The views only hide the rows of the others: their
// indices, their selection and what Save writes stay as they are.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "channel_filter.h"
#include "channel_list.h"

namespace ferrolist::app {

struct TFilterSettings {
    QString text;  // as typed
    TFieldFilter fields;
    bool inNoGroupOnly = false;  // the list shows only channels no node of the tree holds

    bool Active() const { return !text.isEmpty() || fields.Active() || inNoGroupOnly; }
};

// Keeps the texts it compares, worked out once per table: a keystroke then
// only compares.
class TViewFilter final : private TChannelListListener {
  public:
    // list must outlive the filter.
    explicit TViewFilter(TChannelList& list);
    ~TViewFilter() override;
    TViewFilter(const TViewFilter&) = delete;
    TViewFilter& operator=(const TViewFilter&) = delete;

    void Set(const TFilterSettings& settings);
    const TFilterSettings& Settings() const { return settings_; }
    bool Active() const { return settings_.Active(); }

    // By table entry: its row is shown. The list shows a channel whose name
    // or provider holds the text and that every other filter lets through.
    std::vector<bool> ShownEntries() const;
    // By flat index: the node is shown. The tree shows the channel nodes
    // whose text holds the text and whose channel the field filters let
    // through, the groups that hold any of them, and the title.
    std::vector<bool> ShownNodes() const;
    // By table entry: no channel node holds it; empty without a tree.
    const std::vector<bool>& InNoGroup() const;

  private:
    // An edit changes which channels the tree holds, not the table's texts.
    void TreeAboutToChange(TChangeAhead ahead) override {
        if (ahead == TChangeAhead::TableAndTree) {
            Forget();
        } else {
            ForgetTree();
        }
    }
    void TreeChanged(const TTreeDelta& delta) override {
        if (delta.tableChanged) {
            Forget();
        } else {
            ForgetTree();
        }
    }
    void Forget();
    void ForgetTree();
    void WorkOutKeys() const;
    bool EntryPasses(std::size_t entry, bool forTheList) const;
    QStringView KeyOf(std::size_t entry) const;  // name and provider
    QStringView NameKeyOf(std::size_t entry) const;

    TChannelList& list_;
    TFilterSettings settings_;
    QString needle_;  // MatchKey of the text
    // The match keys of every entry's name and provider, one after another;
    // entry i's from keyStart_[i] up to keyStart_[i + 1], its provider's
    // from providerStart_[i], after a separator.
    mutable QString keys_;
    mutable std::vector<qsizetype> keyStart_;
    mutable std::vector<qsizetype> providerStart_;
    mutable bool keysValid_ = false;
    mutable std::vector<bool> inNoGroup_;
    mutable bool inNoGroupValid_ = false;
};

}  // namespace ferrolist::app
