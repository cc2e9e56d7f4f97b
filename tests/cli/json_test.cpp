/*
 * Tests the JSON writers and text escapers of the command-line tool, comparing exact bytes so that
 * any change of escape form shows. JsonString turns UTF-16 into a quoted JSON literal in UTF-8.
 * AppendJsonLatin1, AppendJsonKey and AppendJsonBool append pieces to a string whose braces the
 * caller writes. ReadableText, ReadableLatin1, QuotedText and ReadableBytes make text fit to print
 * on a terminal.
 */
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

// The streamed operator<< puts each case's description into the failure message; the suite's test
// names stay gtest's numbered ones.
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
        // A unit without its partner is no character: U+FFFD, which every
        // JSON parser takes.
        EscapeCase{"lone high surrogate", std::u16string(1, char16_t{0xD800}), "\"\xef\xbf\xbd\""},
        EscapeCase{"lone low surrogate", std::u16string(1, char16_t{0xDFFF}), "\"\xef\xbf\xbd\""},
        EscapeCase{"high surrogate at the end", std::u16string({u'a', char16_t{0xDBFF}}),
                   "\"a\xef\xbf\xbd\""},
        EscapeCase{"high surrogate before a letter", std::u16string({char16_t{0xD800}, u'A'}),
                   "\"\xef\xbf\xbd"
                   "A\""},
        EscapeCase{"high surrogate before a pair",
                   std::u16string({char16_t{0xD800}, char16_t{0xD83D}, char16_t{0xDE00}}),
                   "\"\xef\xbf\xbd\xf0\x9f\x98\x80\""},
        EscapeCase{"low before high", std::u16string({char16_t{0xDC00}, char16_t{0xD800}}),
                   "\"\xef\xbf\xbd\xef\xbf\xbd\""}));

// Each byte is read as the code point of its own value, so bytes from 0x80 up become two-byte
// UTF-8, while the quote and newline are escaped as in JsonString. The literal is split before "A"
// so that the hex escape \x7f does not swallow it.
TEST(JsonLatin1, EachByteIsOneCharacter) {
    std::string out;
    AppendJsonLatin1(out, std::string("\xe9\"\n\x80\x7f"
                                      "A",
                                      6));
    EXPECT_EQ(out,
              "\"\xc3\xa9\\\"\\n\xc2\x80\x7f"
              "A\"");
}

// The true argument marks the first key, which is written without a leading comma. Every later key
// is preceded by one.
TEST(JsonMembers, KeysAreCommaSeparated) {
    std::string out = "{";
    AppendJsonKey(out, "a", true);
    AppendJsonBool(out, true);
    AppendJsonKey(out, "b");
    AppendJsonBool(out, false);
    EXPECT_EQ(out + "}", "{\"a\":true,\"b\":false}");
}

TEST(ReadableText, ControlsBecomeEscapesAndLoneSurrogatesTheReplacementCharacter) {
    EXPECT_EQ(ReadableText(u"Nordlicht TV"), "Nordlicht TV");
    EXPECT_EQ(ReadableText(u"\x1b[31mred\u0085"), "\\u001b[31mred\\u0085");
    EXPECT_EQ(ReadableText(std::u16string({u'x', char16_t{0xDC01}})), "x\xef\xbf\xbd");
    EXPECT_EQ(ReadableText(u"\u0141\U0001F600"), "\xc5\x81\xf0\x9f\x98\x80");
    EXPECT_EQ(ReadableText(u"a\u2028b\u2029"), "a\\u2028b\\u2029");
    EXPECT_EQ(ReadableLatin1("\xe9\x07"), "\xc3\xa9\\u0007");
}

// The text is quoted, and a backslash goes before each of its own quotes and backslashes, so a
// literal backslash-u in a name cannot pass for an escape in the output.
TEST(QuotedText, EscapesItsOwnQuotesAndBackslashes) {
    EXPECT_EQ(QuotedText(u"Das \"Erste\""), "\"Das \\\"Erste\\\"\"");
    EXPECT_EQ(QuotedText(u"a\\u001b"), "\"a\\\\u001b\"");  // not to be read as an escape
    EXPECT_EQ(QuotedText(u"\x1b]0;x\x07"), "\"\\u001b]0;x\\u0007\"");
    EXPECT_EQ(QuotedText(std::u16string({char16_t{0xD83D}, u'!'})), "\"\xef\xbf\xbd!\"");
}

struct BytesCase {
    const char* what;
    std::string bytes;
    std::string readable;
};

std::ostream& operator<<(std::ostream& os, const BytesCase& c) { return os << c.what; }

class ReadableBytesOf : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ReadableBytesOf, KeepsUtf8AndEscapesTheRest) {
    EXPECT_EQ(ReadableBytes(GetParam().bytes), GetParam().readable) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadableBytesOf,
    ::testing::Values(BytesCase{"plain path", "/tmp/list.dat", "/tmp/list.dat"},
                      BytesCase{"terminal title", "x\x1b]0;title\x07.dat",
                                "x\\u001b]0;title\\u0007.dat"},
                      BytesCase{"newline and DEL", "a\nb\x7f", "a\\u000ab\\u007f"},
                      BytesCase{"UTF-8 letters",
                                "\xc5\x81\xc3\xb3"
                                "d\xc5\xba \xf0\x9f\x98\x80",
                                "\xc5\x81\xc3\xb3"
                                "d\xc5\xba \xf0\x9f\x98\x80"},
                      BytesCase{"C1 control in UTF-8",
                                "\xc2\x9b"
                                "2J",
                                "\\u009b2J"},
                      BytesCase{"line separator", "\xe2\x80\xa8", "\\u2028"},
                      BytesCase{"Latin-1 byte", "caf\xe9", "caf\\xe9"},
                      BytesCase{"bare continuation byte", "\x80x", "\\x80x"},
                      BytesCase{"cut sequence", "\xe2\x82", "\\xe2\\x82"},
                      BytesCase{"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
                      BytesCase{"encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                      BytesCase{"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
                      BytesCase{"backslash stays", "a\\b", "a\\b"}));

}  // namespace
}  // namespace ferrolist::cli
