// Which rows of the channel list and which nodes of the channel tree the
// window's filters show. A view only hides the rows of the others: indices,
// the selection and what Save writes stay as they are. What an edit makes,
// moves or renames shows whatever the filters say, until they change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "channel_filter.h"
#include "channel_list.h"

namespace ferrolist {

struct TFilterSettings {
    std::u16string text;  // as typed
    TFieldFilter fields;
    bool inNoGroupOnly = false;  // the list shows only channels no node of the tree holds

    bool Active() const { return !text.empty() || fields.Active() || inNoGroupOnly; }
    bool operator==(const TFilterSettings&) const = default;
};

// A text as the find field compares it: the same key for texts a user
// takes for the same ("ard" and "ARD"). The window folds case and accents.
using TMatchKeyOf = std::function<std::u16string(std::u16string_view)>;

// Keeps the keys it compares, worked out once per table: a keystroke then
// only compares. What it shows is worked out by Refresh and kept until the
// next one.
class TViewFilter final : private TChannelListListener {
  public:
    // list must outlive the filter.
    TViewFilter(TChannelList& list, TMatchKeyOf keyOf);
    ~TViewFilter() override;
    TViewFilter(const TViewFilter&) = delete;
    TViewFilter& operator=(const TViewFilter&) = delete;

    // Other settings let go of the nodes the edits showed.
    void Set(const TFilterSettings& settings);
    const TFilterSettings& Settings() const { return settings_; }
    bool Active() const { return settings_.Active(); }

    // Works out again what the filter shows, for the table and the tree as
    // they stand.
    void Refresh();
    // By table entry, as of the last Refresh: its row is shown. The list
    // shows a channel whose name or provider holds the text and that every
    // other filter lets through.
    const std::vector<bool>& ShownEntries() const { return shownEntries_; }
    std::uint64_t ShownEntryCount() const { return shownEntryCount_; }
    // By flat index, as of the last Refresh: the node is shown. The tree
    // shows the channel nodes whose text holds the text and whose channel
    // the field filters let through, the nodes edits made, moved or renamed
    // since the settings changed, the groups that hold any of them, and the
    // title.
    const std::vector<bool>& ShownNodes() const { return shownNodes_; }
    std::uint64_t ShownNodeCount() const { return shownNodeCount_; }
    // By table entry: no channel node holds it; empty without a tree.
    const std::vector<bool>& InNoGroup() const;

  private:
    void TreeChanged(const TTreeDelta& delta) override;
    void Forget();
    void ForgetTree();
    void MovePins(const std::vector<std::int32_t>& newIndexOf);
    void WorkOutKeys() const;
    bool EntryPasses(std::size_t entry, bool forTheList) const;
    std::u16string_view KeyOf(std::size_t entry) const;  // name and provider
    std::u16string_view NameKeyOf(std::size_t entry) const;
    bool Holds(std::u16string_view key) const;
    std::vector<bool> WorkOutShownEntries() const;
    std::vector<bool> WorkOutShownNodes() const;

    TChannelList& list_;
    TMatchKeyOf keyOf_;
    TFilterSettings settings_;
    std::u16string needle_;  // the key of the text
    // The keys of every entry's name and provider, one after another; entry
    // i's from keyStart_[i] up to keyStart_[i + 1], its provider's from
    // providerStart_[i], after a separator.
    mutable std::u16string keys_;
    mutable std::vector<std::size_t> keyStart_;
    mutable std::vector<std::size_t> providerStart_;
    mutable bool keysValid_ = false;
    mutable std::vector<bool> inNoGroup_;
    mutable bool inNoGroupValid_ = false;
    // By flat index: an edit made, moved or renamed the node since the
    // settings changed.
    std::vector<std::int32_t> pinned_;

    std::vector<bool> shownEntries_;
    std::vector<bool> shownNodes_;
    std::uint64_t shownEntryCount_ = 0;
    std::uint64_t shownNodeCount_ = 0;
};

}  // namespace ferrolist
