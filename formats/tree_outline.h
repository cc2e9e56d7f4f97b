// A channel tree as its edits and the TREE writer see it: the title, the
// groups in order, and each group's references in the order of the file,
// channel nodes and kept references together. A tree gives its outline in
// one pass, and an outline builds a tree in one pass, so that an edit is a
// change of the outline and a tree built from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "channel_tree.h"

namespace ferrolist {

struct TOutlineRef {
    TChannelRef ref{};
    std::uint32_t tail = TChannelTree::kZeroTail;
    // The entry the reference is linked to; kNone for a kept reference.
    std::int32_t link = TChannelTree::kNone;
    // Its node's flat index in the tree the outline came from; kNone when it
    // had none there (a kept reference, or one an edit made).
    std::int32_t node = TChannelTree::kNone;
    // The user's label: an index into TOutline::labels, or kNoLabel.
    std::int32_t label = kNoLabel;
    static constexpr std::int32_t kNoLabel = -1;
};

struct TOutlineGroup {
    std::u16string text;                  // as read
    std::optional<std::u16string> label;  // what the user typed
    std::int32_t node = TChannelTree::kNone;
    std::vector<TOutlineRef> refs;
};

struct TOutline {
    bool hasTitle = false;  // an empty tree has no title and no groups
    std::u16string title;
    std::optional<std::u16string> titleLabel;
    std::int32_t titleNode = TChannelTree::kNone;
    std::vector<TOutlineGroup> groups;
    std::vector<std::u16string> labels;

    // The label of ref, or nothing.
    std::optional<std::u16string> LabelOf(const TOutlineRef& ref) const;
    // Keeps label; returns the index a TOutlineRef names it by.
    std::int32_t AddLabel(std::optional<std::u16string> label);
};

// The outline of a tree of a title, groups and channel nodes below them (the
// trees TREE files and edits give).
TOutline OutlineOf(const TChannelTree& tree);

// The same walk without an outline, for a reader of the references that
// keeps nothing of them: for each group, onGroup(flatIndex, references) with
// the number of its references, then its references in file order, a
// channel node as onNode(flatIndex), a kept reference as onKept(k). Throws
// std::logic_error for a tree of another shape.
template <class OnGroup, class OnNode, class OnKept>
void WalkReferences(const TChannelTree& tree, const OnGroup& onGroup, const OnNode& onNode,
                    const OnKept& onKept);

// Builds into (which must be empty) the tree of outline, linked to the table
// and with the pool of entry bytes of tree from, both of which it takes.
// Returns, for each flat index of from, the node that the outline names by it
// (kNone for nodes it does not name).
std::vector<std::int32_t> BuildTree(const TOutline& outline, TChannelTree& from,
                                    TChannelTree& into);

// Where a reference stands: its group's place among the groups, and its
// place among the group's references.
struct TRefPlace {
    std::int32_t group = 0;
    std::int32_t place = 0;
    auto operator<=>(const TRefPlace&) const = default;
};

// The place of every channel node of the tree, by flat index, and of every
// group node (place -1); the title has group -1.
std::vector<TRefPlace> PlacesOf(const TChannelTree& tree);

template <class OnGroup, class OnNode, class OnKept>
void WalkReferences(const TChannelTree& tree, const OnGroup& onGroup, const OnNode& onNode,
                    const OnKept& onKept) {
    constexpr std::int32_t kNone = TChannelTree::kNone;
    if (tree.Empty()) return;
    if (tree.Roots().size() != 1) throw std::logic_error("WalkReferences: a tree has one title");
    std::size_t kept = 0;
    for (std::int32_t g = tree.FirstChild(0); g != kNone;
         g = tree.NextSibling(static_cast<std::size_t>(g))) {
        const auto gk = static_cast<std::size_t>(g);
        if (tree.IsChannel(gk))
            throw std::logic_error("WalkReferences: a channel node under the title");
        // The group's kept references: they follow one another, by group.
        std::size_t keptEnd = kept;
        while (keptEnd < tree.KeptCount() && tree.KeptGroup(keptEnd) == g) ++keptEnd;
        onGroup(g, static_cast<std::size_t>(tree.Count(gk)) + (keptEnd - kept));
        // Channel nodes and kept references merge by place.
        std::int32_t child = tree.FirstChild(gk);
        for (std::int32_t at = 0; child != kNone || kept < keptEnd; ++at) {
            if (kept < keptEnd && (tree.KeptPlace(kept) <= at || child == kNone)) {
                onKept(kept++);
                continue;
            }
            const auto c = static_cast<std::size_t>(child);
            if (!tree.IsChannel(c)) throw std::logic_error("WalkReferences: a group below a group");
            onNode(child);
            child = tree.NextSibling(c);
        }
    }
    if (kept != tree.KeptCount()) {
        throw std::logic_error("WalkReferences: references kept out of place");
    }
}

}  // namespace ferrolist
