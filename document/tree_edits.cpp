#include "tree_edits.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ferrolist {

namespace {

constexpr std::int32_t kNone = TChannelTree::kNone;

[[noreturn]] void Misfit(const char* what) {
    throw std::logic_error(std::string("an edit that does not fit the tree: ") + what);
}

template <class Items>
void InvertFroms(const Items& in, Items& out) {
    for (auto& item : out) item.from = -1;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i].from < 0) continue;
        out.at(static_cast<std::size_t>(in[i].from)).from = static_cast<std::int32_t>(i);
    }
}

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
        if (first < last && in.PlaceOf(first) == merged.size()) {
            merged.push_back(make(first++));
        } else {
            merged.push_back(std::move(staying[s++]));
        }
    }
    return merged;
}

// The checks that come before any change: what goes out is where the splice
// says, what comes in finds its place.
void Check(const TSplice& splice, const TOutline& outline) {
    const auto groupCount = static_cast<std::int32_t>(outline.groups.size());
    std::vector<bool> groupGoes(outline.groups.size(), false);
    for (std::size_t k = 0; k < splice.groupsOut.size(); ++k) {
        const auto& out = splice.groupsOut[k];
        if (out.at < 0 || out.at >= groupCount) Misfit("no such group");
        if (k > 0 && out.at <= splice.groupsOut[k - 1].at) Misfit("groups out of order");
        if (!(EditGroupOf(outline, static_cast<std::size_t>(out.at)) == out.group))
            Misfit("another group");
        groupGoes[static_cast<std::size_t>(out.at)] = true;
    }
    std::vector<std::int32_t> remaining(outline.groups.size());
    for (std::size_t g = 0; g < outline.groups.size(); ++g)
        remaining[g] = static_cast<std::int32_t>(outline.groups[g].refs.size());
    for (std::size_t k = 0; k < splice.refsOut.size(); ++k) {
        const auto& out = splice.refsOut[k];
        if (out.at.group < 0 || out.at.group >= groupCount) Misfit("no such group");
        const TOutlineGroup& group = outline.groups[static_cast<std::size_t>(out.at.group)];
        if (groupGoes[static_cast<std::size_t>(out.at.group)]) Misfit("a reference of a group out");
        if (out.at.place < 0 || static_cast<std::size_t>(out.at.place) >= group.refs.size())
            Misfit("no such reference");
        if (k > 0 && !(splice.refsOut[k - 1].at < out.at)) Misfit("references out of order");
        if (!(EditRefOf(outline, group.refs[static_cast<std::size_t>(out.at.place)]) == out.ref))
            Misfit("another reference");
        --remaining[static_cast<std::size_t>(out.at.group)];
    }
    // The groups after: each is one that stayed (its index before) or one
    // that came in (-1).
    const std::int32_t after =
        groupCount - static_cast<std::int32_t>(splice.groupsOut.size() - splice.groupsIn.size());
    std::vector<std::int32_t> before;
    before.reserve(static_cast<std::size_t>(std::max(after, 0)));
    std::size_t in = 0, stay = 0;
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
    if (in != splice.groupsIn.size()) Misfit("a group put in past the end");
    for (const auto& g : splice.groupsIn) {
        if (g.from >= static_cast<std::int32_t>(splice.groupsOut.size()))
            Misfit("no such group out");
    }
    std::vector<std::int32_t> coming(before.size(), 0);
    for (std::size_t k = 0; k < splice.refsIn.size(); ++k) {
        const auto& r = splice.refsIn[k];
        if (r.at.group < 0 || r.at.group >= after) Misfit("no such group");
        if (before[static_cast<std::size_t>(r.at.group)] < 0) Misfit("a reference into a group in");
        if (k > 0 && !(splice.refsIn[k - 1].at < r.at)) Misfit("references out of order");
        if (r.from >= static_cast<std::int32_t>(splice.refsOut.size()))
            Misfit("no such reference out");
        ++coming[static_cast<std::size_t>(r.at.group)];
    }
    for (const auto& r : splice.refsIn) {
        const auto j = static_cast<std::size_t>(r.at.group);
        const std::int32_t size = remaining[static_cast<std::size_t>(before[j])] + coming[j];
        if (r.at.place < 0 || r.at.place >= size) Misfit("a reference put in past the end");
    }
}

struct TGroupsIn {
    const std::vector<TSplice::TGroupAt>& in;
    std::size_t PlaceOf(std::size_t k) const { return static_cast<std::size_t>(in[k].at); }
};
struct TRefsIn {
    const std::vector<TSplice::TRefAt>& in;
    std::size_t PlaceOf(std::size_t k) const { return static_cast<std::size_t>(in[k].at.place); }
};

std::vector<TRefPlace> ApplySplice(const TSplice& splice, TOutline& outline, const TMatch& match) {
    Check(splice, outline);
    // Out: the groups, then the references of the groups that stay.
    std::vector<TOutlineGroup> groupsGone(splice.groupsOut.size());
    std::vector<TOutlineRef> refsGone(splice.refsOut.size());
    std::vector<TOutlineGroup> staying;
    staying.reserve(outline.groups.size());
    std::size_t groupOut = 0, refOut = 0;
    for (std::size_t g = 0; g < outline.groups.size(); ++g) {
        TOutlineGroup& group = outline.groups[g];
        if (groupOut < splice.groupsOut.size() &&
            static_cast<std::size_t>(splice.groupsOut[groupOut].at) == g) {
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
    outline.groups = Merge(std::move(staying), TGroupsIn{splice.groupsIn}, 0,
                           splice.groupsIn.size(), [&](std::size_t k) {
                               const auto& in = splice.groupsIn[k];
                               cameIn.push_back({in.at, -1});
                               if (in.from >= 0)
                                   return std::move(groupsGone[static_cast<std::size_t>(in.from)]);
                               return MakeGroup(in.group, outline, match);
                           });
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
                return MakeRef(in.ref, outline, match);
            });
        first = last;
    }
    return cameIn;
}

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
    ref.label = outline.AddLabel(relabel.after);
    return {relabel.at};
}

}  // namespace

TSplice TSplice::Inverse() const {
    TSplice inverse{refsIn, groupsIn, groupsOut, refsOut};
    InvertFroms(refsIn, inverse.refsIn);
    InvertFroms(groupsIn, inverse.groupsIn);
    return inverse;
}

TEditRef EditRefOf(const TOutline& outline, const TOutlineRef& ref) {
    return {ref.ref, ref.tail, outline.LabelOf(ref)};
}

TEditGroup EditGroupOf(const TOutline& outline, std::size_t group) {
    const TOutlineGroup& g = outline.groups.at(group);
    TEditGroup out{g.text, g.label, {}};
    out.refs.reserve(g.refs.size());
    for (const TOutlineRef& ref : g.refs) out.refs.push_back(EditRefOf(outline, ref));
    return out;
}

std::vector<TRefPlace> Apply(const TEdit& edit, TOutline& outline, const TMatch& match) {
    if (const auto* splice = std::get_if<TSplice>(&edit))
        return ApplySplice(*splice, outline, match);
    return ApplyRelabel(std::get<TRelabel>(edit), outline);
}

}  // namespace ferrolist
