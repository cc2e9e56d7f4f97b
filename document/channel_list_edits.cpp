// The channel list's edits and their history. Each edit works out the step
// that makes it (see tree_edits.h), then performs it in place: a step that
// only reorders groups' references (a sort, a move within a group) reorders
// the group's nodes, any other splice takes nodes out and puts nodes in (see
// TChannelTree::Splice). Only a new label of a reference without a node
// changes the tree's outline and builds the tree from it. The history keeps
// its steps within a limit of memory, the newest first.
#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "channel_index.h"
#include "channel_list.h"
#include "dvb98.h"
#include "error.h"
#include "tree_writer.h"

namespace ferrolist {

namespace {

constexpr std::int32_t kNone = TChannelTree::kNone;

// A tree's outline, and the place of each of its nodes by flat index.
struct TOutlineView {
    TOutline outline;
    std::vector<TRefPlace> placeOf;
};

TOutlineView ViewOf(const TChannelTree& tree) {
    TOutlineView view{OutlineOf(tree), std::vector<TRefPlace>(tree.Size(), TRefPlace{-1, -1})};
    for (std::size_t g = 0; g < view.outline.groups.size(); ++g) {
        const TOutlineGroup& group = view.outline.groups[g];
        const auto gi = static_cast<std::int32_t>(g);
        view.placeOf[static_cast<std::size_t>(group.node)] = {gi, -1};
        for (std::size_t p = 0; p < group.refs.size(); ++p) {
            if (group.refs[p].node != kNone)
                view.placeOf[static_cast<std::size_t>(group.refs[p].node)] = {
                    gi, static_cast<std::int32_t>(p)};
        }
    }
    return view;
}

// The nodes of the given level among nodes, in flat order, each once.
std::vector<std::int32_t> NodesOfLevel(const TChannelTree& tree,
                                       const std::vector<std::int32_t>& nodes, std::int32_t level) {
    std::vector<std::int32_t> out;
    for (const std::int32_t n : nodes) {
        if (n < 0 || static_cast<std::size_t>(n) >= tree.Size())
            throw std::out_of_range("an edit of a node the tree does not have");
        if (tree.Level(static_cast<std::size_t>(n)) == level) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Where moved items land: before the first item at or after row that does
// not move, counted among the items that stay; at the end when none.
std::int32_t LandingPlace(const std::vector<bool>& moving, std::size_t row) {
    std::int32_t before = 0;
    for (std::size_t k = 0; k < moving.size(); ++k) {
        if (moving[k]) continue;
        if (k >= row) return before;
        ++before;
    }
    return before;
}

// The index, among the moving items in their order, of each moving item.
std::vector<std::int32_t> OutIndices(const std::vector<bool>& moving) {
    std::vector<std::int32_t> outIndex(moving.size(), -1);
    std::int32_t outs = 0;
    for (std::size_t k = 0; k < moving.size(); ++k) {
        if (moving[k]) outIndex[k] = outs++;
    }
    return outIndex;
}

// The places after of the moving items, in their order, for the order that
// lists the items before by place after.
std::vector<std::int32_t> PlacesAfter(const std::vector<std::int32_t>& order,
                                      const std::vector<bool>& moving) {
    const std::vector<std::int32_t> outIndex = OutIndices(moving);
    std::vector<std::int32_t> to(
        static_cast<std::size_t>(std::count(moving.begin(), moving.end(), true)));
    for (std::size_t at = 0; at < order.size(); ++at) {
        const auto k = static_cast<std::size_t>(order[at]);
        if (moving[k]) to[static_cast<std::size_t>(outIndex[k])] = static_cast<std::int32_t>(at);
    }
    return to;
}

// The step that puts the groups in order (their places before, in their
// order after): the ones marked moving move, and the others must keep their
// order.
void AddGroupReorder(TSplice& splice, const std::vector<std::int32_t>& order,
                     const std::vector<bool>& moving) {
    for (std::size_t g = 0; g < moving.size(); ++g) {
        if (moving[g]) splice.groupsFrom.push_back(static_cast<std::int32_t>(g));
    }
    splice.groupsTo = PlacesAfter(order, moving);
}

// The same for the references of group g; returns how many move.
std::uint64_t AddRefReorder(TSplice& splice, std::int32_t g, const std::vector<std::int32_t>& order,
                            const std::vector<bool>& moving) {
    const std::vector<std::int32_t> to = PlacesAfter(order, moving);
    for (std::size_t r = 0; r < moving.size(); ++r) {
        if (moving[r]) splice.movedFrom.Add({g, static_cast<std::int32_t>(r)});
    }
    for (const std::int32_t at : to) splice.movedTo.Add({g, at});
    return to.size();
}

// The order that puts the moving items, in their order, at landing among
// the others.
std::vector<std::int32_t> OrderWithMovesAt(const std::vector<bool>& moving, std::int32_t landing) {
    std::vector<std::int32_t> staying, moved, order;
    for (std::size_t k = 0; k < moving.size(); ++k)
        (moving[k] ? moved : staying).push_back(static_cast<std::int32_t>(k));
    order.reserve(moving.size());
    order.insert(order.end(), staying.begin(), staying.begin() + landing);
    order.insert(order.end(), moved.begin(), moved.end());
    order.insert(order.end(), staying.begin() + landing, staying.end());
    return order;
}

bool IsIdentity(const std::vector<std::int32_t>& order) {
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k] != static_cast<std::int32_t>(k)) return false;
    }
    return true;
}

// The items a reorder must move so that all others keep their order: those
// outside a longest increasing run of order (patience sorting).
std::vector<bool> MovedBy(const std::vector<std::int32_t>& order) {
    std::vector<std::int32_t> tailAt;  // index into order of the smallest tail of each length
    std::vector<std::int32_t> previous(order.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto length = static_cast<std::size_t>(
            std::lower_bound(tailAt.begin(), tailAt.end(), order[i],
                             [&](std::int32_t t, std::int32_t v) {
                                 return order[static_cast<std::size_t>(t)] < v;
                             }) -
            tailAt.begin());
        if (length > 0) previous[i] = tailAt[length - 1];
        if (length == tailAt.size()) {
            tailAt.push_back(static_cast<std::int32_t>(i));
        } else {
            tailAt[length] = static_cast<std::int32_t>(i);
        }
    }
    std::vector<bool> moved(order.size(), true);
    for (std::int32_t i = tailAt.empty() ? -1 : tailAt.back(); i >= 0;
         i = previous[static_cast<std::size_t>(i)]) {
        moved[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = false;
    }
    return moved;
}

// Case is no matter in names; other characters sort by their code.
char16_t Folded(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}
bool NameBefore(std::u16string_view a, std::u16string_view b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return Folded(x) < Folded(y); });
}

}  // namespace

