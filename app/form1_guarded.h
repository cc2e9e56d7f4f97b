// The way every handler of the form runs its work, shared by the files
// that hold the form's handlers.
#pragma once

#include <exception>
#include <new>

#include "error.h"
#include "form1.h"
#include "qt_text.h"
#include "translations.h"

namespace ferrolist::app {

template <class Work>
bool TForm1::Guarded(Work&& work) {
    try {
        work();
        return true;
    } catch (const Error& error) {
        ShowErrorText(MessageText(error.Message()));
    } catch (const std::bad_alloc&) {
        ShowErrorText(MessageText(msg::kOutOfMemory));
    } catch (const std::exception& error) {
        ShowErrorText(MessageToQString(error.what()));
    }
    return false;
}

}  // namespace ferrolist::app
