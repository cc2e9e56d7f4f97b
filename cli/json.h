// A small JSON writer: string literals, and the objects the show command
// prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ferrolist::cli {

// Appends a JSON string literal, quotes included. Quotes, backslashes and
// control characters are escaped; a surrogate unit without its partner, which
// neither UTF-8 nor a strict JSON parser takes, is written as U+FFFD;
// everything else is UTF-8.
void AppendJsonString(std::string& out, std::u16string_view utf16);
// The same for bytes of Latin-1 text (each byte one character).
void AppendJsonLatin1(std::string& out, std::string_view latin1);

std::string JsonString(std::u16string_view utf16);

// ,"key":  (the comma left out for the first member of an object: when
// first is set or out ends with the object's opening brace)
void AppendJsonKey(std::string& out, std::string_view key, bool first = false);
void AppendJsonBool(std::string& out, bool value);
// ,"key":value
void AppendJsonNumber(std::string& out, std::string_view key, std::int64_t value);
// The bytes as a string of two lowercase hexadecimal digits each.
void AppendJsonHex(std::string& out, const std::uint8_t* bytes, std::size_t n);

}  // namespace ferrolist::cli
