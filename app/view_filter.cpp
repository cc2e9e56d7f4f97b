/*
 * Decides which table entries and which tree nodes the window's filters show. Set keeps the
 * settings and the match key of the typed text; ShownEntries and ShownNodes then test each entry
 * through EntryPasses. The match keys of every name and provider are built on first need by
 * WorkOutKeys into one string and kept until the list's change callbacks call Forget. The no-group
 * flags are a second cache, dropped on its own by ForgetTree when an edit leaves the table's texts
 * alone.
 */
#include "view_filter.h"

#include "qt_text.h"
#include "text_match.h"

namespace ferrolist::app {

namespace {
// Between a name and its provider, so that a text never matches across both.
constexpr QChar kKeySeparator = QChar(0x0000);
}  // namespace

// Registering makes the list's change notices reach the cache-dropping callbacks; the destructor
// unregisters, which is why the list must outlive the filter.
TViewFilter::TViewFilter(TChannelList& list) : list_(list) { list_.AddListener(this); }

TViewFilter::~TViewFilter() { list_.RemoveListener(this); }

void TViewFilter::Forget() {
    keysValid_ = false;
    keys_.clear();
    keyStart_.clear();
    providerStart_.clear();
    // The no-group flags depend on the table too, so a new table drops both caches.
    ForgetTree();
}

void TViewFilter::ForgetTree() {
    inNoGroupValid_ = false;
    inNoGroup_.clear();
}

void TViewFilter::Set(const TFilterSettings& settings) {
    settings_ = settings;
    // The needle is worked out once per Set, so a keystroke costs one MatchKey and then only
    // comparisons.
    needle_ = MatchKey(settings.text);
}

void TViewFilter::WorkOutKeys() const {
    if (keysValid_) return;
    const TChannelTable& table = list_.Table();
    keys_.clear();
    // keyStart_ starts with 0 and gains one offset per entry, so it holds one more value than
    // there are entries. If MatchKey gives "ab" and "c" for entry 0, keys_ is "ab", separator,
    // "c"; providerStart_ is {3} and keyStart_ is {0, 4}.
    keyStart_.assign(1, 0);
    keyStart_.reserve(table.DtCh.size() + 1);
    providerStart_.clear();
    providerStart_.reserve(table.DtCh.size());
    for (const TChannels& c : table.DtCh) {
        keys_ += MatchKey(ToQString(RowText(c)));
        keys_ += kKeySeparator;
        providerStart_.push_back(keys_.size());
        keys_ += MatchKey(ToQString(ProviderText(c)));
        keyStart_.push_back(keys_.size());
    }
    keysValid_ = true;
}

QStringView TViewFilter::KeyOf(std::size_t entry) const {
    return QStringView(keys_).sliced(keyStart_[entry], keyStart_[entry + 1] - keyStart_[entry]);
}

// Stops one before providerStart_ to leave out the separator: with the example above, length 3 - 1
// - 0 = 2 gives "ab".
QStringView TViewFilter::NameKeyOf(std::size_t entry) const {
    return QStringView(keys_).sliced(keyStart_[entry],
                                     providerStart_[entry] - 1 - keyStart_[entry]);
}

const std::vector<bool>& TViewFilter::InNoGroup() const {
    if (!inNoGroupValid_) {
        // Without a tree the flags are empty, so with inNoGroupOnly set EntryPasses rejects every
        // entry.
        inNoGroup_ =
            list_.HasTree() ? EntriesInNoGroup(list_.Tree(), list_.Table()) : std::vector<bool>{};
        inNoGroupValid_ = true;
    }
    return inNoGroup_;
}

bool TViewFilter::EntryPasses(std::size_t entry, bool forTheList) const {
    const TChannels& c = list_.Table().DtCh[entry];
    if (!settings_.fields.Passes(c)) return false;
    // The tree passes false: only the field filters apply here, and ShownNodes checks the node's
    // own text.
    if (!forTheList) return true;
    if (settings_.inNoGroupOnly) {
        const std::vector<bool>& none = InNoGroup();
        if (entry >= none.size() || !none[entry]) return false;
    }
    // KeyOf reads keys_, which the callers build with WorkOutKeys before any call with a non-empty
    // needle.
    return needle_.isEmpty() || KeyOf(entry).contains(needle_);
}

std::vector<bool> TViewFilter::ShownEntries() const {
    const std::size_t count = list_.Table().DtCh.size();
    // With no filter active every row is shown and no keys are built.
    if (!Active()) return std::vector<bool>(count, true);
    if (!needle_.isEmpty()) WorkOutKeys();
    std::vector<bool> shown(count, false);
    for (std::size_t i = 0; i < count; ++i) shown[i] = EntryPasses(i, true);
    return shown;
}

std::vector<bool> TViewFilter::ShownNodes() const {
    const TChannelTree& tree = list_.Tree();
    if (!Active()) return std::vector<bool>(tree.Size(), true);
    if (!needle_.isEmpty()) WorkOutKeys();
    const std::size_t entries = list_.Table().DtCh.size();
    std::vector<bool> shown(tree.Size(), false);
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (tree.Level(k) == TChannelTree::kTitleLevel) {
            shown[k] = true;
            continue;
        }
        const auto link = tree.Link(k);
        // A node without a link into the table is not shown for its own sake; it shows only when
        // the loop below marks it as an ancestor of a node that passes.
        if (!link || *link < 0 || static_cast<std::size_t>(*link) >= entries) continue;
        const auto entry = static_cast<std::size_t>(*link);
        if (!EntryPasses(entry, false)) continue;
        // A node the user renamed is found by its label; any other shows its
        // entry's name.
        const bool textHolds =
            needle_.isEmpty() ||
            (tree.Edited(k) ? Matches(ToQString(TextUpToNul(tree.Text(k))), needle_)
                            : NameKeyOf(entry).contains(needle_));
        if (!textHolds) continue;
        shown[k] = true;
        // Marks every ancestor up to the root, so each shown node has a visible path.
        for (std::int32_t up = tree.Parent(k); up != TChannelTree::kNone;
             up = tree.Parent(static_cast<std::size_t>(up)))
            shown[static_cast<std::size_t>(up)] = true;
    }
    return shown;
}

}  // namespace ferrolist::app
