// How the window's handlers run their work: an error it raises ends it and
// comes back as the text the error box shows.
#pragma once

#include <QString>
#include <exception>
#include <new>
#include <optional>

#include "dialogs.h"
#include "error.h"
#include "error_box.h"
#include "qt_text.h"
#include "translations.h"

namespace ferrolist::app {

// The text of the error that ended the work, or nothing when it ran to its
// end.
template <class Work>
std::optional<QString> ErrorOfWork(Work&& work) {
    try {
        work();
        return std::nullopt;
    } catch (const Error& error) {
        return MessageText(error.Message());
    } catch (const std::bad_alloc&) {
        return MessageText(msg::kOutOfMemory);
    } catch (const std::exception& error) {
        return MessageToQString(error.what());
    }
}

// Runs a handler's work; an error it raises ends it and shows in the error
// box over window, and the window stays as the work left it. True when the
// work ended without an error.
template <class Work>
bool RunGuarded(TDialogs& dialogs, QWidget* window, Work&& work) {
    const std::optional<QString> error = ErrorOfWork(work);
    if (error) dialogs.ShowError(window, ErrorBoxText(*error));
    return !error;
}

}  // namespace ferrolist::app
