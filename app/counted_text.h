// Counts in the window's texts: "1 channel", "4,812 channels".
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <cstdint>

namespace ferrolist::app {

// The text of context for one or for many, each with %1 for the count,
// which is grouped as the default locale groups digits.
inline QString CountedText(const char* context, std::uint64_t count, const char* one,
                           const char* many) {
    return QCoreApplication::translate(context, count == 1 ? one : many)
        .arg(QLocale().toString(static_cast<qulonglong>(count)));
}

}  // namespace ferrolist::app
