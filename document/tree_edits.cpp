/*
 * Applies and plans edits of a channel tree: a splice moves, removes and inserts references and
 * groups, and a relabel changes one label. MergeKind turns a TSplice into a TWork, whose out and
 * in lists are sorted by place and tie each move's arrival to its departure. Check then tests that
 * work against either a TOutline or the live TChannelTree, through the same Side interface, before
 * anything changes. ApplySplice edits a TOutline directly, while PlanSplice only describes the
 * result as a TSplicePlan, whose places NodesAt maps to node indexes. Both remove first, at places
 * before the splice, then insert at places after it.
 */
#include "tree_edits.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ferrolist {

namespace {

constexpr std::int32_t kNone = TChannelTree::kNone;

// Every misfit is a std::logic_error naming what did not fit. Check runs before any change in
// ApplySplice and PlanSplice, so a misfit found there leaves the outline or tree as it was.
[[noreturn]] void Misfit(const char* what) {
    throw std::logic_error(std::string("an edit that does not fit the tree: ") + what);
}

// These give MergeKind one way to reach the payload of either kind of entry that goes or comes for
// good.
const TEditRef& PayloadOf(const TSplice::TRefAt& r) { return r.ref; }
const TEditGroup& PayloadOf(const TSplice::TGroupAt& g) { return g.group; }

// A splice as it applies to an outline: what goes out and comes in, each in
// order of place, what moves named by its index among what goes out (from).
// Pointers name the bytes of what goes out for good or comes in new in the
// splice they come from; what moves has none.
struct TWork {
    struct TRefAt {
        TRefPlace at;
        const TEditRef* ref = nullptr;
        // For a moving entry of an in list, this is its index in the matching out list, which is
        // also its slot in the gone vectors of ApplySplice and PlanSplice; otherwise it is -1.
        std::int32_t from = -1;
    };
    struct TGroupAt {
        std::int32_t at = 0;
        const TEditGroup* group = nullptr;
        std::int32_t from = -1;
    };
    // refsOut and groupsOut use places before the splice; groupsIn and refsIn use places after it,
    // and a reference's group index is also counted after.
    std::vector<TRefAt> refsOut;
    std::vector<TGroupAt> groupsOut;
    std::vector<TGroupAt> groupsIn;
    std::vector<TRefAt> refsIn;
};

// What goes out and what comes in of one kind, merged in order of place:
// the moves (from, to) and what goes and comes for good.
template <class Place, class Item, class Gone, class Made>
void MergeKind(const std::vector<Place>& from, const std::vector<Place>& to,
               const std::vector<Gone>& gone, const std::vector<Made>& made, std::vector<Item>& out,
               std::vector<Item>& in) {
    // Moves are paired by index, one from place with one to place.
    if (from.size() != to.size()) Misfit("moves without their places");
    const auto placeOf = [](const auto& item) { return item.at; };
    // Sources: k for the move k, ~g for what goes or comes for good.
    std::vector<std::int32_t> outs(from.size() + gone.size());
    // Example: two moves and one item for good give outs = {0, 1, ~0}, that is {0, 1, -1}; the
    // complement keeps the two ranges apart without an extra field.
    for (std::size_t k = 0; k < outs.size(); ++k) {
        outs[k] = k < from.size() ? static_cast<std::int32_t>(k)
                                  : ~static_cast<std::int32_t>(k - from.size());
    }
    const auto outPlace = [&](std::int32_t s) {
        return s >= 0 ? from[static_cast<std::size_t>(s)]
                      : placeOf(gone[static_cast<std::size_t>(~s)]);
    };
    // The stable sort keeps ties in source order, so at an equal place a move comes before an item
    // for good.
    std::stable_sort(outs.begin(), outs.end(),
                     [&](std::int32_t a, std::int32_t b) { return outPlace(a) < outPlace(b); });
    // outIndex[s] records where move s lands in out, so its in entry can name it. Example: a move
    // from (0,2) and a removal at (0,1) give out = {removal, move}, so outIndex[0] = 1, and that
    // move's in entry gets from = 1.
    std::vector<std::int32_t> outIndex(from.size());
    out.reserve(outs.size());
    for (std::size_t k = 0; k < outs.size(); ++k) {
        const std::int32_t s = outs[k];
        if (s >= 0) {
            outIndex[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(k);
            // A move carries no payload: what moves is taken from the outline or tree itself.
            out.push_back({from[static_cast<std::size_t>(s)], nullptr, -1});
        } else {
            const auto& g = gone[static_cast<std::size_t>(~s)];
            out.push_back({g.at, &PayloadOf(g), -1});
        }
    }
    std::vector<std::int32_t> ins(to.size() + made.size());
    for (std::size_t k = 0; k < ins.size(); ++k) {
        ins[k] = k < to.size() ? static_cast<std::int32_t>(k)
                               : ~static_cast<std::int32_t>(k - to.size());
    }
    const auto inPlace = [&](std::int32_t s) {
        return s >= 0 ? to[static_cast<std::size_t>(s)]
                      : placeOf(made[static_cast<std::size_t>(~s)]);
    };
    std::stable_sort(ins.begin(), ins.end(),
                     [&](std::int32_t a, std::int32_t b) { return inPlace(a) < inPlace(b); });
    in.reserve(ins.size());
    for (const std::int32_t s : ins) {
        if (s >= 0) {
            in.push_back(
                {to[static_cast<std::size_t>(s)], nullptr, outIndex[static_cast<std::size_t>(s)]});
        } else {
            const auto& m = made[static_cast<std::size_t>(~s)];
            in.push_back({m.at, &PayloadOf(m), -1});
        }
    }
}

// The link comes from match on the reference, and the label goes through the outline's AddLabel,
// whose result the reference keeps.
TOutlineRef MakeRef(const TEditRef& ref, TOutline& outline, const TMatch& match) {
    return {ref.ref, ref.tail, match(ref.ref), kNone, outline.AddLabel(ref.label)};
}

TOutlineGroup MakeGroup(const TEditGroup& group, TOutline& outline, const TMatch& match) {
    TOutlineGroup made{group.text, group.label, kNone, {}};
    made.refs.reserve(group.refs.size());
    for (const TEditRef& ref : group.refs) made.refs.push_back(MakeRef(ref, outline, match));
    return made;
}

// Merges what stays and what comes in, each in order: the item at place i of
// the result is the next coming in when its place is i.
template <class T, class In, class Make>
std::vector<T> Merge(std::vector<T>&& staying, const In& in, std::size_t first, std::size_t last,
                     const Make& make) {
    std::vector<T> merged;
    merged.reserve(staying.size() + (last - first));
    std::size_t s = 0;
    while (s < staying.size() || first < last) {
        // The places in [first, last) must be ascending and each below the final size, which Check
        // ensures, so staying never runs out early. Example: staying {A, B} with X at place 0 and
        // Y at place 2 gives {X, A, Y, B}.
        if (first < last && in.PlaceOf(first) == merged.size()) {
            merged.push_back(make(first++));
        } else {
            merged.push_back(std::move(staying[s++]));
        }
    }
    return merged;
}

// The checks that come before any change: what goes out is where the splice
// says, what comes in finds its place. Side tells of the tree before: its
// groups, each group's references, and whether one is what an edit carries.
template <class Side>
void Check(const TWork& splice, const Side& side) {
    const auto groupCount = static_cast<std::int32_t>(side.Groups());
    // groupGoes marks the groups that leave, whether for good or by move. Their references leave
    // with them, so a reference out of such a group is refused.
    std::vector<bool> groupGoes(side.Groups(), false);
    for (std::size_t k = 0; k < splice.groupsOut.size(); ++k) {
        const auto& out = splice.groupsOut[k];
        if (out.at < 0 || out.at >= groupCount) Misfit("no such group");
        if (k > 0 && out.at <= splice.groupsOut[k - 1].at) Misfit("groups out of order");
        if (out.group != nullptr && !side.GroupIs(out.at, *out.group)) Misfit("another group");
        groupGoes[static_cast<std::size_t>(out.at)] = true;
    }
    // remaining ends as each group's reference count after removals, before anything comes in.
    std::vector<std::int32_t> remaining(side.Groups());
    for (std::size_t g = 0; g < side.Groups(); ++g)
        remaining[g] = static_cast<std::int32_t>(side.Refs(static_cast<std::int32_t>(g)));
    for (std::size_t k = 0; k < splice.refsOut.size(); ++k) {
        const auto& out = splice.refsOut[k];
        if (out.at.group < 0 || out.at.group >= groupCount) Misfit("no such group");
        if (groupGoes[static_cast<std::size_t>(out.at.group)]) Misfit("a reference of a group out");
        if (out.at.place < 0 || static_cast<std::size_t>(out.at.place) >= side.Refs(out.at.group))
            Misfit("no such reference");
        // Strictly ascending (group, place) order is needed because the removal loops of
        // ApplySplice and PlanSplice walk the out list in one pass.
        if (k > 0 && !(splice.refsOut[k - 1].at < out.at)) Misfit("references out of order");
        // A payload is present only for something that goes for good, and it must equal what is
        // there, so the splice removes exactly what it recorded.
        if (out.ref != nullptr && !side.RefIs(out.at, *out.ref)) Misfit("another reference");
        --remaining[static_cast<std::size_t>(out.at.group)];
    }
    // The groups after: each is one that stayed (its index before) or one
    // that came in (-1).
    const std::int32_t after =
        groupCount - static_cast<std::int32_t>(splice.groupsOut.size() - splice.groupsIn.size());
    std::vector<std::int32_t> before;
    before.reserve(static_cast<std::size_t>(std::max(after, 0)));
    std::size_t in = 0, stay = 0;
    // Each final place j takes a group coming in when one is placed at j, and otherwise the next
    // group that is not going out. Example: 3 groups, group 1 out and one in at 0 give before =
    // {-1, 0, 2}.
    for (std::int32_t j = 0; j < after; ++j) {
        if (in < splice.groupsIn.size() && splice.groupsIn[in].at == j) {
            before.push_back(-1);
            ++in;
            continue;
        }
        while (stay < groupGoes.size() && groupGoes[stay]) ++stay;
        if (stay >= groupGoes.size()) Misfit("a group put in past the end");
        before.push_back(static_cast<std::int32_t>(stay++));
    }
    // An in place at or past after is never reached by the walk, so any that are left over lie
    // past the end.
    if (in != splice.groupsIn.size()) Misfit("a group put in past the end");
    for (const auto& g : splice.groupsIn) {
        if (g.from >= static_cast<std::int32_t>(splice.groupsOut.size()))
            Misfit("no such group out");
    }
    std::vector<std::int32_t> coming(before.size(), 0);
    for (std::size_t k = 0; k < splice.refsIn.size(); ++k) {
        const auto& r = splice.refsIn[k];
        if (r.at.group < 0 || r.at.group >= after) Misfit("no such group");
        // A group coming in brings its own references, so references may enter only groups that
        // were there before; r.at.group counts groups after the splice.
        if (before[static_cast<std::size_t>(r.at.group)] < 0) Misfit("a reference into a group in");
        if (k > 0 && !(splice.refsIn[k - 1].at < r.at)) Misfit("references out of order");
        if (r.from >= static_cast<std::int32_t>(splice.refsOut.size()))
            Misfit("no such reference out");
        ++coming[static_cast<std::size_t>(r.at.group)];
    }
    // The bound is the group's final size: what stayed plus everything that comes in. Example: 3
    // references, 1 out and 2 in allow places 0 to 3.
    for (const auto& r : splice.refsIn) {
        const auto j = static_cast<std::size_t>(r.at.group);
        const std::int32_t size = remaining[static_cast<std::size_t>(before[j])] + coming[j];
        if (r.at.place < 0 || r.at.place >= size) Misfit("a reference put in past the end");
    }
}

// The outline as Check sees it.
struct TOutlineSide {
    const TOutline& outline;
    std::size_t Groups() const { return outline.groups.size(); }
    std::size_t Refs(std::int32_t g) const {
        return outline.groups[static_cast<std::size_t>(g)].refs.size();
    }
    bool GroupIs(std::int32_t g, const TEditGroup& group) const {
        // Builds the group's TEditGroup from the outline and compares it as a whole.
        return EditGroupOf(outline, static_cast<std::size_t>(g)) == group;
    }
    bool RefIs(TRefPlace at, const TEditRef& ref) const {
        return EditRefOf(outline, outline.groups[static_cast<std::size_t>(at.group)]
                                      .refs[static_cast<std::size_t>(at.place)]) == ref;
    }
};

// These adapters give Merge the final place of entry k: a group's index, or a reference's place
// within its group, since Merge runs once for each group.
struct TGroupsIn {
    const std::vector<TWork::TGroupAt>& in;
    std::size_t PlaceOf(std::size_t k) const { return static_cast<std::size_t>(in[k].at); }
};
struct TRefsIn {
    const std::vector<TWork::TRefAt>& in;
    std::size_t PlaceOf(std::size_t k) const { return static_cast<std::size_t>(in[k].at.place); }
};

// Removes at places before the splice, then inserts at places after it. Returns the final places
// of everything that came in, with groups given as (group, -1).
std::vector<TRefPlace> ApplySplice(const TSplice& step, TOutline& outline, const TMatch& match) {
    TWork splice;
    MergeKind(step.movedFrom.All(), step.movedTo.All(), step.refsOut, step.refsIn, splice.refsOut,
              splice.refsIn);
    MergeKind(step.groupsFrom, step.groupsTo, step.groupsOut, step.groupsIn, splice.groupsOut,
              splice.groupsIn);
    // Check runs before any change, so a splice that does not fit throws with the outline
    // untouched.
    Check(splice, TOutlineSide{outline});
    // Out: the groups, then the references of the groups that stay.
    std::vector<TOutlineGroup> groupsGone(splice.groupsOut.size());
    std::vector<TOutlineRef> refsGone(splice.refsOut.size());
    std::vector<TOutlineGroup> staying;
    staying.reserve(outline.groups.size());
    std::size_t groupOut = 0, refOut = 0;
    for (std::size_t g = 0; g < outline.groups.size(); ++g) {
        TOutlineGroup& group = outline.groups[g];
        // Both out lists are sorted, so one cursor for each walks them alongside the groups.
        if (groupOut < splice.groupsOut.size() &&
            static_cast<std::size_t>(splice.groupsOut[groupOut].at) == g) {
            // groupsGone and refsGone are indexed like the out lists, which is what each in
            // entry's from names.
            groupsGone[groupOut++] = std::move(group);
            continue;
        }
        if (refOut < splice.refsOut.size() &&
            static_cast<std::size_t>(splice.refsOut[refOut].at.group) == g) {
            std::vector<TOutlineRef> refs;
            refs.reserve(group.refs.size());
            for (std::size_t p = 0; p < group.refs.size(); ++p) {
                if (refOut < splice.refsOut.size() &&
                    static_cast<std::size_t>(splice.refsOut[refOut].at.group) == g &&
                    static_cast<std::size_t>(splice.refsOut[refOut].at.place) == p) {
                    refsGone[refOut++] = group.refs[p];
                } else {
                    refs.push_back(group.refs[p]);
                }
            }
            group.refs = std::move(refs);
        }
        staying.push_back(std::move(group));
    }

    // In: the groups, then the references.
    std::vector<TRefPlace> cameIn;
    // Groups go in first, so each arriving reference's group index already names a group at its
    // final place.
    outline.groups = Merge(std::move(staying), TGroupsIn{splice.groupsIn}, 0,
                           splice.groupsIn.size(), [&](std::size_t k) {
                               const auto& in = splice.groupsIn[k];
                               cameIn.push_back({in.at, -1});
                               // A moved group comes back whole, with its references; a new one is
                               // built from its payload.
                               if (in.from >= 0)
                                   return std::move(groupsGone[static_cast<std::size_t>(in.from)]);
                               return MakeGroup(*in.group, outline, match);
                           });
    // refsIn is sorted by (group, place), so each group's arrivals form one run that is merged
    // into that group alone.
    for (std::size_t first = 0; first < splice.refsIn.size();) {
        const std::int32_t g = splice.refsIn[first].at.group;
        std::size_t last = first;
        while (last < splice.refsIn.size() && splice.refsIn[last].at.group == g) ++last;
        TOutlineGroup& group = outline.groups[static_cast<std::size_t>(g)];
        group.refs =
            Merge(std::move(group.refs), TRefsIn{splice.refsIn}, first, last, [&](std::size_t k) {
                const auto& in = splice.refsIn[k];
                cameIn.push_back(in.at);
                if (in.from >= 0) return refsGone[static_cast<std::size_t>(in.from)];
                return MakeRef(*in.ref, outline, match);
            });
        first = last;
    }
    return cameIn;
}

using TSpliceRef = TChannelTree::TSpliceRef;
using TSpliceGroup = TChannelTree::TSpliceGroup;

// The tree as Check sees it, its groups by place.
class TTreeSide {
  public:
    // An empty tree shows no groups. Otherwise the single root is the title, and its children in
    // sibling order are the groups, so group g means the g-th child.
    explicit TTreeSide(const TChannelTree& tree) : tree_(tree) {
        if (tree.Empty()) return;
        if (tree.Roots().size() != 1) Misfit("a tree has one title");
        for (std::int32_t g = tree.FirstChild(0); g != kNone;
             g = tree.NextSibling(static_cast<std::size_t>(g)))
            groups_.push_back(g);
    }
    std::size_t Groups() const { return groups_.size(); }
    std::int32_t Node(std::int32_t g) const { return groups_[static_cast<std::size_t>(g)]; }
    std::size_t Refs(std::int32_t g) const { return tree_.References(Node(g)); }
    // The reference at place of group g.
    TSpliceRef RefAt(TRefPlace at) const {
        // The group's kept references are sorted by place, so a binary search finds the first one
        // at or after the place. If it sits exactly there, it is the reference; otherwise the
        // place belongs to a channel node, found by skipping the kept ones before it. Example: a
        // group node 10 with kept references at places 1 and 3, asked for place 2, gives low -
        // begin = 1 and node 10 + 1 + 2 - 1 = 12.
        const std::int32_t node = Node(at.group);
        const std::size_t begin = tree_.KeptBegin(node), end = tree_.KeptEnd(node);
        std::size_t low = begin, high = end;  // the first kept reference at or after place
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (tree_.KeptPlace(middle) < at.place) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (low < end && tree_.KeptPlace(low) == at.place)
            return {TSpliceRef::TFrom::Kept, static_cast<std::int32_t>(low)};
        return {TSpliceRef::TFrom::Node,
                node + 1 + at.place - static_cast<std::int32_t>(low - begin)};
    }
    // The group's references in order.
    std::vector<TSpliceRef> RefsOf(std::int32_t g) const { return RefsOfNode(Node(g)); }
    // Interleaves the kept references with the child nodes node+1 to node+Count(node); a kept
    // reference goes next once its place is reached or no child is left. For the example above,
    // the order is node 11, kept, node 12, kept.
    std::vector<TSpliceRef> RefsOfNode(std::int32_t node) const {
        std::vector<TSpliceRef> refs;
        refs.reserve(tree_.References(node));
        std::size_t kept = tree_.KeptBegin(node);
        const std::size_t keptEnd = tree_.KeptEnd(node);
        std::int32_t child = node + 1;
        const std::int32_t last = node + tree_.Count(static_cast<std::size_t>(node));
        for (std::int32_t at = 0; child <= last || kept < keptEnd; ++at) {
            if (kept < keptEnd && (tree_.KeptPlace(kept) <= at || child > last)) {
                refs.push_back({TSpliceRef::TFrom::Kept, static_cast<std::int32_t>(kept++)});
            } else {
                if (!tree_.IsChannel(static_cast<std::size_t>(child)))
                    Misfit("a group below a group");
                refs.push_back({TSpliceRef::TFrom::Node, child++});
            }
        }
        return refs;
    }
    TEditRef EditRef(const TSpliceRef& ref) const {
        if (ref.from == TSpliceRef::TFrom::Kept) {
            TKeptRef kept = tree_.Kept(static_cast<std::size_t>(ref.index));
            return {kept.ref, kept.tail, std::move(kept.label)};
        }
        const auto c = static_cast<std::size_t>(ref.index);
        if (!tree_.IsChannel(c)) Misfit("a group below a group");
        return {*tree_.Ref(c), tree_.Tail(c), LabelOf(c)};
    }
    TEditGroup GroupOfNode(std::int32_t node) const {
        const auto n = static_cast<std::size_t>(node);
        TEditGroup group{std::u16string(tree_.OwnText(n)), LabelOf(n), {}};
        const std::vector<TSpliceRef> refs = RefsOfNode(node);
        group.refs.reserve(refs.size());
        for (const TSpliceRef& ref : refs) group.refs.push_back(EditRef(ref));
        return group;
    }
    bool GroupIs(std::int32_t g, const TEditGroup& group) const {
        // Comparing the counts first avoids building the whole group when they differ.
        return Refs(g) == group.refs.size() && GroupOfNode(Node(g)) == group;
    }
    bool RefIs(TRefPlace at, const TEditRef& ref) const { return EditRef(RefAt(at)) == ref; }

  private:
    // A node carries a label only when it is edited; its text then serves as the label.
    std::optional<std::u16string> LabelOf(std::size_t node) const {
        if (!tree_.Edited(node)) return std::nullopt;
        return std::u16string(tree_.Text(node));
    }
    const TChannelTree& tree_;
    std::vector<std::int32_t> groups_;
};

// at.group below 0 names the title, at.place below 0 names the group's own label, and anything
// else names one reference. Each case checks the old label before writing the new one, and reports
// at as the one place that changed.
std::vector<TRefPlace> ApplyRelabel(const TRelabel& relabel, TOutline& outline) {
    const auto [group, place] = relabel.at;
    if (group < 0) {
        if (!outline.hasTitle || outline.titleLabel != relabel.before) Misfit("another title");
        outline.titleLabel = relabel.after;
        return {relabel.at};
    }
    if (static_cast<std::size_t>(group) >= outline.groups.size()) Misfit("no such group");
    TOutlineGroup& g = outline.groups[static_cast<std::size_t>(group)];
    if (place < 0) {
        if (g.label != relabel.before) Misfit("another group label");
        g.label = relabel.after;
        return {relabel.at};
    }
    if (static_cast<std::size_t>(place) >= g.refs.size()) Misfit("no such reference");
    TOutlineRef& ref = g.refs[static_cast<std::size_t>(place)];
    if (outline.LabelOf(ref) != relabel.before) Misfit("another label");
    // The reference holds its label through the outline's AddLabel, as in MakeRef.
    ref.label = outline.AddLabel(relabel.after);
    return {relabel.at};
}

}  // namespace

// Consecutive places of one group share a run, so each run stores its group once; a group that
// appears again after another starts a new run.
void TPlaceList::Add(TRefPlace place) {
    if (runs_.empty() || runs_.back().group != place.group) runs_.push_back({place.group, 0});
    ++runs_.back().count;
    places_.push_back(place.place);
}

std::vector<TRefPlace> TPlaceList::All() const {
    std::vector<TRefPlace> all(places_.size());
    ForEach([&](std::size_t k, TRefPlace place) { all[k] = place; });
    return all;
}

// Capacity is counted rather than size, so reserved but unused room is included.
std::size_t TPlaceList::HeldBytes() const {
    return runs_.capacity() * sizeof(TRun) + places_.capacity() * sizeof(std::int32_t);
}

void TPlaceList::ShrinkToFit() {
    runs_.shrink_to_fit();
    places_.shrink_to_fit();
}

void TSplice::ShrinkToFit() {
    movedFrom.ShrinkToFit();
    movedTo.ShrinkToFit();
    for (auto* places : {&groupsFrom, &groupsTo}) places->shrink_to_fit();
    for (auto* refs : {&refsOut, &refsIn}) refs->shrink_to_fit();
    for (auto* groups : {&groupsOut, &groupsIn}) groups->shrink_to_fit();
}

// Swaps from with to and out with in, so what came in goes back out and what went out comes back
// in.
TSplice TSplice::Inverse() const {
    return {movedTo, movedFrom, groupsTo, groupsFrom, refsIn, groupsIn, groupsOut, refsOut};
}

// True only for a pure reorder: moves alone, each staying within its own group, with the from
// places in non-decreasing group order. ForEachReorder needs this to take one run per group.
bool TSplice::WithinGroups() const {
    if (!groupsFrom.empty() || !refsOut.empty() || !groupsOut.empty() || !groupsIn.empty() ||
        !refsIn.empty() || movedFrom.Size() != movedTo.Size())
        return false;
    const std::vector<TRefPlace> from = movedFrom.All(), to = movedTo.All();
    for (std::size_t k = 0; k < from.size(); ++k) {
        if (from[k].group != to[k].group) return false;
        if (k > 0 && from[k].group < from[k - 1].group) return false;
    }
    return true;
}

namespace {

// A string whose capacity does not exceed an empty string's holds its text inline and counts
// nothing; otherwise the heap holds its capacity plus the terminator.
std::size_t TextBytes(const std::u16string& text) {
    // Short texts live in the string itself.
    return text.capacity() > std::u16string().capacity() ? (text.capacity() + 1) * sizeof(char16_t)
                                                         : 0;
}
std::size_t TextBytes(const std::optional<std::u16string>& text) {
    return text ? TextBytes(*text) : 0;
}
std::size_t RefBytes(const TEditRef& ref) { return TextBytes(ref.label); }
std::size_t GroupBytes(const TEditGroup& group) {
    std::size_t bytes =
        TextBytes(group.text) + TextBytes(group.label) + group.refs.capacity() * sizeof(TEditRef);
    for (const TEditRef& ref : group.refs) bytes += RefBytes(ref);
    return bytes;
}

}  // namespace

// Counts the vectors by capacity, then the heap text held by each payload.
std::size_t TSplice::HeldBytes() const {
    std::size_t bytes = movedFrom.HeldBytes() + movedTo.HeldBytes() +
                        (groupsFrom.capacity() + groupsTo.capacity()) * sizeof(std::int32_t) +
                        (refsOut.capacity() + refsIn.capacity()) * sizeof(TRefAt) +
                        (groupsOut.capacity() + groupsIn.capacity()) * sizeof(TGroupAt);
    for (const auto* refs : {&refsOut, &refsIn})
        for (const TRefAt& r : *refs) bytes += RefBytes(r.ref);
    for (const auto* groups : {&groupsOut, &groupsIn})
        for (const TGroupAt& g : *groups) bytes += GroupBytes(g.group);
    return bytes;
}

// Counts the variant itself plus what the splice or relabel it holds keeps on the heap.
std::size_t HeldBytes(const TEdit& edit) {
    if (const auto* splice = std::get_if<TSplice>(&edit))
        return sizeof(TEdit) + splice->HeldBytes();
    const auto& relabel = std::get<TRelabel>(edit);
    return sizeof(TEdit) + TextBytes(relabel.before) + TextBytes(relabel.after);
}

// For each group that a reorder touches, passes order and landing. order[t] is the old place of
// the reference that ends at t, and landing lists the new places of the moved references in move
// order.
void ForEachReorder(const TSplice& splice,
                    const std::function<std::size_t(std::int32_t)>& references,
                    const std::function<void(std::int32_t, const std::vector<std::int32_t>&,
                                             const std::vector<std::int32_t>&)>& onGroup) {
    if (!splice.WithinGroups()) Misfit("moves between groups");
    const std::vector<TRefPlace> from = splice.movedFrom.All(), to = splice.movedTo.All();
    for (std::size_t first = 0; first < from.size();) {
        const std::int32_t group = from[first].group;
        std::size_t last = first;
        while (last < from.size() && from[last].group == group) ++last;
        const std::size_t refs = references(group);
        // The moves take their places; what stays fills the others in order.
        std::vector<std::int32_t> order(refs, -1);
        std::vector<bool> moves(refs, false);
        std::vector<std::int32_t> landing;
        landing.reserve(last - first);
        for (std::size_t k = first; k < last; ++k) {
            const auto f = static_cast<std::size_t>(from[k].place);
            const auto t = static_cast<std::size_t>(to[k].place);
            // Two moves from one place, or two moves to one place, would leave order inconsistent,
            // so both are refused.
            if (from[k].place < 0 || to[k].place < 0 || f >= refs || t >= refs || moves[f] ||
                order[t] >= 0)
                Misfit("a move past the group's references");
            moves[f] = true;
            order[t] = from[k].place;
            landing.push_back(to[k].place);
        }
        std::size_t staying = 0;
        for (std::int32_t& o : order) {
            if (o >= 0) continue;
            while (moves[staying]) ++staying;
            o = static_cast<std::int32_t>(staying++);
        }
        onGroup(group, order, landing);
        first = last;
    }
}

TEditRef EditRefOf(const TOutline& outline, const TOutlineRef& ref) {
    return {ref.ref, ref.tail, outline.LabelOf(ref)};
}

TEditGroup EditGroupOf(const TChannelTree& tree, std::int32_t group) {
    // Only a node at group level is accepted.
    if (group < 0 || static_cast<std::size_t>(group) >= tree.Size() ||
        tree.Level(static_cast<std::size_t>(group)) != TChannelTree::kGroupLevel)
        Misfit("not a group node");
    return TTreeSide(tree).GroupOfNode(group);
}

TEditRef EditRefOf(const TChannelTree& tree, std::int32_t node) {
    if (node < 0 || static_cast<std::size_t>(node) >= tree.Size()) Misfit("no such node");
    // Treats node as a channel node; EditRef throws when it is not one.
    return TTreeSide(tree).EditRef({TSpliceRef::TFrom::Node, node});
}

TEditGroup EditGroupOf(const TOutline& outline, std::size_t group) {
    const TOutlineGroup& g = outline.groups.at(group);
    TEditGroup out{g.text, g.label, {}};
    out.refs.reserve(g.refs.size());
    for (const TOutlineRef& ref : g.refs) out.refs.push_back(EditRefOf(outline, ref));
    return out;
}

// Plans the splice ApplySplice would make, without changing the tree. References are named as
// kept, node or new, and new ones are matched now and stored in plan.newRefs. cameIn is cleared
// and then receives the places of everything that comes in, as ApplySplice returns them.
TChannelTree::TSplicePlan PlanSplice(const TSplice& step, const TChannelTree& tree,
                                     const TMatch& match, std::vector<TRefPlace>& cameIn) {
    if (tree.Empty()) Misfit("a tree without a title");
    const TTreeSide side(tree);
    TWork splice;
    MergeKind(step.movedFrom.All(), step.movedTo.All(), step.refsOut, step.refsIn, splice.refsOut,
              splice.refsIn);
    MergeKind(step.groupsFrom, step.groupsTo, step.groupsOut, step.groupsIn, splice.groupsOut,
              splice.groupsIn);
    Check(splice, side);
    TChannelTree::TSplicePlan plan;
    const auto makeRef = [&](const TEditRef& ref) {
        plan.newRefs.push_back({ref.ref, ref.tail, match(ref.ref), ref.label});
        return TSpliceRef{TSpliceRef::TFrom::New,
                          static_cast<std::int32_t>(plan.newRefs.size() - 1)};
    };
    // Out: the groups, then the references of the groups that stay.
    std::vector<std::int32_t> groupsGone(splice.groupsOut.size());
    std::vector<TSpliceRef> refsGone(splice.refsOut.size());
    std::vector<TSpliceGroup> staying;
    staying.reserve(side.Groups());
    std::size_t groupOut = 0, refOut = 0;
    for (std::size_t g = 0; g < side.Groups(); ++g) {
        const auto gi = static_cast<std::int32_t>(g);
        if (groupOut < splice.groupsOut.size() && splice.groupsOut[groupOut].at == gi) {
            groupsGone[groupOut++] = side.Node(gi);
            continue;
        }
        // A staying group keeps refsChanged false and an empty list unless references leave it,
        // which means its references stay as they are.
        TSpliceGroup& group = staying.emplace_back();
        group.node = side.Node(gi);
        if (refOut < splice.refsOut.size() && splice.refsOut[refOut].at.group == gi) {
            const std::vector<TSpliceRef> refs = side.RefsOf(gi);
            group.refsChanged = true;
            group.refs.reserve(refs.size());
            for (std::size_t p = 0; p < refs.size(); ++p) {
                if (refOut < splice.refsOut.size() && splice.refsOut[refOut].at.group == gi &&
                    static_cast<std::size_t>(splice.refsOut[refOut].at.place) == p) {
                    refsGone[refOut++] = refs[p];
                } else {
                    group.refs.push_back(refs[p]);
                }
            }
        }
    }

    // In: the groups, then the references.
    cameIn.clear();
    plan.groups = Merge(std::move(staying), TGroupsIn{splice.groupsIn}, 0, splice.groupsIn.size(),
                        [&](std::size_t k) {
                            const auto& in = splice.groupsIn[k];
                            cameIn.push_back({in.at, -1});
                            TSpliceGroup group;
                            if (in.from >= 0) {
                                // A moved group is named by its node and keeps its references, so
                                // refsChanged stays false.
                                group.node = groupsGone[static_cast<std::size_t>(in.from)];
                                return group;
                            }
                            group.text = in.group->text;
                            group.label = in.group->label;
                            group.refsChanged = true;
                            group.refs.reserve(in.group->refs.size());
                            for (const TEditRef& ref : in.group->refs)
                                group.refs.push_back(makeRef(ref));
                            return group;
                        });
    for (std::size_t first = 0; first < splice.refsIn.size();) {
        const std::int32_t g = splice.refsIn[first].at.group;
        std::size_t last = first;
        while (last < splice.refsIn.size() && splice.refsIn[last].at.group == g) ++last;
        TSpliceGroup& group = plan.groups[static_cast<std::size_t>(g)];
        // An untouched group's full list must be loaded before arrivals are merged into it.
        if (!group.refsChanged) {
            // Check lets references in only into groups that were there.
            group.refs = side.RefsOfNode(group.node);
            group.refsChanged = true;
        }
        group.refs =
            Merge(std::move(group.refs), TRefsIn{splice.refsIn}, first, last, [&](std::size_t k) {
                const auto& in = splice.refsIn[k];
                cameIn.push_back(in.at);
                if (in.from >= 0) return refsGone[static_cast<std::size_t>(in.from)];
                return makeRef(*in.ref);
            });
        first = last;
    }
    return plan;
}

// Maps places of a planned tree to node indexes, where groupAt gives the node of each planned
// group. A group place (-1) gives the group's node. A reference gives a node only when it has one,
// so kept references and new ones without a link add nothing.
std::vector<std::int32_t> NodesAt(const TChannelTree::TSplicePlan& plan,
                                  const std::vector<std::int32_t>& groupAt,
                                  std::vector<TRefPlace> places) {
    // Sorting lets one walk per group count the nodes up to each place without starting over.
    std::sort(places.begin(), places.end());
    std::vector<std::int32_t> nodes;
    nodes.reserve(places.size());
    // Within a group, the nodes before the place the walk has reached.
    std::int32_t group = -1, place = 0, node = kNone;
    for (const TRefPlace& at : places) {
        if (at.group < 0 || static_cast<std::size_t>(at.group) >= plan.groups.size())
            Misfit("no such group");
        const TSpliceGroup& g = plan.groups[static_cast<std::size_t>(at.group)];
        if (at.place < 0) {
            nodes.push_back(groupAt[static_cast<std::size_t>(at.group)]);
            continue;
        }
        // Only a group whose references the plan lists can resolve a reference place.
        if (!g.refsChanged || static_cast<std::size_t>(at.place) >= g.refs.size())
            Misfit("no such reference");
        if (at.group != group) {
            group = at.group;
            place = 0;
            node = groupAt[static_cast<std::size_t>(group)] + 1;
        }
        const auto hasNode = [&](std::int32_t p) {
            const TSpliceRef& ref = g.refs[static_cast<std::size_t>(p)];
            return ref.from == TSpliceRef::TFrom::Node ||
                   (ref.from == TSpliceRef::TFrom::New &&
                    plan.newRefs[static_cast<std::size_t>(ref.index)].link != kNone);
        };
        // Example: a group at node 20 with references {node, kept, new with a link} starts at node
        // 21. Place 0 adds one and place 1 adds none, so place 2 is node 22.
        for (; place < at.place; ++place) node += hasNode(place);
        if (hasNode(at.place)) nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// Dispatches on the kind of edit; both kinds return the places that changed or came in.
std::vector<TRefPlace> Apply(const TEdit& edit, TOutline& outline, const TMatch& match) {
    if (const auto* splice = std::get_if<TSplice>(&edit))
        return ApplySplice(*splice, outline, match);
    return ApplyRelabel(std::get<TRelabel>(edit), outline);
}

}  // namespace ferrolist
