#include "text.h"

namespace ferrolist::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;

// C0 controls, DEL, the C1 controls, and the separators that break lines.
bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == kLineSeparator ||
           cp == kParagraphSeparator;
}

void AppendReadable(std::string& out, char32_t cp) {
    if (IsControl(cp)) {
        AppendUnicodeEscape(out, static_cast<char16_t>(cp));
    } else {
        AppendUtf8(out, cp);
    }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUnicodeEscape(std::string& out, char16_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(unit >> shift) & 0xF];
}

std::string ReadableText(std::u16string_view utf16) {
    std::string out;
    ForEachCharacter(
        utf16, [&](char32_t cp) { AppendReadable(out, cp); },
        [&](char16_t unit) { AppendUnicodeEscape(out, unit); });
    return out;
}

std::string ReadableLatin1(std::string_view latin1) {
    std::string out;
    for (const char c : latin1) AppendReadable(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace ferrolist::cli
