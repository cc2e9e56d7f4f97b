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

#ifdef Q_OS_WIN
// On Windows the format core takes paths and gives messages in UTF-8, and
// turns paths into UTF-16 itself.
inline QString MessageToQString(const char* message) { return QString::fromUtf8(message); }
inline std::string LocalPath(const QString& path) { return path.toStdString(); }
#else
// Messages of the format core carry paths in the local 8-bit encoding.
inline QString MessageToQString(const char* message) { return QString::fromLocal8Bit(message); }

// A path as the format core's file streams take it.
inline std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
#endif

}  // namespace ferrolist::app
