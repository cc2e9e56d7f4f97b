/*
 * Works out which table rows and tree nodes the filter shows, and keeps, by flat index, the groups
 * it opened itself. Refresh first works out, by entry, whether the field filters pass, the name
 * holds the text, and the name or provider holds it; the list and the tree then read those answers
 * instead of the entries. The folded keys are built once per table into one string, and the
 * no-group answers are cached until the tree changes. As a listener of the list, TreeChanged moves
 * every kept node index to where the change put it.
 */
#include "view_filter.h"

#include <algorithm>
#include <utility>

namespace ferrolist {

namespace {
// Between a name and its provider, so that a text never matches across both.
constexpr char16_t kKeySeparator = u'\0';

std::uint64_t CountOf(const std::vector<bool>& shown) {
    return static_cast<std::uint64_t>(std::count(shown.begin(), shown.end(), true));
}
}  // namespace

TViewFilter::TViewFilter(TChannelList& list, TMatchKeyOf keyOf)
    : list_(list), keyOf_(std::move(keyOf)) {
    // Registering here is what brings tree changes to TreeChanged; the destructor unregisters, so
    // the list must outlive the filter.
    list_.AddListener(this);
}

TViewFilter::~TViewFilter() { list_.RemoveListener(this); }

// Forget drops everything that depends on the table; ForgetTree drops only the no-group cache,
// because a tree change with the same table leaves the keys valid.
void TViewFilter::Forget() {
    keysValid_ = false;
    keys_.clear();
    keyStart_.clear();
    providerStart_.clear();
    ForgetTree();
}

void TViewFilter::ForgetTree() {
    inNoGroupValid_ = false;
    inNoGroup_.clear();
}

// Equal settings return early, so the pinned nodes and the user's groups survive. An empty text
// gives an empty needle, which Holds lets pass for any key.
void TViewFilter::Set(const TFilterSettings& settings) {
    if (settings == settings_) return;
    settings_ = settings;
    needle_ = settings.text.empty() ? std::u16string() : keyOf_(settings.text);
    pinned_.clear();
    LeaveUsersGroups();
}

// The user's groups are no longer the filter's to close.
void TViewFilter::LeaveUsersGroups() {
    // Builds a bitmap sized by the largest opened index plus one; a user's group beyond it cannot
    // be in opened_. Example: opened_ {2,5,5}, usersGroups_ {5,9} gives a bitmap of 6 with only 5
    // set, so opened_ becomes {2}.
    if (usersGroups_.empty()) return;
    const auto top = std::max_element(opened_.begin(), opened_.end());
    std::vector<bool> users(top == opened_.end() ? 0 : static_cast<std::size_t>(*top) + 1, false);
    for (const std::int32_t node : usersGroups_)
        if (static_cast<std::size_t>(node) < users.size())
            users[static_cast<std::size_t>(node)] = true;
    std::erase_if(opened_,
                  [&](std::int32_t node) { return users[static_cast<std::size_t>(node)]; });
    usersGroups_.clear();
}

// The nodes go where a change of the tree takes them; the ones that went
// are dropped.
void TViewFilter::Follow(std::vector<std::int32_t>& nodes,
                         const std::vector<std::int32_t>& newIndexOf) {
    // Example: nodes {1,3} with newIndexOf {0,kNone,1,2} drops node 1 and maps 3 to 2, giving {2}.
    std::vector<std::int32_t> moved;
    for (const std::int32_t node : nodes) {
        const auto k = static_cast<std::size_t>(node);
        if (k < newIndexOf.size() && newIndexOf[k] != TChannelTree::kNone)
            moved.push_back(newIndexOf[k]);
    }
    nodes = std::move(moved);
}

// A DAT load gives other texts to compare; any change of the tree other
// channels in no group. What an edit, its undo or its redo made, moved or
// renamed shows until the settings change: the document names it touched.
void TViewFilter::TreeChanged(const TTreeDelta& delta) {
    using TCause = TTreeDelta::TCause;
    // After a replaced tree no old index means anything, so every list is dropped instead of
    // followed.
    if (delta.replaced) {
        Forget();
        pinned_.clear();
        opened_.clear();
        usersGroups_.clear();
        return;
    }
    if (delta.tableChanged) {
        Forget();
    } else {
        ForgetTree();
    }
    // The kept indices are mapped first; the touched nodes are appended afterwards without passing
    // through Follow.
    Follow(pinned_, delta.newIndexOf);
    Follow(opened_, delta.newIndexOf);
    Follow(usersGroups_, delta.newIndexOf);
    if (delta.cause == TCause::Edit || delta.cause == TCause::Undo || delta.cause == TCause::Redo) {
        const std::vector<std::int32_t>& touched = list_.Touched();
        pinned_.insert(pinned_.end(), touched.begin(), touched.end());
    }
}

// Per entry, the layout is name key, separator, provider key. Example: name "ab" with provider "x"
// gives "ab", separator, "x", with providerStart_ {3} and keyStart_ {0,4}. keyStart_ keeps one
// more element than there are entries.
void TViewFilter::WorkOutKeys() const {
    if (keysValid_) return;
    const TChannelTable& table = list_.Table();
    keys_.clear();
    keyStart_.assign(1, 0);
    keyStart_.reserve(table.DtCh.size() + 1);
    providerStart_.clear();
    providerStart_.reserve(table.DtCh.size());
    for (const TChannels& c : table.DtCh) {
        keys_ += keyOf_(RowText(c));
        keys_ += kKeySeparator;
        providerStart_.push_back(keys_.size());
        keys_ += keyOf_(ProviderText(c));
        keyStart_.push_back(keys_.size());
    }
    keysValid_ = true;
}

std::u16string_view TViewFilter::NameKeyOf(std::size_t entry) const {
    // The length leaves out the separator: with the example above, substr(0, 3-1-0) gives "ab".
    return std::u16string_view(keys_).substr(keyStart_[entry],
                                             providerStart_[entry] - 1 - keyStart_[entry]);
}

std::u16string_view TViewFilter::ProviderKeyOf(std::size_t entry) const {
    return std::u16string_view(keys_).substr(providerStart_[entry],
                                             keyStart_[entry + 1] - providerStart_[entry]);
}

// One pass over the table in the order it is kept: the tree's nodes then
// look up their entry's answers instead of reading the entry again.
void TViewFilter::WorkOutEntryMatches() {
    const TChannelTable& table = list_.Table();
    const std::size_t count = table.DtCh.size();
    const bool fields = settings_.fields.Active();
    const bool text = !needle_.empty();
    // Everything is reset to pass, so an inactive filter or an empty text leaves all entries
    // passing, and the keys are built only when there is a text.
    fieldsPass_.assign(count, true);
    nameHolds_.assign(count, true);
    textHolds_.assign(count, true);
    if (!Active()) return;
    if (text) WorkOutKeys();
    for (std::size_t i = 0; i < count; ++i) {
        if (fields) fieldsPass_[i] = settings_.fields.Passes(table.DtCh[i]);
        if (!text) continue;
        nameHolds_[i] = Holds(NameKeyOf(i));
        // The provider is searched only when the name fails.
        textHolds_[i] = nameHolds_[i] || Holds(ProviderKeyOf(i));
    }
}

bool TViewFilter::Holds(std::u16string_view key) const {
    return needle_.empty() || key.find(needle_) != std::u16string_view::npos;
}

const std::vector<bool>& TViewFilter::InNoGroup() const {
    // Built lazily on first use and kept until ForgetTree; without a tree it stays empty, so
    // EntryPasses then rejects every entry under inNoGroupOnly.
    if (!inNoGroupValid_) {
        inNoGroup_ =
            list_.HasTree() ? EntriesInNoGroup(list_.Tree(), list_.Table()) : std::vector<bool>{};
        inNoGroupValid_ = true;
    }
    return inNoGroup_;
}

bool TViewFilter::EntryPasses(std::size_t entry, bool forTheList) const {
    if (!fieldsPass_[entry]) return false;
    // Tree nodes pass false: only the field filters apply to them, because their text is checked
    // against the node itself and inNoGroupOnly concerns only the list.
    if (!forTheList) return true;
    if (settings_.inNoGroupOnly) {
        const std::vector<bool>& none = InNoGroup();
        if (entry >= none.size() || !none[entry]) return false;
    }
    return textHolds_[entry];
}

void TViewFilter::Refresh() {
    // This order is required: EntryPasses reads fieldsPass_ and textHolds_, so the matches must be
    // current first.
    WorkOutEntryMatches();
    shownEntries_ = WorkOutShownEntries();
    shownNodes_ = WorkOutShownNodes();
    shownEntryCount_ = CountOf(shownEntries_);
    shownNodeCount_ = CountOf(shownNodes_);
}

std::vector<bool> TViewFilter::WorkOutShownEntries() const {
    const std::size_t count = list_.Table().DtCh.size();
    if (!Active()) return std::vector<bool>(count, true);
    std::vector<bool> shown(count, false);
    for (std::size_t i = 0; i < count; ++i) shown[i] = EntryPasses(i, true);
    return shown;
}

std::vector<bool> TViewFilter::WorkOutShownNodes() const {
    const TChannelTree& tree = list_.Tree();
    if (!Active()) return std::vector<bool>(tree.Size(), true);
    const std::size_t entries = list_.Table().DtCh.size();
    // Checking HasEdits once lets an unedited tree skip the per-node Edited lookup.
    const bool anyRenamed = tree.HasEdits();
    std::vector<bool> shown(tree.Size(), false);
    const auto showWithGroups = [&](std::size_t k) {
        shown[k] = true;
        for (std::int32_t up = tree.Parent(k); up != TChannelTree::kNone;
             up = tree.Parent(static_cast<std::size_t>(up)))
            shown[static_cast<std::size_t>(up)] = true;
    };
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (tree.Level(k) == TChannelTree::kTitleLevel) {
            shown[k] = true;
            continue;
        }
        const auto link = tree.Link(k);
        // Nodes without a valid link, such as groups, are never shown for their own sake; they
        // show only through showWithGroups from a channel below them.
        if (!link || *link < 0 || static_cast<std::size_t>(*link) >= entries) continue;
        const auto entry = static_cast<std::size_t>(*link);
        if (!EntryPasses(entry, false)) continue;
        // A node the user renamed is found by its label; any other shows its
        // entry's name.
        const bool textHolds = anyRenamed && tree.Edited(k)
                                   ? Holds(keyOf_(TextUpToNul(tree.Text(k))))
                                   : nameHolds_[entry];
        if (textHolds) showWithGroups(k);
    }
    // Pinned nodes show whatever the filters say; indices outside the tree are skipped.
    for (const std::int32_t node : pinned_) {
        if (node >= 0 && static_cast<std::size_t>(node) < tree.Size())
            showWithGroups(static_cast<std::size_t>(node));
    }
    return shown;
}

