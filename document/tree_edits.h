// The edits of a channel tree, as steps that can be undone. An edit names
// groups by their place among the groups and references by their place among
// their group's references (channel nodes and kept references together):
// places a DAT load leaves as they are, so that an edit undone after one
// gives the tree its undo would give with the new table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "channel_tree.h"
#include "tree_outline.h"

namespace ferrolist {

// A reference as an edit carries it: all but its link, which the table of
// the moment gives.
struct TEditRef {
    TChannelRef ref{};
    std::uint32_t tail = TChannelTree::kZeroTail;
    std::optional<std::u16string> label;
    bool operator==(const TEditRef&) const = default;
};

struct TEditGroup {
    std::u16string text;
    std::optional<std::u16string> label;
    std::vector<TEditRef> refs;
    bool operator==(const TEditGroup&) const = default;
};

// Takes references and groups out, then puts references and groups in.
// The places of what goes out are those of the tree before, in increasing
// order; the places of what comes in are those of the tree after, in
// increasing order. A reference taken out stands in a group that stays; one
// put in, in a group that was there or came in. What comes in may be what
// went out (from: its index there), so that a move keeps its nodes.
struct TSplice {
    struct TRefAt {
        TRefPlace at;
        TEditRef ref;
        std::int32_t from = -1;
    };
    struct TGroupAt {
        std::int32_t at = 0;
        TEditGroup group;
        std::int32_t from = -1;
    };
    std::vector<TRefAt> refsOut;
    std::vector<TGroupAt> groupsOut;
    std::vector<TGroupAt> groupsIn;
    std::vector<TRefAt> refsIn;

    // The splice that puts back what this one changed.
    TSplice Inverse() const;
};

// A new text for the title (group -1), a group (place -1) or a reference;
// nothing for "no label" (a channel node shows its entry's name).
struct TRelabel {
    TRefPlace at{-1, -1};
    std::optional<std::u16string> before, after;
    TRelabel Inverse() const { return {at, after, before}; }
};

using TEdit = std::variant<TSplice, TRelabel>;

// What an edit did, for its name in the window ("Undo move of 3 channels").
struct TEditName {
    enum class TKind { NewGroup, Add, Move, Delete, Rename, Sort };
    TKind kind = TKind::Move;
    std::uint64_t groups = 0, channels = 0;
    bool operator==(const TEditName&) const = default;
};

// Matches a reference in the table of the moment: the entry, or kNone.
using TMatch = std::function<std::int32_t(const TChannelRef&)>;

// The outline's group at and reference at, as edits carry them.
TEditGroup EditGroupOf(const TOutline& outline, std::size_t group);
TEditRef EditRefOf(const TOutline& outline, const TOutlineRef& ref);

// Applies the edit to the outline. What comes in is linked by match, or by
// the link of what it was when it went out. Returns the places in the
// outline after of what came in (groups with place -1), in order. Throws
// std::logic_error, and changes nothing, when the edit does not fit the
// outline.
std::vector<TRefPlace> Apply(const TEdit& edit, TOutline& outline, const TMatch& match);

}  // namespace ferrolist
