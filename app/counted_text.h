// Counts in the window's texts: "1 channel", "4,812 channels". Each text
// counts with %Ln, and its translations give a form for each plural the
// language has (English among them: see InstallSourcePlurals).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace ferrolist::app {

// The count as Qt's plural forms take it. The counts of a window stay far
// below: a tree holds at most 1,048,576 nodes.
inline int PluralCount(std::uint64_t count) {
    return static_cast<int>(std::min<std::uint64_t>(count, INT_MAX));
}

// The text of context for count, which %Ln shows grouped as the default
// locale groups digits.
inline QString CountedText(const char* context, const char* text, std::uint64_t count) {
    return QCoreApplication::translate(context, text, nullptr, PluralCount(count));
}

}  // namespace ferrolist::app
