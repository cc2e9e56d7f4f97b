// Text of the channel files as UTF-8: names are UTF-16 units, DVB98 texts
// are bytes of Latin-1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ferrolist::cli {

// Visits the characters of UTF-16 text: onChar(code point) for every
// character, a surrogate pair making one; onLone(unit) for a surrogate
// without its partner.
template <class OnChar, class OnLone>
void ForEachCharacter(std::u16string_view text, OnChar onChar, OnLone onLone) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            const char32_t cp =
                0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            onChar(cp);
            ++i;
        } else if (high || low) {
            onLone(unit);
        } else {
            onChar(char32_t{unit});
        }
    }
}

void AppendUtf8(std::string& out, char32_t cp);
// "\u" and four lowercase hexadecimal digits.
void AppendUnicodeEscape(std::string& out, char16_t unit);

// UTF-8 for a terminal: control characters, line separators and lone
// surrogates as \uXXXX escapes, so that no name can move the cursor or break
// the line.
std::string ReadableText(std::u16string_view utf16);
std::string ReadableLatin1(std::string_view latin1);

}  // namespace ferrolist::cli
