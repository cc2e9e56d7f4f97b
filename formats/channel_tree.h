// The channel tree: a title node, group nodes under it, channel nodes under
// each group. Nodes are kept in flat display order (each node before its
// children, depth first, expanded or not), so a flat index finds its node at
// once.
//
// The nodes are columns of small numbers, one entry per node, so that a walk
// over a large tree reads a few bytes per node. A channel node keeps no text
// of its own: it shows the name of the entry it links to in the table the
// tree was linked against. Title and group texts share one pool. A label the
// user edits is kept aside, by node.
//
// A reference that matches no entry of the table has no node, but the tree
// keeps it, in its place among its group's references, with the label the
// user gave its node: matched against a later table that holds its channel,
// it becomes a channel node again where it stood.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "channels.h"

namespace ferrolist {

// What a channel node was made from, so that it can be matched again against
// a newly loaded channel table.
struct TChannelRef {
    enum class Kind : std::uint8_t { Identity, Short };
    Kind kind = Kind::Identity;
    TChannelIDStruct id{};       // Identity: the full identity as read (m_PCR never matched)
    std::uint16_t sid = 0;       // Short: service id
    std::uint16_t freqCode = 0;  // Short: frequency code F
    std::uint16_t satPos = 0;    // Short: satellite position

    bool operator==(const TChannelRef&) const = default;
};

// A reference without a node. Its place is its position among all the
// references of its group: the group's channel nodes and its kept
// references, in the order the TREE file (or an edit) gave them.
struct TKeptRef {
    std::int32_t group = 0;  // flat index of the group node
    std::int32_t place = 0;
    TChannelRef ref{};
    std::uint32_t tail = 0;               // see TChannelTree::Tail
    std::optional<std::u16string> label;  // the node's label, when the user gave one

    bool operator==(const TKeptRef&) const = default;
};

// The bytes of a TREE entry that a TChannelRef does not hold, in their places
// in the entry (the bytes it holds are zero). Writing the entry back
// lays the reference over them.
inline constexpr std::size_t kMaxEntryBytes = 33;
using TRefTail = std::array<std::uint8_t, kMaxEntryBytes>;

class TChannelTree {
  public:
    // The depths of the three kinds of node.
    static constexpr std::int32_t kTitleLevel = 0, kGroupLevel = 1, kChannelLevel = 2;
    // The tree refuses nodes and kept references beyond this many together
    // ("Unable to insert an item").
    static constexpr std::size_t kMaxNodes = std::size_t{1} << 20;
    // No node: the parent of a root, the first child of a leaf.
    static constexpr std::int32_t kNone = -1;

    // Forgets every node, every edited label and the table.
    void Clear();
    // Room for this many nodes, nearly all of them channel nodes.
    void Reserve(std::size_t nodes);
    std::size_t Size() const { return parent_.size(); }
    bool Empty() const { return parent_.empty(); }
    const std::vector<std::int32_t>& Roots() const { return roots_; }

    // The table the links designate; channel nodes show its names. The tree
    // refers to it, and it must outlive the tree's use of it.
    void LinkTo(const TChannelTable& table) { table_ = &table; }
    void LinkTo(TChannelTable&&) = delete;
    const TChannelTable* LinkedTable() const { return table_; }

    // A new root after the last one. Returns its flat index.
    std::int32_t AddRoot(std::u16string_view text);
    // A new last child of parent. Only the newest node and its ancestors can
    // take children, which keeps the storage in display order.
    std::int32_t AddChild(std::int32_t parent, std::u16string_view text);
    // A new last child of parent linked to entry of the table, made from ref
    // and the entry bytes of tail (see Tail).
    std::int32_t AddChannel(std::int32_t parent, std::int32_t entry, const TChannelRef& ref,
                            std::uint32_t tail = kZeroTail);
    // Links a channel node to another entry.
    void SetLink(std::size_t flatIndex, std::int32_t entry);
    // The user's label for the node; the node keeps its link.
    void SetText(std::size_t flatIndex, std::u16string text);
    // Takes the user's label away: the node shows its own text again.
    void ClearText(std::size_t flatIndex) { edits_.erase(Index(flatIndex)); }

