// What a channel tree holds of a TREE file, as values that compare: the
// title and group texts (as made, and the user's labels), and each group's
// references in order with their entry bytes and links. Flat indices and
// pool ids are left out, so that trees built apart compare. Header-only, for
// the tests and the fuzz targets alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "tree_outline.h"

namespace ferrolist::testing {

struct RefSeen {
    TChannelRef ref;
    TRefTail tail{};
    std::int32_t link = TChannelTree::kNone;
    std::optional<std::u16string> label;
    bool operator==(const RefSeen&) const = default;
};

struct GroupSeen {
    std::u16string text;
    std::optional<std::u16string> label;
    std::vector<RefSeen> refs;
    bool operator==(const GroupSeen&) const = default;
};

struct TreeSeen {
    bool hasTitle = false;
    std::u16string title;
    std::optional<std::u16string> titleLabel;
    std::vector<GroupSeen> groups;
    bool operator==(const TreeSeen&) const = default;
};

inline TreeSeen SeenOf(const TChannelTree& tree) {
    const TOutline outline = OutlineOf(tree);
    TreeSeen seen{outline.hasTitle, outline.title, outline.titleLabel, {}};
    for (const TOutlineGroup& group : outline.groups) {
        GroupSeen& g = seen.groups.emplace_back(GroupSeen{group.text, group.label, {}});
        for (const TOutlineRef& ref : group.refs) {
            g.refs.push_back({ref.ref, tree.TailBytes(ref.tail), ref.link, outline.LabelOf(ref)});
        }
    }
    return seen;
}

}  // namespace ferrolist::testing