std::int32_t TChannelList::MatchNow(const TChannelRef& ref) {
    if (!index_) index_ = std::make_unique<TChannelIndex>(table_, TChannelIndex::TKinds::Both);
    return index_->Find(ref).value_or(kNone);
}

// A reference that finds a channel before its own (the short layout's three
// fields, or identities that differ only where the layout keeps nothing)
// would link the new node to that other channel: the add is refused.
void TChannelList::RefuseOtherChannel(const TChannelRef& ref, std::int32_t entry) {
    const std::int32_t found = MatchNow(ref);
    if (found == kNone || found == entry) return;
    const auto nameOf = [this](std::int32_t e) {
        const TChannels& channel = table_.DtCh[static_cast<std::size_t>(e)];
        return TextUpToNul({channel.Name.data(), channel.Name.size()});
    };
    throw Error(msg::AddFindsOtherChannel(nameOf(entry), entry, nameOf(found), found));
}

TChannelRef TChannelList::RefOfEntry(std::int32_t entry) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= table_.DtCh.size())
        throw std::out_of_range("no such channel table entry");
    const TChannels& channel = table_.DtCh[static_cast<std::size_t>(entry)];
    if (tree::LayoutFor(treeHeader_.layoutCode) != tree::Layout::Short32) {
        TChannelRef ref;
        ref.kind = TChannelRef::Kind::Identity;
        ref.id = channel.ChID;
        return ref;
    }
    const std::optional<TChannelRef> shortRef = ShortRefOf(channel.ChID);
    if (!shortRef)
        throw Error(msg::NoShortReference(TextUpToNul({channel.Name.data(), channel.Name.size()}),
                                          channel.ChID.m_Freq));
    return *shortRef;
}

std::int32_t TChannelList::NodeAt(const TRefPlace& place) const {
    if (tree_.Empty()) return kNone;
    if (place.group < 0) return 0;
    const std::vector<TRefPlace> places = PlacesOf(tree_);
    const auto found = std::find(places.begin(), places.end(), place);
    return found == places.end() ? kNone : static_cast<std::int32_t>(found - places.begin());
}