    std::int32_t Parent(std::size_t flatIndex) const { return parent_[flatIndex]; }
    // Position among the parent's children (among the roots for a root).
    std::int32_t Row(std::size_t flatIndex) const { return row_[flatIndex]; }
    // 0 title, 1 group, 2 channel.
    std::int32_t Level(std::size_t flatIndex) const { return level_[flatIndex] & kLevelMask; }
    // Number of children.
    std::int32_t Count(std::size_t flatIndex) const { return count_[flatIndex]; }
    // Flat index of the first child, or kNone for a node without children.
    std::int32_t FirstChild(std::size_t flatIndex) const;
    // Flat index of the child in row of parent (of the root in row for kNone).
    std::int32_t Child(std::int32_t parent, std::int32_t row) const;
    // Flat index of the next sibling, or kNone for the last child.
    std::int32_t NextSibling(std::size_t flatIndex) const;

    bool IsChannel(std::size_t flatIndex) const { return (level_[flatIndex] & kChannelBit) != 0; }
    // The channel table index of a channel node; nothing for other nodes.
    std::optional<std::int32_t> Link(std::size_t flatIndex) const {
        if (!IsChannel(flatIndex)) return std::nullopt;
        return links_[static_cast<std::size_t>(item_[flatIndex])];
    }
    std::optional<TChannelRef> Ref(std::size_t flatIndex) const;
    // The entry bytes a channel node's reference came with, as an id of the
    // tree's pool of them: many references share one (most often all zero,
    // kZeroTail), so a node keeps four bytes for them.
    static constexpr std::uint32_t kZeroTail = 0;
    std::uint32_t Tail(std::size_t flatIndex) const;
    // The id of these bytes in the pool, which takes them when they are new.
    std::uint32_t InternTail(const TRefTail& bytes);
    const TRefTail& TailBytes(std::uint32_t tail) const { return tails_[tail]; }
    // A copy of another tree's pool, whose ids then hold here.
    void CopyTailsFrom(const TChannelTree& other);

    // 64 units as read (a channel node: its entry's Name), or what the user
    // typed. A channel node whose link lies past the table shows nothing.
    std::u16string_view Text(std::size_t flatIndex) const;
    bool Edited(std::size_t flatIndex) const { return edits_.count(Index(flatIndex)) != 0; }
    // The text of a title or group node as it was made, whatever the user
    // typed since.
    std::u16string_view OwnText(std::size_t flatIndex) const;

    // Keeps ref, the reference at place among group's, without a node. Only
    // the newest group takes kept references, in increasing place. A kept
    // reference counts against kMaxNodes as a node does: it is one once it
    // matches, and the limit keeps the memory of any file bounded.
    void KeepReference(std::int32_t group, std::int32_t place, const TChannelRef& ref,
                       std::uint32_t tail = kZeroTail,
                       std::optional<std::u16string> label = std::nullopt);
    // In order of group, then place.
    std::size_t KeptCount() const { return kept_.size(); }
    TKeptRef Kept(std::size_t k) const;
    // Where the kept reference k stands, without its label.
    std::int32_t KeptGroup(std::size_t k) const { return kept_[k].group; }
    std::int32_t KeptPlace(std::size_t k) const { return kept_[k].place; }
    bool HasEdits() const { return !edits_.empty(); }
    // The kept references of group: [KeptBegin, KeptEnd).
    std::size_t KeptBegin(std::int32_t group) const;
    std::size_t KeptEnd(std::int32_t group) const;
    // The references of a group node: its channel nodes and its kept
    // references.
    std::size_t References(std::int32_t group) const;

