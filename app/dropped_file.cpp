#include "dropped_file.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace ferrolist::app {

std::optional<TDroppedFile> FileOfKind(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0)
        return TDroppedFile{TDroppedFile::Kind::Dat, path};
    if (suffix.compare(QLatin1String("tree"), Qt::CaseInsensitive) == 0)
        return TDroppedFile{TDroppedFile::Kind::Tree, path};
    return std::nullopt;
}

std::optional<TDroppedFile> DroppedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    return FileOfKind(urls.front().toLocalFile());
}

}  // namespace ferrolist::app
