// The --select LIST and --group NAME of convert: which nodes of the channel
// tree are selected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channel_tree.h"

namespace ferrolist::cli {

struct TSelectList {
    enum class Kind { All, None, List };
    struct Range {
        std::uint64_t first = 0, last = 0;  // inclusive; first <= last
        bool operator==(const Range&) const = default;
    };
    Kind kind = Kind::All;
    std::vector<Range> ranges;  // Kind::List only, in the order given

    bool operator==(const TSelectList&) const = default;
};

// "all", "none", or a comma list of flat indices and inclusive ranges
// ("0,2,5-9"). Throws TUsageError for anything else.
TSelectList ParseSelectList(std::string_view selectList);

// The selection of a tree of nodeCount nodes: element k for flat index k.
// Throws TUsageError when an index lies past the end of the tree.
std::vector<bool> ResolveSelection(const TSelectList& selectList, std::size_t nodeCount);

// Adds to selected every group node whose text (as the tree shows it, in
// UTF-8) is one of names, with all its channel nodes, as a Shift+click from
// the group to its last channel does. Throws TUsageError, listing the groups,
// for a name that no group has.
void SelectGroups(const std::vector<std::string>& names, const TChannelTree& tree,
                  std::vector<bool>& selected);

}  // namespace ferrolist::cli
