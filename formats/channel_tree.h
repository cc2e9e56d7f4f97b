// The channel tree: a title node, group nodes under it, channel nodes under
// each group. Nodes are kept in flat display order (each node before its
// children, depth first, expanded or not), so a flat index finds its node at
// once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channels.h"

namespace ferrolist {

// What a channel node was made from, so that it can be matched again against
// a newly loaded channel table.
struct TChannelRef {
    enum class Kind : std::uint8_t { Identity, Short };
    Kind kind = Kind::Identity;
    TChannelIDStruct id{};       // Identity: the full identity as read (m_PCR unused)
    std::uint16_t sid = 0;       // Short: service id
    std::uint16_t freqCode = 0;  // Short: frequency code F
    std::uint16_t satPos = 0;    // Short: satellite position

    bool operator==(const TChannelRef&) const = default;
};

struct TTreeNode {
    // The depths of the three kinds of node.
    static constexpr std::int32_t kTitleLevel = 0, kGroupLevel = 1, kChannelLevel = 2;

    std::u16string Text;                 // 64 units as read, or what the user typed
    std::int32_t Parent = -1;            // flat index of the parent; -1 for a root
    std::int32_t Row = 0;                // position among the parent's children
    std::int32_t Level = 0;              // 0 title, 1 group, 2 channel
    std::vector<std::int32_t> Children;  // flat indices, in order
    std::optional<std::int32_t> Data;    // channel table index: channel nodes only
    std::optional<TChannelRef> Ref;      // channel nodes only

    std::int32_t Count() const { return static_cast<std::int32_t>(Children.size()); }
};

class TChannelTree {
  public:
    // The tree refuses nodes beyond this many ("Unable to insert an item").
    static constexpr std::size_t kMaxNodes = std::size_t{1} << 20;

    void Clear();
    void Reserve(std::size_t nodes) { nodes_.reserve(nodes); }
    std::size_t Size() const { return nodes_.size(); }
    bool Empty() const { return nodes_.empty(); }
    const TTreeNode& operator[](std::size_t flatIndex) const { return nodes_[flatIndex]; }
    const std::vector<std::int32_t>& Roots() const { return roots_; }

    // A new root after the last one. Returns its flat index.
    std::int32_t AddRoot(std::u16string text);
    // A new last child of parent. Only the newest node and its ancestors can
    // take children, which keeps the storage in display order.
    std::int32_t AddChild(std::int32_t parent, std::u16string text);
    void SetData(std::int32_t node, std::int32_t entry, const TChannelRef& ref);
    void SetText(std::size_t flatIndex, std::u16string text);

    // Flat index of the first child, or -1 for a node without children.
    std::int32_t FirstChild(std::size_t flatIndex) const;

    // Keeps the channel nodes for which keep(node) is true, lets it change
    // their link and text, and removes the others. Returns how many went.
    template <class Keep>
    std::size_t FilterChannelNodes(Keep keep);

  private:
    std::int32_t Append(std::int32_t parent, std::u16string text);
    void Rebuild(std::vector<TTreeNode> nodes);

    std::vector<TTreeNode> nodes_;
    std::vector<std::int32_t> roots_;
};

// How many nodes of each kind below the title a tree holds.
struct TNodeCounts {
    std::uint64_t groups = 0, channels = 0;
};
TNodeCounts CountNodes(const TChannelTree& tree);

template <class Keep>
std::size_t TChannelTree::FilterChannelNodes(Keep keep) {
    const std::size_t before = nodes_.size();
    std::vector<TTreeNode> kept;
    kept.reserve(before);
    for (TTreeNode& node : nodes_) {
        if (node.Data && !keep(node)) continue;
        kept.push_back(std::move(node));
    }
    Rebuild(std::move(kept));
    return before - nodes_.size();
}

}  // namespace ferrolist
