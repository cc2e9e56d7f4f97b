#include "drag_data.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace ferrolist::app {

namespace {

// The process and the address of the channel list: one window of one
// running program.
struct TSource {
    qint64 process = 0;
    quint64 list = 0;
    bool operator==(const TSource&) const = default;
};

TSource SourceOf(const TChannelList& list) {
    return {QCoreApplication::applicationPid(), reinterpret_cast<quintptr>(&list)};
}

}  // namespace

QMimeData* MimeOfIndices(const char* format, const std::vector<std::int32_t>& indices,
                         const TChannelList& list) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const TSource source = SourceOf(list);
    out << source.process << source.list << static_cast<quint32>(indices.size());
    for (const std::int32_t index : indices) out << static_cast<qint32>(index);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(format), bytes);
    return mime;
}

std::optional<std::vector<std::int32_t>> IndicesOf(const QMimeData* mime, const char* format,
                                                   const TChannelList& list) {
    const QString type = QString::fromLatin1(format);
    if (mime == nullptr || !mime->hasFormat(type)) return std::nullopt;
    const QByteArray bytes = mime->data(type);
    QDataStream in(bytes);
    TSource source;
    quint32 count = 0;
    in >> source.process >> source.list >> count;
    if (in.status() != QDataStream::Ok || !(source == SourceOf(list))) return std::nullopt;
    // Four bytes an index: a count the data cannot hold is refused before
    // any room is taken for it.
    if (count > static_cast<quint32>(bytes.size() / 4)) return std::nullopt;
    std::vector<std::int32_t> indices(count);
    for (std::int32_t& index : indices) {
        qint32 value = 0;
        in >> value;
        index = value;
    }
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return indices;
}

}  // namespace ferrolist::app