    // Puts the references of group, a node whose children are all channel
    // nodes, in another order: the reference at place order[p] before stands
    // at place p after. Each keeps its link, reference, entry bytes and
    // label; no node of another group changes. Sets newIndexOf[c], for each
    // channel node c of the group, to its flat index after, and returns by
    // place after the flat index of the node there (kNone for a kept
    // reference). Throws std::logic_error, and changes nothing, when order
    // is no reordering of the group's references.
    std::vector<std::int32_t> ReorderReferences(std::int32_t group,
                                                const std::vector<std::int32_t>& order,
                                                std::vector<std::int32_t>& newIndexOf);

    // A reference after a splice: an old channel node, an old kept
    // reference, or one of the splice's new references.
    struct TSpliceRef {
        enum class TFrom : std::uint8_t { Node, Kept, New };
        TFrom from = TFrom::Node;
        std::int32_t index = 0;  // flat index, kept index, or index into TSplicePlan::newRefs
    };
    // A reference that comes in new: a channel node linked to link, or a
    // kept reference for kNone.
    struct TNewRef {
        TChannelRef ref{};
        std::uint32_t tail = kZeroTail;
        std::int32_t link = kNone;
        std::optional<std::u16string> label;
    };
    // A group after a splice: an old group node, which keeps its references
    // unless refsChanged, or a new group of a title and its references.
    struct TSpliceGroup {
        std::int32_t node = kNone;
        std::u16string text;
        std::optional<std::u16string> label;
        bool refsChanged = false;
        std::vector<TSpliceRef> refs;  // all of the group's references after, when refsChanged
    };
    // The groups of the tree after a splice, in order, below the same title.
    // Every old node and kept reference it does not name goes.
    struct TSplicePlan {
        std::vector<TSpliceGroup> groups;
        std::vector<TNewRef> newRefs;
    };
    // Makes the tree that plan describes, in place: only what shifts is
    // written again. Returns the new flat index of each old node (kNone for
    // the nodes that went) and sets groupAt to the flat index of each group
    // of the plan. Throws Error beyond kMaxNodes, std::logic_error for a
    // plan that names a node twice or a node of another kind; the tree is
    // unchanged when this throws.
    std::vector<std::int32_t> Splice(const TSplicePlan& plan, std::vector<std::int32_t>& groupAt);

    // What matching every reference against another table does to the tree:
    // for each channel node (in flat order) and each kept reference (in
    // order), the entry it matches there, or kNone.
    struct TRematch {
        std::vector<std::int32_t> nodeLinks;
        std::vector<std::int32_t> keptLinks;
        std::vector<std::int32_t> going;  // flat indices of the channel nodes that match nothing
        std::size_t returning = 0;        // kept references that match
    };
    // match(ref) gives the entry ref matches, or kNone.
    template <class Match>
    TRematch PlanRematch(const Match& match) const;
    // Links every reference as plan says: a channel node that matches
    // nothing becomes a kept reference, a kept reference that matches
    // becomes a channel node where it stood; both keep their labels. Returns
    // the new flat index of each old node (kNone for the nodes that went).
    // The tree is unchanged when this throws.
    std::vector<std::int32_t> ApplyRematch(const TRematch& plan);

    // The heap the tree holds, from the capacities of its storage.
    std::size_t HeldBytes() const;

  private:
    // The level byte: the depth, and whether the node is a channel node.
    static constexpr std::uint8_t kLevelMask = 0x7F;
    static constexpr std::uint8_t kChannelBit = 0x80;

    // A channel reference in 20 bytes. m_PCR takes no part in matching, but
    // most files give every reference a value of its own there: kept here, it
    // leaves most references' other bytes all zero. A short reference keeps F
    // in freq. The kind shares a word with the id of the other entry bytes.
    struct TStoredRef {
        std::uint16_t tid = 0, sid = 0, satPos = 0, lnb = 0, nid = 0, pcr = 0;
        std::int32_t freq = 0;
        std::uint32_t tailAndKind = kZeroTail;

