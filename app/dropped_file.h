// What a drop on the window offers: one local .dat or .tree file, or nothing.
#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace ferrolist::app {

struct TDroppedFile {
    enum class Kind { Dat, Tree };
    Kind kind;
    QString path;
};

// Exactly one local file whose name ends in .dat or .tree (any letter case);
// anything else offers nothing.
std::optional<TDroppedFile> DroppedFile(const QMimeData* mime);
std::optional<TDroppedFile> FileOfKind(const QString& path);

}  // namespace ferrolist::app
