// UTF-8 and UTF-16 at the calls to Windows, for the os layer's Windows files.
#pragma once

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace ferrolist::os::windows {

// False, with the error in GetLastError(), for bytes that are not UTF-8.
inline bool ToWide(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    if (utf8.empty()) return true;
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    const int bytes = static_cast<int>(utf8.size());
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
    if (units <= 0) return false;
    wide.resize(static_cast<std::size_t>(units));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, wide.data(),
                               units) == units;
}

// A lone surrogate becomes U+FFFD.
inline std::string ToUtf8(std::wstring_view wide) {
    const int units = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
    if (units == 0) return {};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace ferrolist::os::windows