void TChannelList::Perform(const TEdit& edit, TTreeDelta::TCause cause, TReorder reorder) {
    naming_ = kNone;
    TTreeDelta delta;
    delta.cause = cause;
    // A new label of a node changes only its text.
    if (const auto* relabel = std::get_if<TRelabel>(&edit)) {
        if (const std::int32_t node = NodeAt(relabel->at); node != kNone) {
            const auto n = static_cast<std::size_t>(node);
            const std::optional<std::u16string> now =
                tree_.Edited(n) ? std::optional<std::u16string>(tree_.Text(n)) : std::nullopt;
            if (now != relabel->before) throw std::logic_error("a rename of another label");
            delta.newIndexOf.resize(tree_.Size());
            for (std::size_t k = 0; k < tree_.Size(); ++k)
                delta.newIndexOf[k] = static_cast<std::int32_t>(k);
            delta.renamed = {node};
            ChangeTree(delta, TChangeAhead::Label, [&](bool& changed) {
                changed = true;  // the label may be half made
                if (relabel->after) {
                    tree_.SetText(n, *relabel->after);
                } else {
                    tree_.ClearText(n);
                }
                factsValid_ = false;
                touched_ = {node};
            });
            return;
        }
    }
    const auto* splice = std::get_if<TSplice>(&edit);
    if (splice != nullptr && splice->WithinGroups()) {
        Reorder(*splice, delta, reorder);
        return;
    }
    if (splice != nullptr && !tree_.Empty()) {
        SpliceInPlace(*splice, delta, reorder);
        return;
    }
    // A new label of a reference without a node, and an edit of a tree
    // without a title (which fits none), change the outline.
    TOutline outline = OutlineOf(tree_);
    std::vector<TRefPlace> cameIn =
        Apply(edit, outline, [this](const TChannelRef& ref) { return MatchNow(ref); });
    TChannelTree next;
    const std::vector<std::int32_t> newIndexOf = BuildTree(outline, tree_, next);
    ChangeTree(delta, TChangeAhead::Tree, [&](bool& changed) {
        tree_ = std::move(next);
        delta.newIndexOf = newIndexOf;
        changed = true;
        factsValid_ = false;
        std::sort(cameIn.begin(), cameIn.end());
        const std::vector<TRefPlace> places = PlacesOf(tree_);
        touched_.clear();
        for (std::size_t k = 0; k < places.size(); ++k) {
            if (std::binary_search(cameIn.begin(), cameIn.end(), places[k]))
                touched_.push_back(static_cast<std::int32_t>(k));
        }
        delta.made = NewNodes(delta.newIndexOf, tree_.Size());
        std::set_difference(touched_.begin(), touched_.end(), delta.made.begin(), delta.made.end(),
                            std::back_inserter(delta.moved));
        if (reorder == TReorder::Yes) touched_.clear();
    });
}

template <class Change>
void TChannelList::ChangeTree(TTreeDelta& delta, TChangeAhead ahead, const Change& change) {
    TellAhead(ahead);
    bool changed = false;
    try {
        change(changed);
    } catch (...) {
        TellFailed(delta, changed);
        throw;
    }
    TellChanged(delta);
}

void TChannelList::TellFailed(TTreeDelta& delta, bool changed) {
    delta.made.clear();
    delta.moved.clear();
    try {
        if (changed) {
            // What the view selects is gone with the change.
            touched_.clear();
            factsValid_ = false;
            delta.made = NewNodes(delta.newIndexOf, tree_.Size());
        } else {
            delta.newIndexOf.resize(tree_.Size());
            for (std::size_t k = 0; k < delta.newIndexOf.size(); ++k)
                delta.newIndexOf[k] = static_cast<std::int32_t>(k);
        }
    } catch (const std::bad_alloc&) {
        // Without the memory to say what stayed: every node is new.
        delta.newIndexOf.clear();
        delta.made.clear();
        delta.replaced = true;
    }
    TellChanged(delta);
}

// The nodes that go, move or come in change, and the nodes after the first
// of them shift; nothing is built again.
void TChannelList::SpliceInPlace(const TSplice& splice, TTreeDelta& delta, TReorder reorder) {
    std::vector<TRefPlace> cameIn;
    const TChannelTree::TSplicePlan plan = PlanSplice(
        splice, tree_, [this](const TChannelRef& ref) { return MatchNow(ref); }, cameIn);
    ChangeTree(delta, TChangeAhead::Tree, [&](bool& changed) {
        std::vector<std::int32_t> groupAt;
        delta.newIndexOf = tree_.Splice(plan, groupAt);
        changed = true;
        factsValid_ = false;
        touched_ = NodesAt(plan, groupAt, cameIn);
        delta.made = NewNodes(delta.newIndexOf, tree_.Size());
        std::set_difference(touched_.begin(), touched_.end(), delta.made.begin(), delta.made.end(),
                            std::back_inserter(delta.moved));
        if (reorder == TReorder::Yes) touched_.clear();
    });
}