std::vector<std::int32_t> TViewFilter::GroupsToOpen() const {
    const TChannelTree& tree = list_.Tree();
    std::vector<bool> users(shownNodes_.size(), false);
    for (const std::int32_t node : usersGroups_)
        if (static_cast<std::size_t>(node) < users.size())
            users[static_cast<std::size_t>(node)] = true;
    std::vector<std::int32_t> groups;
    if (!Active()) return groups;
    // Bounded by both sizes, because the tree may have changed since the last Refresh. The title
    // is not a channel, so it is included.
    for (std::size_t k = 0; k < shownNodes_.size() && k < tree.Size(); ++k) {
        if (shownNodes_[k] && !tree.IsChannel(k) && !users[k])
            groups.push_back(static_cast<std::int32_t>(k));
    }
    return groups;
}

// Duplicates are kept here; TakeOpened removes them.
void TViewFilter::Opened(std::size_t node) { opened_.push_back(static_cast<std::int32_t>(node)); }

void TViewFilter::UserOpenedOrClosed(std::size_t node) {
    if (Active()) usersGroups_.push_back(static_cast<std::int32_t>(node));
}

void TViewFilter::UserOpenedAll() {
    // Clearing opened_ means TakeOpened will close none of what the filter opened.
    if (Active()) opened_.clear();
}

std::vector<std::int32_t> TViewFilter::TakeOpened() {
    // The user's groups are removed first, then the rest are moved out, sorted and made unique.
    // The clear leaves opened_ empty after the move.
    LeaveUsersGroups();
    std::vector<std::int32_t> opened = std::move(opened_);
    opened_.clear();
    std::sort(opened.begin(), opened.end());
    opened.erase(std::unique(opened.begin(), opened.end()), opened.end());
    return opened;
}

}  // namespace ferrolist