        static constexpr std::uint32_t kShortBit = std::uint32_t{1} << 31;
        std::uint32_t tail() const { return tailAndKind & ~kShortBit; }
        TChannelRef::Kind kind() const {
            return (tailAndKind & kShortBit) != 0 ? TChannelRef::Kind::Short
                                                  : TChannelRef::Kind::Identity;
        }
    };
    static_assert(sizeof(TStoredRef) == 20);
    // Every tail id leaves the kind's bit free.
    static_assert(kMaxNodes < TStoredRef::kShortBit);
    static TStoredRef Store(const TChannelRef& ref, std::uint32_t tail);
    static TChannelRef Restore(const TStoredRef& stored);

    // Nodes and kept references together have reached kMaxNodes.
    bool Full() const { return Size() + kept_.size() >= kMaxNodes; }
    static std::int32_t Index(std::size_t flatIndex) {
        return static_cast<std::int32_t>(flatIndex);
    }
    std::int32_t Append(std::int32_t parent, bool channel, std::int32_t item);
    std::int32_t AddText(std::u16string_view text);
    void CheckNewChild(std::int32_t parent) const;
    std::int32_t RowUnder(std::int32_t node, std::int32_t parent) const;
    std::optional<std::u16string> EditOf(std::size_t flatIndex) const;
    // Stores the texts and references of the nodes there are anew, in flat
    // order, once splices have left more of them unused than used.
    void CompactWhenSparse();

    // One entry per node, by flat index.
    TLargeVector<std::int32_t> parent_;
    TLargeVector<std::int32_t> row_;
    TLargeVector<std::int32_t> count_;
    TLargeVector<std::int32_t> subtree_;  // the node and all below it
    TLargeVector<std::uint8_t> level_;
    TLargeVector<std::int32_t> item_;  // a channel node's slot, another node's text slot

    // One entry per channel node, by slot: a node's slot is its item_ entry.
    // A tree built node by node has them in flat order; a reordering of a
    // group's references reorders the group's slots.
    TLargeVector<std::int32_t> links_;
    TLargeVector<TStoredRef> refs_;

    // Title and group texts: text slot t is pool_[textStart_[t], textStart_[t + 1]).
    std::u16string pool_;
    std::vector<std::uint32_t> textStart_{0};

    std::unordered_map<std::int32_t, std::u16string> edits_;  // by flat index
    // A kept reference in 24 bytes; the few labels lie aside, by position.
    struct TStoredKept {
        std::int32_t group = 0, place = 0;
        TStoredRef ref;
    };
    std::vector<TStoredKept> kept_;
    std::unordered_map<std::size_t, std::u16string> keptLabels_;
    std::vector<std::int32_t> roots_;
    const TChannelTable* table_ = nullptr;
    // Entry bytes by id; id 0 is all zero. The slots find an id by its
    // bytes: open addressing by their hash, at most half full, 0 for none.
    std::vector<TRefTail> tails_{TRefTail{}};
    std::vector<std::uint32_t> tailSlots_;
};

// How many nodes of each kind below the title a tree holds.
struct TNodeCounts {
    std::uint64_t groups = 0, channels = 0;
};
TNodeCounts CountNodes(const TChannelTree& tree);

template <class Match>
TChannelTree::TRematch TChannelTree::PlanRematch(const Match& match) const {
    TRematch plan;
    plan.nodeLinks.reserve(links_.size());
    for (std::size_t k = 0; k < Size(); ++k) {
        if (!IsChannel(k)) continue;
        const std::int32_t entry = match(Restore(refs_[static_cast<std::size_t>(item_[k])]));
        plan.nodeLinks.push_back(entry);
        if (entry == kNone) plan.going.push_back(Index(k));
    }
    plan.keptLinks.reserve(kept_.size());
    for (const TStoredKept& kept : kept_) {
        const std::int32_t entry = match(Restore(kept.ref));
        plan.keptLinks.push_back(entry);
        plan.returning += entry != kNone;
    }
    return plan;
}

}  // namespace ferrolist
