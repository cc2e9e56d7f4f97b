// The channel list mirrors the tree's selection: it shows selected the rows
// of the selected channel nodes, and scrolls to the row of the last of them
// in display order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "channel_tree.h"

namespace ferrolist {

struct TMirroredRows {
    std::vector<bool> selected;  // by row of the list
    std::int32_t topRow = 0;     // the row the list scrolls to the top
};

// selected[k] tells whether the node at flat index k is selected; row i of
// the list shows table entry i, and a link past rows names no row.
TMirroredRows MirroredRows(const TChannelTree& tree, const std::vector<bool>& selected,
                           std::size_t rows);

}  // namespace ferrolist
