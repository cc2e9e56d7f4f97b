// The text of the error box.
#pragma once

#include <QString>

namespace ferrolist::app {

// The message as the error box shows it: a full stop is added when the code
// of its last character lies above that of the full stop (U+002E).
QString ErrorBoxText(const QString& message);

}  // namespace ferrolist::app
