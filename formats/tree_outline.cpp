/*
 * Converts a channel tree to an outline, builds a tree back from an outline, and finds where each
 * reference stands. OutlineOf walks the tree with WalkReferences and copies each group and
 * reference into TOutline. Channel nodes and kept references share each group's refs list, in file
 * order. User labels live in the outline's labels vector, and each reference names its label by
 * index. BuildTree replays that order into an empty tree and maps old flat indices to new ones.
 */
#include "tree_outline.h"

#include <stdexcept>
#include <utility>

namespace ferrolist {

namespace {
constexpr std::int32_t kNone = TChannelTree::kNone;

// Only an edited node has a label; an unedited one gives nullopt.
std::optional<std::u16string> LabelOfNode(const TChannelTree& tree, std::size_t k) {
    if (!tree.Edited(k)) return std::nullopt;
    return std::u16string(tree.Text(k));
}
}  // namespace

std::optional<std::u16string> TOutline::LabelOf(const TOutlineRef& ref) const {
    if (ref.label == TOutlineRef::kNoLabel) return std::nullopt;
    // labels.at throws std::out_of_range for an index that AddLabel never returned.
    return labels.at(static_cast<std::size_t>(ref.label));
}

std::int32_t TOutline::AddLabel(std::optional<std::u16string> label) {
    // Nothing is stored for an absent label, so the labels vector holds only real labels.
    if (!label) return TOutlineRef::kNoLabel;
    labels.push_back(std::move(*label));
    return static_cast<std::int32_t>(labels.size() - 1);
}

TOutline OutlineOf(const TChannelTree& tree) {
    TOutline outline;
    // An empty tree gives hasTitle false and no groups, which BuildTree accepts.
    if (tree.Empty()) return outline;
    outline.hasTitle = true;
    outline.titleNode = tree.Roots().front();
    outline.title = tree.OwnText(0);
    outline.titleLabel = LabelOfNode(tree, 0);
    outline.groups.reserve(static_cast<std::size_t>(tree.Count(0)));
    // WalkReferences calls onGroup before any reference of that group, so group is set before
    // either reference lambda reads it.
    TOutlineGroup* group = nullptr;
    WalkReferences(
        tree,
        [&](std::int32_t g, std::size_t references) {
            const auto gk = static_cast<std::size_t>(g);
            group = &outline.groups.emplace_back();
            group->text = tree.OwnText(gk);
            group->label = LabelOfNode(tree, gk);
            group->node = g;
            group->refs.reserve(references);
        },
        [&](std::int32_t c) {
            const auto ck = static_cast<std::size_t>(c);
            group->refs.push_back({*tree.Ref(ck), tree.Tail(ck), *tree.Link(ck), c,
                                   outline.AddLabel(LabelOfNode(tree, ck))});
        },
        [&](std::size_t k) {
            TKeptRef ref = tree.Kept(k);
            group->refs.push_back(
                {ref.ref, ref.tail, kNone, kNone, outline.AddLabel(std::move(ref.label))});
        });
    return outline;
}

std::vector<std::int32_t> BuildTree(const TOutline& outline, TChannelTree& from,
                                    TChannelTree& into) {
    if (!into.Empty()) throw std::logic_error("BuildTree: the tree is not empty");
    // Indices of from that the outline does not name stay kNone; follow ignores a node of kNone.
    std::vector<std::int32_t> newIndexOf(from.Size(), kNone);
    const auto follow = [&](std::int32_t oldNode, std::int32_t node) {
        if (oldNode != kNone) newIndexOf.at(static_cast<std::size_t>(oldNode)) = node;
    };
    // One node for the title, and one for each group and each reference. Example: groups of 3 and
    // 1 refs give 1+4+2=7.
    std::size_t nodes = outline.hasTitle ? 1 : 0;
    for (const TOutlineGroup& group : outline.groups) nodes += 1 + group.refs.size();
    into.Reserve(nodes);
    if (from.LinkedTable() != nullptr) into.LinkTo(*from.LinkedTable());
    // The tails are copied so the tail ids in the outline keep their meaning in into.
    into.CopyTailsFrom(from);
    if (!outline.hasTitle) {
        if (!outline.groups.empty()) throw std::logic_error("BuildTree: groups without a title");
        return newIndexOf;
    }
    const std::int32_t title = into.AddRoot(outline.title);
    if (outline.titleLabel) into.SetText(static_cast<std::size_t>(title), *outline.titleLabel);
    follow(outline.titleNode, title);
    for (const TOutlineGroup& group : outline.groups) {
        const std::int32_t node = into.AddChild(title, group.text);
        if (group.label) into.SetText(static_cast<std::size_t>(node), *group.label);
        follow(group.node, node);
        // place counts kept references and channels alike. Example: channel, kept, channel puts
        // the kept one at place 1.
        std::int32_t place = 0;
        for (const TOutlineRef& ref : group.refs) {
            if (ref.link == kNone) {
                into.KeepReference(node, place, ref.ref, ref.tail, outline.LabelOf(ref));
            } else {
                const std::int32_t channel = into.AddChannel(node, ref.link, ref.ref, ref.tail);
                if (auto label = outline.LabelOf(ref))
                    into.SetText(static_cast<std::size_t>(channel), std::move(*label));
                follow(ref.node, channel);
            }
            ++place;
        }
    }
    return newIndexOf;
}

std::vector<TRefPlace> PlacesOf(const TChannelTree& tree) {
    // The title and any other node that is neither a group nor a channel keep {-1,-1}.
    std::vector<TRefPlace> places(tree.Size(), TRefPlace{-1, -1});
    if (tree.Empty()) return places;
    std::size_t kept = 0;
    std::int32_t group = -1, place = 0, groupNode = kNone;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        const std::int32_t level = tree.Level(k);
        if (level == TChannelTree::kGroupLevel) {
            places[k] = {++group, -1};
            groupNode = static_cast<std::int32_t>(k);
            place = 0;
        } else if (level == TChannelTree::kChannelLevel) {
            // The kept references of the group that stand before this node.
            while (kept < tree.KeptCount() && tree.KeptGroup(kept) < groupNode) ++kept;
            // Kept references at or before the running place stand ahead of this node. Example:
            // with kept places 0 and 2, the first channel moves past place 0 and gets place 1. The
            // second channel moves past place 2 and gets place 3.
            while (kept < tree.KeptCount() && tree.KeptGroup(kept) == groupNode &&
                   tree.KeptPlace(kept) <= place) {
                ++kept;
                ++place;
            }
            places[k] = {group, place++};
        }
    }
    return places;
}

}  // namespace ferrolist