// Only the references of some groups change places, and the groups keep
// their nodes' flat indices: each group's channel nodes are reordered in
// place, with nothing built again.
void TChannelList::Reorder(const TSplice& splice, TTreeDelta& delta, TReorder reorder) {
    // The group nodes by place among the groups, worked out and checked
    // before anything changes.
    std::vector<std::int32_t> groupNodes;
    for (std::int32_t g = tree_.Empty() ? kNone : tree_.FirstChild(0); g != kNone;
         g = tree_.NextSibling(static_cast<std::size_t>(g)))
        groupNodes.push_back(g);
    const auto groupNode = [&](std::int32_t place) {
        if (place < 0 || static_cast<std::size_t>(place) >= groupNodes.size())
            throw std::logic_error("an edit that does not fit the tree: no such group");
        return groupNodes[static_cast<std::size_t>(place)];
    };
    struct TGroupOrder {
        std::int32_t node;
        std::vector<std::int32_t> order, landing;
    };
    std::vector<TGroupOrder> orders;
    ForEachReorder(
        splice, [&](std::int32_t place) { return tree_.References(groupNode(place)); },
        [&](std::int32_t place, const std::vector<std::int32_t>& order,
            const std::vector<std::int32_t>& landing) {
            orders.push_back({groupNode(place), order, landing});
        });
    std::vector<std::int32_t>& newIndexOf = delta.newIndexOf;
    newIndexOf.resize(tree_.Size());
    for (std::size_t k = 0; k < newIndexOf.size(); ++k)
        newIndexOf[k] = static_cast<std::int32_t>(k);
    std::vector<std::int32_t> touched;
    ChangeTree(delta, TChangeAhead::Tree, [&](bool& changed) {
        for (const TGroupOrder& group : orders) {
            // Each group is reordered whole or not at all.
            const std::vector<std::int32_t> flatAt =
                tree_.ReorderReferences(group.node, group.order, newIndexOf);
            changed = true;
            factsValid_ = false;
            for (const std::int32_t at : group.landing) {
                if (const std::int32_t node = flatAt[static_cast<std::size_t>(at)]; node != kNone)
                    touched.push_back(node);
            }
        }
        std::sort(touched.begin(), touched.end());
        delta.moved = touched;
        touched_ = reorder == TReorder::Yes ? std::vector<std::int32_t>{} : std::move(touched);
    });
}

void TChannelList::Record(TEdit edit, TEditName name) {
    Perform(edit, TTreeDelta::TCause::Edit, ReorderOf(name));
    while (history_.size() > done_) DropNewest();
    if (saved_ != kNever && saved_ > done_) saved_ = kNever;
    if (auto* splice = std::get_if<TSplice>(&edit)) splice->ShrinkToFit();
    const std::size_t bytes = sizeof(TStep) + HeldBytes(edit);
    history_.push_back({std::move(edit), name, bytes});
    historyBytes_ += bytes;
    ++done_;
    TrimHistory();
    TellEditsChanged();
}

void TChannelList::DropOldest() {
    historyBytes_ -= history_.front().bytes;
    history_.pop_front();
    --done_;
    // The state the oldest step started from can no longer be reached.
    if (saved_ != kNever) saved_ = saved_ == 0 ? kNever : saved_ - 1;
    trimmed_ = true;
}

void TChannelList::DropNewest() {
    historyBytes_ -= history_.back().bytes;
    history_.pop_back();
    if (saved_ != kNever && saved_ > history_.size()) saved_ = kNever;
}

// The oldest steps in effect go first; then, once no step in effect is
// left to drop, the steps that could be redone, the newest first. The
// newest step stays, whatever it holds.
void TChannelList::TrimHistory() {
    while (historyBytes_ > historyLimit_ && history_.size() > 1) {
        if (done_ > 0) {
            DropOldest();
        } else {
            DropNewest();
        }
    }
}

void TChannelList::SetHistoryLimit(std::size_t bytes) {
    historyLimit_ = bytes;
    TrimHistory();
    TellEditsChanged();
}

