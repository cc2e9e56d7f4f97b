// Text of the channel files as UTF-8: names are UTF-16 units, DVB98 texts
// are bytes of Latin-1. A unit that is not part of a surrogate pair is no
// character; it is written as U+FFFD everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "utf16.h"

namespace ferrolist::cli {

void AppendUtf8(std::string& out, char32_t cp);
// "\u" and four lowercase hexadecimal digits.
void AppendUnicodeEscape(std::string& out, char16_t unit);

// The characters as they are, in UTF-8.
std::string Utf8Text(std::u16string_view utf16);

// UTF-8 for a terminal: control characters and line separators as \uXXXX
// escapes, so that no name can move the cursor or break the line.
std::string ReadableText(std::u16string_view utf16);
std::string ReadableLatin1(std::string_view latin1);
// A name in double quotes, readable as above, with its own quotes and
// backslashes escaped by a backslash.
std::string QuotedText(std::u16string_view utf16);

// "1 entry", "2 entries": the count and the words that go with it. Every
// counted text of the command line is made here.
std::string Counted(std::uint64_t count, const char* one, const char* many);

// Bytes that should be UTF-8, such as a path or a message that holds one:
// control characters as \uXXXX escapes, bytes that are not UTF-8 as \xNN.
std::string ReadableBytes(std::string_view bytes);

}  // namespace ferrolist::cli
