#include "selection_mirror.h"

namespace ferrolist {

TMirroredRows MirroredRows(const TChannelTree& tree, const std::vector<bool>& selected,
                           std::size_t rows) {
    TMirroredRows mirrored;
    mirrored.selected.assign(rows, false);
    for (std::size_t k = 0; k < tree.Size() && k < selected.size(); ++k) {
        const auto link = tree.Link(k);
        if (!link || !selected[k]) continue;
        // Row i shows entry i; nnn would repeat rows from entry 65,536 on.
        const std::int32_t row = *link;
        if (row < 0 || static_cast<std::size_t>(row) >= rows) continue;
        mirrored.selected[static_cast<std::size_t>(row)] = true;
        mirrored.topRow = row;
    }
    return mirrored;
}

}  // namespace ferrolist