void TChannelList::ForgetHistory() {
    history_.clear();
    historyBytes_ = 0;
    done_ = saved_ = 0;
    trimmed_ = false;
    touched_.clear();
    naming_ = kNone;
}

std::optional<TEditName> TChannelList::UndoName() const {
    if (!CanUndo()) return std::nullopt;
    return history_[done_ - 1].name;
}

std::optional<TEditName> TChannelList::RedoName() const {
    if (!CanRedo()) return std::nullopt;
    return history_[done_].name;
}

void TChannelList::Undo() {
    if (!CanUndo()) throw std::logic_error("Undo: nothing to undo");
    const TEdit inverse =
        std::visit([](const auto& e) -> TEdit { return e.Inverse(); }, history_[done_ - 1].edit);
    Perform(inverse, TTreeDelta::TCause::Undo, ReorderOf(history_[done_ - 1].name));
    --done_;
    TellEditsChanged();
}

void TChannelList::Redo() {
    if (!CanRedo()) throw std::logic_error("Redo: nothing to redo");
    Perform(history_[done_].edit, TTreeDelta::TCause::Redo, ReorderOf(history_[done_].name));
    ++done_;
    TellEditsChanged();
}

void TChannelList::NewTree(std::u16string title, std::u16string groupName) {
    TellAhead(TChangeAhead::WholeTree);
    tree_.Clear();
    tree_.LinkTo(table_);
    treeHeader_ = {};
    treeHeader_.layoutCode = tree::kNewLayoutCode;
    hasTree_ = true;
    treePath_.clear();
    newTree_ = true;
    factsValid_ = false;
    ForgetHistory();
    tree_.AddChild(tree_.AddRoot(title), groupName);
    TTreeDelta delta;
    delta.cause = TTreeDelta::TCause::NewTree;
    delta.replaced = true;
    TellChanged(delta);
    naming_ = 1;  // the group
    TellEditsChanged();
}

std::int32_t TChannelList::NewGroup(std::u16string name, std::int32_t node) {
    if (tree_.Empty()) throw std::logic_error("NewGroup: the tree has no title");
    auto at = tree_.Count(0);
    if (node != kNone) {
        const std::int32_t group = PlacesOf(tree_).at(static_cast<std::size_t>(node)).group;
        if (group >= 0) at = group + 1;
    }
    TSplice splice;
    splice.groupsIn.push_back({at, TEditGroup{std::move(name), std::nullopt, {}}});
    Record(std::move(splice), {TEditName::TKind::NewGroup, 1, 0});
    naming_ = touched_.front();
    return naming_;
}

bool TChannelList::AddChannels(const std::vector<std::int32_t>& entries, std::int32_t group,
                               std::int32_t row) {
    if (entries.empty()) return false;
    if (group < 0 || static_cast<std::size_t>(group) >= tree_.Size() ||
        tree_.Level(static_cast<std::size_t>(group)) != TChannelTree::kGroupLevel)
        throw std::logic_error("AddChannels: not a group node");
    const std::vector<TRefPlace> placeOf = PlacesOf(tree_);
    const TRefPlace groupPlace = placeOf[static_cast<std::size_t>(group)];
    auto place = static_cast<std::int32_t>(tree_.References(group));
    if (row >= 0 && row < tree_.Count(static_cast<std::size_t>(group))) {
        place = placeOf[static_cast<std::size_t>(tree_.Child(group, row))].place;
    }
    TSplice splice;
    splice.refsIn.reserve(entries.size());
    for (const std::int32_t entry : entries) {
        splice.refsIn.push_back({{groupPlace.group, place++},
                                 TEditRef{RefOfEntry(entry), TChannelTree::kZeroTail, {}}});
        RefuseOtherChannel(splice.refsIn.back().ref.ref, entry);
    }
    Record(std::move(splice), {TEditName::TKind::Add, 0, entries.size()});
    return true;
}

