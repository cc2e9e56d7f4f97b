/*
 * Turns UTF-16 names, Latin-1 bytes and raw bytes into UTF-8 for output, escaping whatever could
 * disturb a terminal. Each path first gets code points: ForEachCharacter walks the UTF-16 units,
 * each Latin-1 byte is one code point, and DecodeUtf8 reads raw bytes. AppendReadable then either
 * escapes each code point or encodes it as UTF-8. A lone surrogate unit becomes U+FFFD before that
 * choice.
 */
#include "text.h"

#include <array>

#include "error.h"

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

char32_t CharacterOf(const TCharacter& c) { return c.lone ? kReplacementCharacter : c.value; }

void AppendReadable(std::string& out, char32_t cp) {
    if (IsControl(cp)) {
        AppendUnicodeEscape(out, static_cast<char16_t>(cp));
    } else {
        AppendUtf8(out, cp);
    }
}

// The code point of the UTF-8 sequence at the start of bytes and its length,
// or a length of 0 when the bytes there are no valid sequence.
struct TDecoded {
    char32_t cp = 0;
    std::size_t length = 0;
};

TDecoded DecodeUtf8(std::string_view bytes) {
    struct TLead {
        unsigned char mask, value;
        std::size_t length;
        char32_t lowest;  // below this the sequence is overlong
    };
    // A lead byte belongs to the first row where lead & mask equals value. Continuation bytes 0x80
    // to 0xBF and bytes 0xF8 and up match no row and fall through to the empty result.
    constexpr std::array<TLead, 4> kLeads = {{{0x80, 0x00, 1, 0x0},
                                              {0xE0, 0xC0, 2, 0x80},
                                              {0xF0, 0xE0, 3, 0x800},
                                              {0xF8, 0xF0, 4, 0x10000}}};
    constexpr char32_t kLastCodePoint = 0x10FFFF;
    // Callers must pass at least one byte; ReadableBytes only calls this while bytes is non-empty.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    for (const TLead& l : kLeads) {
        if ((lead & l.mask) != l.value) continue;
        if (bytes.size() < l.length) return {};
        char32_t cp = lead & static_cast<unsigned char>(~l.mask);
        for (std::size_t k = 1; k < l.length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[k]);
            if ((next & 0xC0) != 0x80) return {};
            cp = cp << 6 | (next & 0x3F);
        }
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        // This rejects overlong forms: C0 80 decodes to 0, which is below 0x80. It also rejects
        // surrogates such as ED A0 80 (U+D800) and values past U+10FFFF, such as F4 90 80 80.
        if (cp < l.lowest || cp > kLastCodePoint || surrogate) return {};
        return {cp, l.length};
    }
    return {};
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // For example U+00E9 gives C3 A9, because 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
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

std::string Utf8Text(std::u16string_view utf16) { return Utf8Of(utf16); }

std::string ReadableText(std::u16string_view utf16) {
    std::string out;
    ForEachCharacter(utf16, [&](const TCharacter& c) { AppendReadable(out, CharacterOf(c)); });
    return out;
}

std::string ReadableLatin1(std::string_view latin1) {
    std::string out;
    // The cast through unsigned char maps bytes 0x80 and up to U+0080 to U+00FF instead of
    // negative values. A byte of 0x85 is therefore a C1 control and gets escaped.
    for (const char c : latin1) AppendReadable(out, static_cast<unsigned char>(c));
    return out;
}

std::string QuotedText(std::u16string_view utf16) {
    std::string out = "\"";
    ForEachCharacter(utf16, [&](const TCharacter& c) {
        const char32_t cp = CharacterOf(c);
        // The existing quotes and backslashes are escaped, so every backslash that remains in the
        // output starts an escape.
        if (cp == U'"' || cp == U'\\') out += '\\';
        AppendReadable(out, cp);
    });
    return out + "\"";
}

std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + msg::PluralForm(count, one, many);
}

std::string ReadableBytes(std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        const TDecoded d = DecodeUtf8(bytes);
        // Only one byte is consumed, so the next byte is tried as a new lead. The bytes C3 28
        // therefore give \xc3(.
        if (d.length == 0) {
            const auto byte = static_cast<unsigned char>(bytes[0]);
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
            bytes.remove_prefix(1);
            continue;
        }
        AppendReadable(out, d.cp);
        bytes.remove_prefix(d.length);
    }
    return out;
}

}  // namespace ferrolist::cli
