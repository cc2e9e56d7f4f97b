// Text conversions between the format core (UTF-16 units, local paths) and Qt.
#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace ferrolist::app {

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// Messages of the format core carry paths in the local 8-bit encoding.
inline QString MessageToQString(const char* message) { return QString::fromLocal8Bit(message); }

// A path as the format core's file streams take it.
inline std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace ferrolist::app
