#include "channel_tree.h"

#include <stdexcept>

#include "error.h"

namespace ferrolist {

void TChannelTree::Clear() {
    nodes_.clear();
    roots_.clear();
}

std::int32_t TChannelTree::Append(std::int32_t parent, std::u16string text) {
    if (nodes_.size() >= kMaxNodes) {
        throw Error(msg::TooManyNodes(kMaxNodes));
    }
    TTreeNode node;
    node.Text = std::move(text);
    node.Parent = parent;
    const auto index = static_cast<std::int32_t>(nodes_.size());
    auto& siblings = parent < 0 ? roots_ : nodes_[static_cast<std::size_t>(parent)].Children;
    node.Row = static_cast<std::int32_t>(siblings.size());
    node.Level = parent < 0 ? 0 : nodes_[static_cast<std::size_t>(parent)].Level + 1;
    siblings.push_back(index);
    nodes_.push_back(std::move(node));
    return index;
}

std::int32_t TChannelTree::AddRoot(std::u16string text) { return Append(-1, std::move(text)); }

std::int32_t TChannelTree::AddChild(std::int32_t parent, std::u16string text) {
    if (parent < 0 || static_cast<std::size_t>(parent) >= nodes_.size()) {
        throw std::out_of_range("AddChild: no such parent node");
    }
    // Appending keeps display order only below the newest node's ancestry.
    for (auto n = static_cast<std::int32_t>(nodes_.size()) - 1; n != parent; n = nodes_[n].Parent) {
        if (n < 0) throw std::logic_error("AddChild: the parent already has later siblings");
    }
    return Append(parent, std::move(text));
}

void TChannelTree::SetData(std::int32_t node, std::int32_t entry, const TChannelRef& ref) {
    auto& n = nodes_.at(static_cast<std::size_t>(node));
    n.Data = entry;
    n.Ref = ref;
}

void TChannelTree::SetText(std::size_t flatIndex, std::u16string text) {
    nodes_.at(flatIndex).Text = std::move(text);
}

std::int32_t TChannelTree::FirstChild(std::size_t flatIndex) const {
    const auto& children = nodes_[flatIndex].Children;
    return children.empty() ? -1 : children.front();
}

void TChannelTree::Rebuild(std::vector<TTreeNode> nodes) {
    // Flat indices changed: map old parents through the surviving nodes.
    Clear();
    std::vector<std::int32_t> newIndexOfLevel;  // newest node per level
    for (TTreeNode& node : nodes) {
        const auto level = static_cast<std::size_t>(node.Level);
        const std::int32_t parent = level == 0 ? -1 : newIndexOfLevel.at(level - 1);
        auto data = node.Data;
        auto ref = node.Ref;
        const std::int32_t index = Append(parent, std::move(node.Text));
        nodes_.back().Data = data;
        nodes_.back().Ref = ref;
        newIndexOfLevel.resize(level + 1);
        newIndexOfLevel[level] = index;
    }
}

TNodeCounts CountNodes(const TChannelTree& tree) {
    TNodeCounts counts;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        counts.groups += tree[k].Level == TTreeNode::kGroupLevel;
        counts.channels += tree[k].Data.has_value();
    }
    return counts;
}

}  // namespace ferrolist
