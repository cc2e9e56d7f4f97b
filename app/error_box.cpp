/*
 * Gives the error box's message its closing full stop; an empty message comes back unchanged.
 */
#include "error_box.h"

namespace ferrolist::app {

QString ErrorBoxText(const QString& message) {
    constexpr char16_t kFullStop = u'.';
    if (!message.isEmpty() && message.back().unicode() > kFullStop)
        return message + QChar(kFullStop);
    return message;
}

}  // namespace ferrolist::app
