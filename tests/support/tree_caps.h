// TREE files that ask for endless work: groups that lead back to
// themselves, until the node cap ends the load. One table for every test of
// the caps.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "channel_tree.h"
#include "error.h"
#include "tree_group_layouts.h"

namespace ferrolist::testing {

struct TreeCapCase {
    const char* name;
    TreeContent treeContent;
    std::string message;  // the error starts with this
    std::size_t nodes;    // in the tree when the load ends
};

// Group "Loop" of these references, whose size 0 leads back to itself for
// every one of the highest group count.
inline TreeContent Loop(std::vector<TreeRef> refs) {
    TreeContent treeContent;
    treeContent.layoutCode = 110;
    treeContent.groupCount = kMaxInt;
    treeContent.groups = {{u"Loop", std::move(refs), 0}};
    return treeContent;
}

inline const std::vector<TreeCapCase>& TreeCaps() {
    static const std::string nodeCap = std::string(msg::kInsertItem) + ": ";
    // References that match nothing are kept, and count against the node
    // cap as nodes do: it ends the load inside a group, each whole group
    // before having taken its node and its references.
    const auto unmatched = [](std::size_t perGroup) {
        return 1 + (TChannelTree::kMaxNodes - 1) / (perGroup + 1) + 1;
    };
    static const std::vector<TreeCapCase> caps = {
        {"GroupCountHighestWithGroupSizeZero", Loop({}), nodeCap, TChannelTree::kMaxNodes},
        {"EntryCountHighestWithGroupSizeZero",
         With(Loop({RefTo(0, 110)}), [](TreeContent& s) { s.groups[0].entryCount = kMaxInt; }),
         nodeCap, TChannelTree::kMaxNodes},
        {"UnmatchedReferencesWithGroupSizeZero", Loop(std::vector<TreeRef>(1000, TreeRef{})),
         nodeCap, unmatched(1000)},
        {"UnmatchedReferencesInGroupsOf4096", Loop(std::vector<TreeRef>(4096, TreeRef{})), nodeCap,
         unmatched(4096)},
    };
    return caps;
}

inline void PrintTo(const TreeCapCase& c, std::ostream* os) { *os << c.name; }

template <class Info>
std::string TreeCapName(const Info& info) {
    return info.param.name;
}

}  // namespace ferrolist::testing
