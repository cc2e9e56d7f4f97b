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

// Places of references, one after another, kept in runs of one group: four
// bytes a place, and eight a run.
class TPlaceList {
  public:
    void Add(TRefPlace place);
    void Reserve(std::size_t places) { places_.reserve(places); }
    std::size_t Size() const { return places_.size(); }
    bool Empty() const { return places_.empty(); }
    // Each place in order, as onPlace(k, place).
    template <class OnPlace>
    void ForEach(const OnPlace& onPlace) const;
    // Every place in order.
    std::vector<TRefPlace> All() const;
    std::size_t HeldBytes() const;
    void ShrinkToFit();
    bool operator==(const TPlaceList&) const = default;

  private:
    struct TRun {
        std::int32_t group = 0;
        std::uint32_t count = 0;
        bool operator==(const TRun&) const = default;
    };
    std::vector<TRun> runs_;
    std::vector<std::int32_t> places_;
};

// Takes references and groups out, then puts references and groups in.
// What moves is named by its places alone: the k-th reference that moves
// stands at movedFrom[k] in the tree before and at movedTo[k] in the tree
// after, and likewise the groups. What goes out for good (so that putting it
// back can make it again) and what comes in new carry their bytes: places of
// the tree before in increasing order for what goes, of the tree after for
// what comes. A reference that moves or goes stands in a group that stays;
// one that moves or comes, in a group that was there or came in.
struct TSplice {
    struct TRefAt {
        TRefPlace at;
        TEditRef ref;
    };
    struct TGroupAt {
        std::int32_t at = 0;
        TEditGroup group;
    };
    TPlaceList movedFrom, movedTo;
    std::vector<std::int32_t> groupsFrom, groupsTo;
    std::vector<TRefAt> refsOut;
    std::vector<TGroupAt> groupsOut;
    std::vector<TGroupAt> groupsIn;
    std::vector<TRefAt> refsIn;

    // The splice that puts back what this one changed.
    TSplice Inverse() const;
    // Only references move, each within its group, and the references of
    // each group follow one another in movedFrom: the splice reorders
    // groups' references and changes nothing else.
    bool WithinGroups() const;
    // The heap the splice holds.
    std::size_t HeldBytes() const;
    // Gives back the room its lists do not use, for a splice that is kept.
    void ShrinkToFit();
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

// The same of a tree: the group of group node, the reference of channel node.
TEditGroup EditGroupOf(const TChannelTree& tree, std::int32_t group);
TEditRef EditRefOf(const TChannelTree& tree, std::int32_t node);

// The heap the edit holds, with itself.
std::size_t HeldBytes(const TEdit& edit);

// By group, in increasing order of groups: the order of a reordering of
// the group's references (see TChannelTree::ReorderReferences) that a
// splice WithinGroups() gives, with references(group) the number of the
// group's references before. onGroup(group, order, to) also takes the
// places after of what moves there. Throws std::logic_error when the moves
// do not fit the groups.
void ForEachReorder(const TSplice& splice,
                    const std::function<std::size_t(std::int32_t)>& references,
                    const std::function<void(std::int32_t, const std::vector<std::int32_t>&,
                                             const std::vector<std::int32_t>&)>& onGroup);

// Applies the edit to the outline. What comes in is linked by match, or by
// the link of what it was when it went out. Returns the places in the
// outline after of what came in (groups with place -1), in order. Throws
// std::logic_error, and changes nothing, when the edit does not fit the
// outline.
std::vector<TRefPlace> Apply(const TEdit& edit, TOutline& outline, const TMatch& match);

// The splice as a change the tree makes in place (see TChannelTree::Splice),
// checked as Apply checks it against the tree's outline, what comes in linked
// by match. Sets cameIn as Apply returns it. Throws std::logic_error when the
// splice does not fit the tree, a tree of a title, groups and channel nodes.
TChannelTree::TSplicePlan PlanSplice(const TSplice& splice, const TChannelTree& tree,
                                     const TMatch& match, std::vector<TRefPlace>& cameIn);

// The nodes at places of the tree after the splice of plan (groupAt as
// TChannelTree::Splice sets it), by flat index in increasing order. A place
// of a kept reference names none.
std::vector<std::int32_t> NodesAt(const TChannelTree::TSplicePlan& plan,
                                  const std::vector<std::int32_t>& groupAt,
                                  std::vector<TRefPlace> places);

template <class OnPlace>
void TPlaceList::ForEach(const OnPlace& onPlace) const {
    std::size_t k = 0;
    for (const TRun& run : runs_) {
        for (std::uint32_t r = 0; r < run.count; ++r, ++k)
            onPlace(k, TRefPlace{run.group, places_[k]});
    }
}

}  // namespace ferrolist
