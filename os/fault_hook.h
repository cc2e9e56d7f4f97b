// The fault hook of files.h as the platform files ask it: one holder, one
// check, the same on every platform. Only the error a failed call leaves
// is set per platform (errno on POSIX, the last error on Windows).
#pragma once

#include <cstddef>

#include "files.h"

namespace ferrolist::os {

// True when the hook fails the call; the platform's last error then holds
// its error. The hook may lower bytes.
bool Injected(TCall call, std::size_t& bytes);
bool Injected(TCall call);

// Leaves error as the last error of a call, where the platform keeps it
// (files_posix.cpp, files_windows.cpp).
void SetLastSystemError(int error);

}  // namespace ferrolist::os