bool TChannelList::MoveNodes(const std::vector<std::int32_t>& nodes, std::int32_t parent,
                             std::int32_t row) {
    if (parent < 0 || static_cast<std::size_t>(parent) >= tree_.Size())
        throw std::out_of_range("MoveNodes: no such parent");
    const std::vector<TRefPlace> placeOf = PlacesOf(tree_);
    const auto p = static_cast<std::size_t>(parent);
    TSplice splice;
    TEditName name{TEditName::TKind::Move, 0, 0};
    if (tree_.Level(p) == TChannelTree::kTitleLevel) {
        const std::vector<std::int32_t> groups =
            NodesOfLevel(tree_, nodes, TChannelTree::kGroupLevel);
        if (groups.empty()) return false;
        std::vector<bool> moving(static_cast<std::size_t>(tree_.Count(0)), false);
        for (const std::int32_t n : groups)
            moving[static_cast<std::size_t>(placeOf[static_cast<std::size_t>(n)].group)] = true;
        const std::size_t rowAt = row < 0 ? moving.size() : static_cast<std::size_t>(row);
        const std::vector<std::int32_t> order =
            OrderWithMovesAt(moving, LandingPlace(moving, rowAt));
        if (IsIdentity(order)) return false;
        AddGroupReorder(splice, order, moving);
        name.groups = groups.size();
    } else if (tree_.Level(p) == TChannelTree::kGroupLevel) {
        const std::vector<std::int32_t> channels =
            NodesOfLevel(tree_, nodes, TChannelTree::kChannelLevel);
        if (channels.empty()) return false;
        const std::int32_t target = placeOf[p].group;
        // Out from every group; in at the landing place in the target.
        std::vector<bool> movingHere(tree_.References(parent), false);
        for (const std::int32_t n : channels) {
            const TRefPlace at = placeOf[static_cast<std::size_t>(n)];
            if (at.group == target) movingHere[static_cast<std::size_t>(at.place)] = true;
        }
        std::size_t rowAt = movingHere.size();
        if (row >= 0 && row < tree_.Count(p))
            rowAt = static_cast<std::size_t>(
                placeOf[static_cast<std::size_t>(tree_.Child(parent, row))].place);
        const std::int32_t landing = LandingPlace(movingHere, rowAt);
        const bool allHere = std::all_of(channels.begin(), channels.end(), [&](std::int32_t n) {
            return placeOf[static_cast<std::size_t>(n)].group == target;
        });
        if (allHere && IsIdentity(OrderWithMovesAt(movingHere, landing))) return false;
        splice.movedFrom.Reserve(channels.size());
        splice.movedTo.Reserve(channels.size());
        for (std::size_t i = 0; i < channels.size(); ++i) {
            splice.movedFrom.Add(placeOf[static_cast<std::size_t>(channels[i])]);
            splice.movedTo.Add({target, landing + static_cast<std::int32_t>(i)});
        }
        name.channels = channels.size();
    } else {
        return false;
    }
    Record(std::move(splice), name);
    return true;
}

bool TChannelList::MoveByOne(const std::vector<std::int32_t>& nodes, int step) {
    if (step != -1 && step != 1) throw std::logic_error("MoveByOne: one place up or down");
    const TOutlineView view = ViewOf(tree_);
    const TOutline& outline = view.outline;
    TSplice splice;
    TEditName name{TEditName::TKind::Move, 0, 0};
    // The order of some items (groups, or one group's references) once each
    // run of marked ones among the visible ones has passed its visible
    // neighbour: the run lands just before it (up) or just after it (down).
    const auto passNeighbours = [step](const std::vector<bool>& visible,
                                       const std::vector<bool>& marked) {
        struct TKey {
            std::int32_t at, side, own;
            bool operator<(const TKey& o) const {
                return std::tie(at, side, own) < std::tie(o.at, o.side, o.own);
            }
        };
        constexpr std::int32_t kBefore = 0, kStay = 1, kAfter = 2;
        const auto n = static_cast<std::int32_t>(visible.size());
        std::vector<TKey> keys(visible.size());
        for (std::int32_t k = 0; k < n; ++k) keys[static_cast<std::size_t>(k)] = {k, kStay, k};
        // Each run, from one end to the other, with the visible neighbour
        // on the side it moves to.
        const auto visibleFrom = [&](std::int32_t k, std::int32_t by) {
            for (k += by; k >= 0 && k < n && !visible[static_cast<std::size_t>(k)]; k += by) {
            }
            return k;
        };
        for (std::int32_t k = visibleFrom(-1, 1); k < n;) {
            if (!marked[static_cast<std::size_t>(k)]) {
                k = visibleFrom(k, 1);
                continue;
            }
            std::vector<std::int32_t> run;
            for (; k < n && marked[static_cast<std::size_t>(k)]; k = visibleFrom(k, 1))
                run.push_back(k);
            const std::int32_t neighbour = step < 0 ? visibleFrom(run.front(), -1) : k;
            if (neighbour < 0 || neighbour >= n) continue;
            for (const std::int32_t r : run)
                keys[static_cast<std::size_t>(r)] = {neighbour, step < 0 ? kBefore : kAfter, r};
        }
        std::vector<std::int32_t> order(visible.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::int32_t>(k);
        std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
        });
        return order;
    };
    const std::vector<std::int32_t> groups = NodesOfLevel(tree_, nodes, TChannelTree::kGroupLevel);
    if (!groups.empty()) {
        std::vector<bool> marked(outline.groups.size(), false);
        for (const std::int32_t n : groups)
            marked[static_cast<std::size_t>(view.placeOf[static_cast<std::size_t>(n)].group)] =
                true;
        const std::vector<std::int32_t> order =
            passNeighbours(std::vector<bool>(marked.size(), true), marked);
        if (IsIdentity(order)) return false;
        AddGroupReorder(splice, order, marked);
        name.groups = groups.size();
        Record(std::move(splice), name);
        return true;
    }
    const std::vector<std::int32_t> channels =
        NodesOfLevel(tree_, nodes, TChannelTree::kChannelLevel);
    for (std::size_t g = 0; g < outline.groups.size(); ++g) {
        const TOutlineGroup& group = outline.groups[g];
        std::vector<bool> visible(group.refs.size()), marked(group.refs.size(), false);
        bool any = false;
        for (std::size_t r = 0; r < group.refs.size(); ++r)
            visible[r] = group.refs[r].node != kNone;
        for (const std::int32_t n : channels) {
            const TRefPlace at = view.placeOf[static_cast<std::size_t>(n)];
            if (at.group == static_cast<std::int32_t>(g))
                any = marked[static_cast<std::size_t>(at.place)] = true;
        }
        if (!any) continue;
        const std::vector<std::int32_t> order = passNeighbours(visible, marked);
        if (IsIdentity(order)) continue;
        name.channels += AddRefReorder(splice, static_cast<std::int32_t>(g), order, marked);
    }
    if (splice.movedFrom.Empty()) return false;
    Record(std::move(splice), name);
    return true;
}

