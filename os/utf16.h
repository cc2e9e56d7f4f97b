// The characters of UTF-16 text, which names and group texts are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrolist {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character of a text: a surrogate pair makes one; a surrogate without
// its partner is no character and comes with lone set and its unit as value.
struct TCharacter {
    char32_t value = 0;    // the code point, or the lone unit
    std::size_t unit = 0;  // where it starts, in units
    bool lone = false;
};

inline constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Calls visit(TCharacter) for every character, in order.
template <class Visit>
void ForEachCharacter(std::u16string_view text, Visit visit) {
    constexpr char32_t kFirstSupplementary = 0x10000;
    constexpr unsigned kBitsPerHalf = 10;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t cp = kFirstSupplementary + ((char32_t{unit} - 0xD800) << kBitsPerHalf) +
                                (char32_t{text[i + 1]} - 0xDC00);
            visit(TCharacter{cp, i, false});
            ++i;
        } else {
            const bool lone = IsHighSurrogate(unit) || IsLowSurrogate(unit);
            visit(TCharacter{char32_t{unit}, i, lone});
        }
    }
}

// The text in UTF-8; a surrogate without its partner becomes U+FFFD.
inline std::string Utf8Of(std::u16string_view text) {
    std::string out;
    ForEachCharacter(text, [&out](const TCharacter& c) {
        const char32_t cp = c.lone ? kReplacementCharacter : c.value;
        const auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(b)); };
        if (cp < 0x80) {
            byte(cp);
        } else if (cp < 0x800) {
            byte(0xC0 | (cp >> 6));
            byte(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            byte(0xE0 | (cp >> 12));
            byte(0x80 | ((cp >> 6) & 0x3F));
            byte(0x80 | (cp & 0x3F));
        } else {
            byte(0xF0 | (cp >> 18));
            byte(0x80 | ((cp >> 12) & 0x3F));
            byte(0x80 | ((cp >> 6) & 0x3F));
            byte(0x80 | (cp & 0x3F));
        }
    });
    return out;
}

}  // namespace ferrolist
