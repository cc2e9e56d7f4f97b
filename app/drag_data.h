// What a drag inside the window carries: rows of the channel list (table
// entries, in list order) or nodes of the channel tree (flat indices, in
// flat order). Each names the channel list it was made from, so that a drag
// from another window or program is refused: its numbers mean nothing here.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QMimeData;

namespace ferrolist {
class TChannelList;
}

namespace ferrolist::app {

inline constexpr const char* kTableRowsMime = "application/x-ferrolist-table-rows";
inline constexpr const char* kTreeNodesMime = "application/x-ferrolist-tree-nodes";

// The indices as mime data of the format, made from list.
QMimeData* MimeOfIndices(const char* format, const std::vector<std::int32_t>& indices,
                         const TChannelList& list);
// The indices mime holds in the format, when it was made from list.
std::optional<std::vector<std::int32_t>> IndicesOf(const QMimeData* mime, const char* format,
                                                   const TChannelList& list);

}  // namespace ferrolist::app
