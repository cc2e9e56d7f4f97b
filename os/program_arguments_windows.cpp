// The program's arguments and standard streams on Windows.
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "program_arguments.h"
#include "wide_text_windows.h"

namespace ferrolist::os {

namespace {

using windows::ToUtf8;

// WriteFile counts in 32 bits; one call moves at most this.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;
// A console is given text in pieces of at most this many UTF-16 units.
constexpr std::size_t kConsolePiece = 8192;

bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

int LastError() { return static_cast<int>(GetLastError()); }

// --- Standard output on a console -----------------------------------------

constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuation = 0x80;
constexpr unsigned char kLeadOfTwo = 0xC0;
constexpr unsigned char kLeadOfThree = 0xE0;
constexpr unsigned char kLeadOfFour = 0xF0;
constexpr std::size_t kLongestSequence = 4;

// How many bytes of text are whole UTF-8 characters: a character cut off by
// the end waits for the rest of its bytes.
std::size_t WholeCharacters(const std::string& text) {
    std::size_t start = text.size();
    std::size_t continuations = 0;
    while (start > 0 && continuations < kLongestSequence - 1 &&
           (static_cast<unsigned char>(text[start - 1]) & kContinuationMask) == kContinuation) {
        --start;
        ++continuations;
    }
    if (start == 0) return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= kLeadOfFour    ? 4
                               : lead >= kLeadOfThree ? 3
                               : lead >= kLeadOfTwo   ? 2
                                                      : 1;
    return length > continuations + 1 ? start - 1 : text.size();
}

// What a console stream holds back of a cut character, per stream.
std::string g_heldBack[2];

int WriteConsoleText(HANDLE console, std::string& held, const char* data, std::size_t n) {
    held.append(data, n);
    const std::size_t whole = WholeCharacters(held);
    std::wstring text;
    if (whole > 0) {
        // Bytes that are not UTF-8 show as U+FFFD.
        const int bytes = static_cast<int>(std::min<std::size_t>(whole, INT_MAX));
        const int units = MultiByteToWideChar(CP_UTF8, 0, held.data(), bytes, nullptr, 0);
        text.resize(static_cast<std::size_t>(std::max(units, 0)));
        MultiByteToWideChar(CP_UTF8, 0, held.data(), bytes, text.data(), units);
        held.erase(0, static_cast<std::size_t>(bytes));
    }
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t piece = std::min(kConsolePiece, text.size() - at);
        if (piece < text.size() - at && IS_HIGH_SURROGATE(text[at + piece - 1])) --piece;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + at, static_cast<DWORD>(piece), &written,
                           nullptr)) {
            return LastError();
        }
        if (written == 0) return ERROR_WRITE_FAULT;
        at += written;
    }
    return 0;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return {argv + 1, argv + argc};
    std::vector<std::string> args;
    for (int k = 1; k < count; ++k) args.push_back(ToUtf8(words[k]));
    LocalFree(words);
    return args;
}

void SetUpStandardStreams() {
    // The layer reads and writes the system's handles, which translate
    // nothing; the C library's streams are set to do the same.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

int WriteStandard(TStandardStream stream, const char* data, std::size_t n) {
    const bool output = stream == TStandardStream::Output;
    const HANDLE handle = GetStdHandle(output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (Valid(handle) && GetConsoleMode(handle, &mode)) {
        return WriteConsoleText(handle, g_heldBack[output ? 0 : 1], data, n);
    }
    while (n > 0) {
        DWORD done = 0;
        if (!WriteFile(handle, data, static_cast<DWORD>(std::min(n, kLargestCall)), &done,
                       nullptr)) {
            return LastError();
        }
        if (done == 0) return ERROR_WRITE_FAULT;
        data += done;
        n -= done;
    }
    return 0;
}

}  // namespace ferrolist::os