bool TChannelList::DeleteNodes(const std::vector<std::int32_t>& nodes) {
    const std::vector<std::int32_t> groups = NodesOfLevel(tree_, nodes, TChannelTree::kGroupLevel);
    const std::vector<std::int32_t> channels =
        NodesOfLevel(tree_, nodes, TChannelTree::kChannelLevel);
    if (groups.empty() && channels.empty()) return false;
    const std::vector<TRefPlace> placeOf = PlacesOf(tree_);
    TSplice splice;
    for (const std::int32_t n : groups)
        splice.groupsOut.push_back(
            {placeOf[static_cast<std::size_t>(n)].group, EditGroupOf(tree_, n)});
    for (const std::int32_t n : channels) {
        if (std::binary_search(groups.begin(), groups.end(),
                               tree_.Parent(static_cast<std::size_t>(n))))
            continue;  // goes with its group
        splice.refsOut.push_back({placeOf[static_cast<std::size_t>(n)], EditRefOf(tree_, n)});
    }
    const TEditName name{TEditName::TKind::Delete, splice.groupsOut.size(), splice.refsOut.size()};
    Record(std::move(splice), name);
    return true;
}

bool TChannelList::Rename(std::size_t flatIndex, std::u16string label) {
    if (flatIndex >= tree_.Size()) throw std::out_of_range("Rename: no such node");
    const std::optional<std::u16string> before =
        tree_.Edited(flatIndex) ? std::optional<std::u16string>(tree_.Text(flatIndex))
                                : std::nullopt;
    if (TextUpToNul(tree_.Text(flatIndex)) == label) return false;
    if (naming_ != kNone && static_cast<std::size_t>(naming_) == flatIndex)
        return NameNewGroup(flatIndex, std::move(label));
    const TRefPlace at = PlacesOf(tree_)[flatIndex];
    const std::int32_t level = tree_.Level(flatIndex);
    Record(TRelabel{at, before, std::move(label)},
           {TEditName::TKind::Rename, level == TChannelTree::kGroupLevel ? 1u : 0u,
            level == TChannelTree::kChannelLevel ? 1u : 0u});
    return true;
}

