/*
 * Writes JSON text into a caller's std::string: string literals from UTF-16 or Latin-1, member
 * keys with the commas between them, booleans, integers and hexadecimal byte strings. Both string
 * writers send each character through one escaping routine, so quoting is the same for UTF-16
 * names and Latin-1 bytes.
 */
#include "json.h"

#include "text.h"

namespace ferrolist::cli {

namespace {

void AppendJsonCharacter(std::string& out, char32_t cp) {
    switch (cp) {
        case U'"':
            out += "\\\"";
            return;
        case U'\\':
            out += "\\\\";
            return;
        case U'\b':
            out += "\\b";
            return;
        case U'\f':
            out += "\\f";
            return;
        case U'\n':
            out += "\\n";
            return;
        case U'\r':
            out += "\\r";
            return;
        case U'\t':
            out += "\\t";
            return;
        default:
            break;
    }
    // Other control characters below 0x20 go through AppendUnicodeEscape. DEL and everything above
    // 0x20 is written as UTF-8 unchanged.
    if (cp < 0x20) {
        AppendUnicodeEscape(out, static_cast<char16_t>(cp));
    } else {
        AppendUtf8(out, cp);
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view utf16) {
    out += '"';
    ForEachCharacter(utf16, [&](const TCharacter& c) {
        AppendJsonCharacter(out, c.lone ? kReplacementCharacter : c.value);
    });
    out += '"';
}

void AppendJsonLatin1(std::string& out, std::string_view latin1) {
    out += '"';
    // Each byte is its own code point, so byte 0xE9 becomes U+00E9 and is written as two UTF-8
    // bytes.
    for (const char c : latin1) AppendJsonCharacter(out, static_cast<unsigned char>(c));
    out += '"';
}

std::string JsonString(std::u16string_view utf16) {
    std::string out;
    AppendJsonString(out, utf16);
    return out;
}

void AppendJsonKey(std::string& out, std::string_view key, bool first) {
    if (!first && !out.empty() && out.back() != '{') out += ',';
    out += '"';
    out += key;  // keys are fixed names of plain ASCII
    out += "\":";
}

void AppendJsonBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void AppendJsonNumber(std::string& out, std::string_view key, std::int64_t value) {
    AppendJsonKey(out, key);
    out += std::to_string(value);
}

void AppendJsonHex(std::string& out, const std::uint8_t* bytes, std::size_t n) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t k = 0; k < n; ++k) {
        // The high nibble comes first: bytes 0x0A and 0xFF give "0aff".
        out += kHex[bytes[k] >> 4];
        out += kHex[bytes[k] & 0xF];
    }
    out += '"';
}

}  // namespace ferrolist::cli
