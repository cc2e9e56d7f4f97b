#include "json.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text.h"

namespace ferrolist::cli {
namespace {

struct EscapeCase {
    const char* what;
    std::u16string text;
    std::string json;
};

std::ostream& operator<<(std::ostream& os, const EscapeCase& c) { return os << c.what; }

class JsonEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonEscape, GivesTheLiteral) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(JsonString(c.text), c.json) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonEscape,
    ::testing::Values(
        EscapeCase{"empty", u"", "\"\""}, EscapeCase{"plain", u"Das Erste", "\"Das Erste\""},
        EscapeCase{"quote", u"say \"hi\"", "\"say \\\"hi\\\"\""},
        EscapeCase{"backslash", u"a\\b", "\"a\\\\b\""},
        EscapeCase{"slash stays", u"a/b", "\"a/b\""},
        EscapeCase{"short escapes", u"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        EscapeCase{"other controls", std::u16string(u"\x01\x1f", 2), "\"\\u0001\\u001f\""},
        EscapeCase{"NUL unit", std::u16string(u"a\0b", 3), "\"a\\u0000b\""},
        EscapeCase{"DEL is not a JSON control", u"\x7f", "\"\x7f\""},
        EscapeCase{"Latin-1 letter", u"\u00e4", "\"\xc3\xa4\""},
        EscapeCase{"two-byte UTF-8", u"\u0141", "\"\xc5\x81\""},
        EscapeCase{"three-byte UTF-8", u"\u20ac", "\"\xe2\x82\xac\""},
        EscapeCase{"surrogate pair", u"\U0001F600", "\"\xf0\x9f\x98\x80\""},
        EscapeCase{"lone high surrogate", std::u16string(1, char16_t{0xD800}), "\"\\ud800\""},
        EscapeCase{"lone low surrogate", std::u16string(1, char16_t{0xDFFF}), "\"\\udfff\""},
        EscapeCase{"high surrogate at the end", std::u16string({u'a', char16_t{0xDBFF}}),
                   "\"a\\udbff\""},
        EscapeCase{"high surrogate before a letter", std::u16string({char16_t{0xD800}, u'A'}),
                   "\"\\ud800A\""},
        EscapeCase{"high surrogate before a pair",
                   std::u16string({char16_t{0xD800}, char16_t{0xD83D}, char16_t{0xDE00}}),
                   "\"\\ud800\xf0\x9f\x98\x80\""},
        EscapeCase{"low before high", std::u16string({char16_t{0xDC00}, char16_t{0xD800}}),
                   "\"\\udc00\\ud800\""}));

TEST(JsonLatin1, EachByteIsOneCharacter) {
    std::string out;
    AppendJsonLatin1(out, std::string("\xe9\"\n\x80\x7f"
                                      "A",
                                      6));
    EXPECT_EQ(out,
              "\"\xc3\xa9\\\"\\n\xc2\x80\x7f"
              "A\"");
}

TEST(JsonMembers, KeysAreCommaSeparated) {
    std::string out = "{";
    AppendJsonKey(out, "a", true);
    AppendJsonBool(out, true);
    AppendJsonKey(out, "b");
    AppendJsonBool(out, false);
    EXPECT_EQ(out + "}", "{\"a\":true,\"b\":false}");
}

TEST(ReadableText, ControlsAndLoneSurrogatesBecomeEscapes) {
    EXPECT_EQ(ReadableText(u"Nordlicht TV"), "Nordlicht TV");
    EXPECT_EQ(ReadableText(u"\x1b[31mred\u0085"), "\\u001b[31mred\\u0085");
    EXPECT_EQ(ReadableText(std::u16string({u'x', char16_t{0xDC01}})), "x\\udc01");
    EXPECT_EQ(ReadableText(u"\u0141\U0001F600"), "\xc5\x81\xf0\x9f\x98\x80");
    EXPECT_EQ(ReadableText(u"a\u2028b\u2029"), "a\\u2028b\\u2029");
    EXPECT_EQ(ReadableLatin1("\xe9\x07"), "\xc3\xa9\\u0007");
}

}  // namespace
}  // namespace ferrolist::cli