// The name the group of the last step gets is part of that step: its undo
// takes the group away, its redo makes it with this name.
// The group of a new tree is named as part of the new tree, no step.
bool TChannelList::NameNewGroup(std::size_t flatIndex, std::u16string label) {
    if (!history_.empty()) {
        auto* splice =
            done_ == history_.size() ? std::get_if<TSplice>(&history_.back().edit) : nullptr;
        if (splice == nullptr || splice->groupsIn.size() != 1 || !splice->groupsOut.empty())
            throw std::logic_error("NameNewGroup: the last step made no group");
        // The step holds the name too.
        TStep& step = history_.back();
        splice->groupsIn.front().group.label = label;
        historyBytes_ -= step.bytes;
        step.bytes = sizeof(TStep) + HeldBytes(step.edit);
        historyBytes_ += step.bytes;
        TrimHistory();
    }
    Perform(TRelabel{PlacesOf(tree_)[flatIndex], std::nullopt, std::move(label)},
            TTreeDelta::TCause::Edit, TReorder::No);
    TellEditsChanged();
    return true;
}

bool TChannelList::Sort(std::int32_t group, TSortKey key) {
    if (group != kNone &&
        (group < 0 || static_cast<std::size_t>(group) >= tree_.Size() ||
         tree_.Level(static_cast<std::size_t>(group)) != TChannelTree::kGroupLevel))
        throw std::logic_error("Sort: not a group node");
    // A group's references by place: a channel node's flat index, or kNone
    // for a kept reference. Names are looked up once per reference.
    std::vector<std::int32_t> refs, order;
    std::vector<std::u16string_view> names;
    const auto entryOf = [&](std::int32_t node) -> const TChannels& {
        return table_.DtCh[static_cast<std::size_t>(*tree_.Link(static_cast<std::size_t>(node)))];
    };
    const auto before = [&](std::int32_t a, std::int32_t b) {
        const std::int32_t na = refs[static_cast<std::size_t>(a)];
        const std::int32_t nb = refs[static_cast<std::size_t>(b)];
        // Channel nodes first; kept references keep their order after them.
        if (na == kNone || nb == kNone) return na != kNone && nb == kNone;
        switch (key) {
            case TSortKey::Name:
                return NameBefore(names[static_cast<std::size_t>(a)],
                                  names[static_cast<std::size_t>(b)]);
            case TSortKey::Frequency:
                return entryOf(na).ChID.m_Freq < entryOf(nb).ChID.m_Freq;
            case TSortKey::Position:
                return entryOf(na).ChID.m_SatPosition < entryOf(nb).ChID.m_SatPosition;
        }
        return false;
    };
    TSplice splice;
    TEditName name{TEditName::TKind::Sort, 0, 0};
    std::int32_t groupPlace = -1, groupNode = kNone;
    const auto chosen = [&] { return group == kNone || groupNode == group; };
    const auto sortGroup = [&] {
        if (groupNode == kNone || !chosen()) return;
        order.resize(refs.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::int32_t>(k);
        std::stable_sort(order.begin(), order.end(), before);
        if (IsIdentity(order)) return;
        name.channels += AddRefReorder(splice, groupPlace, order, MovedBy(order));
    };
    WalkReferences(
        tree_,
        [&](std::int32_t g, std::size_t references) {
            sortGroup();
            ++groupPlace;
            groupNode = g;
            refs.clear();
            names.clear();
            if (!chosen()) return;
            ++name.groups;
            refs.reserve(references);
            names.reserve(references);
        },
        [&](std::int32_t c) {
            if (!chosen()) return;
            refs.push_back(c);
            names.push_back(key == TSortKey::Name
                                ? TextUpToNul(tree_.Text(static_cast<std::size_t>(c)))
                                : std::u16string_view{});
        },
        [&](std::size_t) {
            if (!chosen()) return;
            refs.push_back(kNone);
            names.emplace_back();
        });
    sortGroup();
    if (splice.movedFrom.Empty()) return false;
    Record(std::move(splice), name);
    return true;
}

void TChannelList::WriteTree(TWriteStream& out) const { WriteTreeFile(tree_, treeHeader_, out); }

void TChannelList::SaveTree(const std::string& path) {
    SaveTreeFile(path, tree_, treeHeader_);
    saved_ = done_;
    // The file holds the group's name as it is: a new name is a step.
    naming_ = kNone;
    treePath_ = path;
    newTree_ = false;
    TellEditsChanged();
}

std::uint64_t TChannelList::RenamedChannels() const {
    std::uint64_t renamed = 0;
    for (std::size_t k = 0; k < tree_.Size(); ++k) renamed += tree_.IsChannel(k) && tree_.Edited(k);
    for (std::size_t k = 0; k < tree_.KeptCount(); ++k) renamed += tree_.Kept(k).label.has_value();
    return renamed;
}

}  // namespace ferrolist
