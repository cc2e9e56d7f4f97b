// How the window's handlers run their work: an error it raises ends it and
// comes back as the text the error box shows.
#pragma once

#include <QString>
#include <exception>
#include <new>
#include <optional>

#include "error.h"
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

}  // namespace ferrolist::app
