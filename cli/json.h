// A small JSON writer: string literals, and the objects the show command
// prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ferrolist::cli {

// Appends a JSON string literal, quotes included. Quotes, backslashes and
// control characters are escaped; a lone surrogate unit, which UTF-8 cannot
// carry, stays a \uXXXX escape; everything else is UTF-8.
void AppendJsonString(std::string& out, std::u16string_view utf16);
// The same for bytes of Latin-1 text (each byte one character).
void AppendJsonLatin1(std::string& out, std::string_view latin1);

std::string JsonString(std::u16string_view utf16);

// ,"key":  (the comma left out for the first member of an object)
void AppendJsonKey(std::string& out, std::string_view key, bool first = false);
void AppendJsonBool(std::string& out, bool value);

}  // namespace ferrolist::cli
