#include "channel_list.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "channel_index.h"

namespace ferrolist {

namespace {

// What a node's entry is when the node is selected.
enum TFact : std::uint8_t {
    kGivesEntry = 1,    // the node gives an entry
    kChannelEntry = 2,  // ... a channel entry, else a group entry
    kShortened = 4,     // its text is longer than the entry keeps
    kChanged = 8,       // a kept character above U+00FF
};

std::uint8_t FitFacts(std::u16string_view text, std::size_t width) {
    const TFieldFit fit = EntryFit(text, width);
    return static_cast<std::uint8_t>((fit.shortened ? kShortened : 0) |
                                     (fit.changed ? kChanged : 0));
}

// The kinds of reference the tree holds, as nodes or kept: only those need
// an index (a tree holds the references of one file, all of one kind).
TChannelIndex::TKinds KindsIn(const TChannelTree& tree) {
    bool identity = false, shortRef = false;
    const auto see = [&](TChannelRef::Kind kind) {
        (kind == TChannelRef::Kind::Identity ? identity : shortRef) = true;
    };
    for (std::size_t k = 0; k < tree.Size() && !(identity && shortRef); ++k) {
        if (const auto ref = tree.Ref(k)) see(ref->kind);
    }
    for (std::size_t k = 0; k < tree.KeptCount() && !(identity && shortRef); ++k)
        see(tree.Kept(k).ref.kind);
    if (identity && shortRef) return TChannelIndex::TKinds::Both;
    if (identity) return TChannelIndex::TKinds::Identity;
    return shortRef ? TChannelIndex::TKinds::Short : TChannelIndex::TKinds::None;
}

}  // namespace

TChannelTree::TRematch PlanRelink(const TChannelTree& tree, const TChannelTable& table) {
    const TChannelIndex index(table, KindsIn(tree));
    return tree.PlanRematch(
        [&](const TChannelRef& ref) { return index.Find(ref).value_or(TChannelTree::kNone); });
}

TChannelList::TChannelList(TNameFits nameFits) : nameFits_(nameFits) { tree_.LinkTo(table_); }

void TChannelList::AddListener(TChannelListListener* listener) { listeners_.push_back(listener); }

void TChannelList::RemoveListener(TChannelListListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// A large table's room is not kept twice.
void TChannelList::TrimSpare() {
    if (spare_.DtCh.capacity() * sizeof(TChannels) > kMaxSpareBytes) spare_ = {};
}

void TChannelList::LoadDat(TReadStream& stream, const std::string& path, TDatObserver* observer) {
    // The new table is read into the spare one: the room of the table
    // before last, when it is kept, takes a like table with no fresh memory.
    TChannelTable& next = spare_;
    next.DtCh.clear();
    next.Cnt = 0;
    spareFits_.clear();
    TRowCallback fitName;
    if (nameFits_ == TNameFits::AsRead) {
        fitName = [this](std::int32_t, std::u16string_view rowText) {
            spareFits_.push_back(FitFacts(rowText, dvb::kNameSize));
        };
    }
    try {
        ReadDatFile(stream, next, fitName, path, observer);
    } catch (...) {
        TrimSpare();  // what a failed load read is of no use
        throw;
    }
    const TChannelTree::TRematch plan = PlanRelink(tree_, next);
    // Nothing has changed so far; from here on nothing a file can cause fails.
    naming_ = TChannelTree::kNone;
    TellAhead(TChangeAhead::TableAndTree);
    TTreeDelta delta;
    delta.cause = TTreeDelta::TCause::DatLoad;
    try {
        delta.newIndexOf = tree_.ApplyRematch(plan);
    } catch (...) {
        // The tree is as it was.
        delta.newIndexOf.resize(tree_.Size());
        for (std::size_t k = 0; k < tree_.Size(); ++k)
            delta.newIndexOf[k] = static_cast<std::int32_t>(k);
        TellChanged(delta);
        throw;
    }
    std::swap(table_, spare_);
    entryFits_.swap(spareFits_);
    entryFitsValid_ = nameFits_ == TNameFits::AsRead && entryFits_.size() == table_.DtCh.size();
    TrimSpare();
    tree_.LinkTo(table_);
    hasTable_ = true;
    datPath_ = path;
    factsValid_ = false;
    index_.reset();
    delta.tableChanged = true;
    delta.made = NewNodes(delta.newIndexOf, tree_.Size());
    TellChanged(delta);
}

void TChannelList::LoadTree(TReadStream& stream, const TGroupCallback& onGroupDone,
                            TTreeObserver* observer, const std::string& path) {
    TellAhead(TChangeAhead::WholeTree);
    tree_.Clear();
    treeHeader_ = {};
    hasTree_ = true;
    treePath_ = path;
    newTree_ = false;
    factsValid_ = false;
    ForgetHistory();
    TTreeDelta delta;
    delta.cause = TTreeDelta::TCause::TreeLoad;
    delta.replaced = true;
    try {
        ReadTreeFile(
            stream, table_, tree_, onGroupDone ? onGroupDone : [] {}, nullptr, observer,
            &treeHeader_);
    } catch (...) {
        TellChanged(delta);
        TellEditsChanged();
        throw;
    }
    TellChanged(delta);
    TellEditsChanged();
}

std::vector<std::int32_t> NewNodes(const std::vector<std::int32_t>& newIndexOf, std::size_t size) {
    std::vector<bool> old(size, false);
    for (const std::int32_t now : newIndexOf) {
        if (now != TChannelTree::kNone) old.at(static_cast<std::size_t>(now)) = true;
    }
    std::vector<std::int32_t> made;
    for (std::size_t k = 0; k < size; ++k) {
        if (!old[k]) made.push_back(static_cast<std::int32_t>(k));
    }
    return made;
}

TNodeCounts TChannelList::Nodes() const {
    WorkOutFacts();
    return nodes_;
}

// What a channel entry does to each entry's name is worked out once per
// table, in table order: channel nodes link anywhere in a large table, and
// each would cost a trip to memory.
void TChannelList::WorkOutEntryFits() const {
    if (entryFitsValid_) return;
    entryFits_.resize(table_.DtCh.size());
    for (std::size_t i = 0; i < table_.DtCh.size(); ++i) {
        const TName& name = table_.DtCh[i].Name;
        entryFits_[i] = FitFacts({name.data(), name.size()}, dvb::kNameSize);
    }
    entryFitsValid_ = true;
}

std::uint8_t TChannelList::FactsOf(std::size_t node) const {
    if (!Qualifies(tree_, node)) return 0;
    if (const auto link = tree_.Link(node); link && !tree_.Edited(node)) {
        const auto entry = static_cast<std::size_t>(*link);
        // Every DAT load matches the tree again: a link past the table is a
        // bug of the program, as the writer holds too.
        if (*link < 0 || entry >= entryFits_.size())
            throw std::logic_error("a channel node links past the channel table");
        return static_cast<std::uint8_t>(kGivesEntry | kChannelEntry | entryFits_[entry]);
    }
    const TEntryText entry = EntryTextOf(tree_, table_, node);
    return static_cast<std::uint8_t>(kGivesEntry | (tree_.IsChannel(node) ? kChannelEntry : 0) |
                                     FitFacts(entry.text, entry.width));
}

void TChannelList::WorkOutFacts() const {
    if (factsValid_) return;
    WorkOutEntryFits();
    facts_.resize(tree_.Size());
    for (std::size_t k = 0; k < tree_.Size(); ++k) facts_[k] = FactsOf(k);
    nodes_ = CountNodes(tree_);
    factsValid_ = true;
}

// Calls onEntry(k, facts, lastGroupEntry) for each node k that gives an entry,
// in file order; lastGroupEntry is the node of the group entry before it, or
// TChannelTree::kNone.
template <class OnEntry>
void TChannelList::ForEachEntry(const std::vector<bool>& selected, OnEntry onEntry) const {
    WorkOutFacts();
    std::int32_t lastGroupEntry = TChannelTree::kNone;
    for (std::size_t k = 0; k < facts_.size() && k < selected.size(); ++k) {
        const std::uint8_t facts = facts_[k];
        if (!selected[k] || !(facts & kGivesEntry)) continue;
        onEntry(k, facts, lastGroupEntry);
        if (!(facts & kChannelEntry)) lastGroupEntry = static_cast<std::int32_t>(k);
    }
}

bool TChannelList::Misplaced(std::size_t flatIndex, std::uint8_t facts,
                             std::int32_t lastGroupEntry) const {
    return (facts & kChannelEntry) && tree_.Parent(flatIndex) != lastGroupEntry;
}

TSaveSummary TChannelList::Summarize(const std::vector<bool>& selected) const {
    TSaveSummary summary;
    TWriteSummary& write = summary.write;
    TPlacement& placement = summary.placement;
    std::int32_t lastUnder = TChannelTree::kNone;
    ForEachEntry(selected, [&](std::size_t k, std::uint8_t facts, std::int32_t lastGroupEntry) {
        const bool channelEntry = (facts & kChannelEntry) != 0;
        write.Add(channelEntry, TFieldFit{(facts & kShortened) != 0, (facts & kChanged) != 0});
        if (!channelEntry) return;
        if (!Misplaced(k, facts, lastGroupEntry)) return;
        if (placement.misplaced == 0 || lastUnder != lastGroupEntry) ++placement.runs;
        if (placement.misplaced == 0) placement.firstUnder = lastGroupEntry;
        lastUnder = lastGroupEntry;
        ++placement.misplaced;
    });
    return summary;
}

std::vector<bool> TChannelList::MisplacedEntries(const std::vector<bool>& selected) const {
    std::vector<bool> misplaced;
    ForEachEntry(selected, [&](std::size_t k, std::uint8_t facts, std::int32_t lastGroupEntry) {
        misplaced.push_back(Misplaced(k, facts, lastGroupEntry));
    });
    return misplaced;
}

TWriteSummary TChannelList::Write(const std::vector<bool>& selected, TWriteStream& out) const {
    return WriteDvb98(tree_, table_, selected, out);
}

TWriteSummary TChannelList::Save(const std::string& path, const std::vector<bool>& selected) const {
    return SaveDvb98File(path, tree_, table_, selected);
}

}  // namespace ferrolist
