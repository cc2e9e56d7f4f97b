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

    // While the filter is on, the groups it shows are open, and the title.
    // It keeps, by flat index and through every change of the tree, what it
    // did itself: the groups it opened that were closed, so that they close
    // again once it is off. A group the user opens or closes while it is on
    // is the user's: the filter leaves it as the user left it, until the
    // settings change, and never closes it. A node that goes is forgotten.
    //
    // The title and the groups the filter shows (as of the last Refresh)
    // that it may open: all but the user's, in flat order.
    std::vector<std::int32_t> GroupsToOpen() const;
    // The views opened node for the filter; it was closed.
    void Opened(std::size_t node);
    // The user opened or closed node; nothing while the filter is off.
    void UserOpenedOrClosed(std::size_t node);
    // The user opened every group the tree shows (Expand all): what the
    // filter opened is the user's.
    void UserOpenedAll();
    // The groups the filter opened that the user left to it, in flat order,
    // once the filter is off; it forgets them and the user's groups.
    std::vector<std::int32_t> TakeOpened();

  private:
    void TreeChanged(const TTreeDelta& delta) override;
    void Forget();
    void ForgetTree();
    void LeaveUsersGroups();
    static void Follow(std::vector<std::int32_t>& nodes,
                       const std::vector<std::int32_t>& newIndexOf);
    void WorkOutKeys() const;
    bool EntryPasses(std::size_t entry, bool forTheList) const;
    std::u16string_view NameKeyOf(std::size_t entry) const;
    std::u16string_view ProviderKeyOf(std::size_t entry) const;
    void WorkOutEntryMatches();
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
    // By table entry, as of the last Refresh: the field filters let it
    // through; its name holds the text; its name or its provider does.
    std::vector<bool> fieldsPass_;
    std::vector<bool> nameHolds_;
    std::vector<bool> textHolds_;
    mutable std::vector<bool> inNoGroup_;
    mutable bool inNoGroupValid_ = false;
    // By flat index: an edit made, moved or renamed the node since the
    // settings changed.
    std::vector<std::int32_t> pinned_;
    // By flat index: the groups the filter opened, and the ones the user
    // opened or closed while it is on (a group may come more than once).
    std::vector<std::int32_t> opened_;
    std::vector<std::int32_t> usersGroups_;

    std::vector<bool> shownEntries_;
    std::vector<bool> shownNodes_;
    std::uint64_t shownEntryCount_ = 0;
    std::uint64_t shownNodeCount_ = 0;
};

}  // namespace ferrolist
