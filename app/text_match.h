// Text as the filter field compares it: "ard" finds "ARD", "cafe" finds
// "Café", in any script, by Unicode decomposition and case folding.
#pragma once

#include <QString>
#include <QStringView>

namespace ferrolist::app {

// The text decomposed, without its combining marks, case folded.
QString MatchKey(QStringView text);

// Whether text holds what was typed; needleKey is MatchKey of what was typed.
bool Matches(QStringView text, QStringView needleKey);

}  // namespace ferrolist::app
