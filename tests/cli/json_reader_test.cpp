/*
 * Tests TJsonReader, a pull reader that takes either the whole text or a fill function that
 * supplies bytes on request, and that throws Error naming the file, line and column of the first
 * error. Every valid and invalid case runs twice: once from a string, and once from a fill that
 * gives one byte per call. A value split across fills must therefore read, or fail, exactly as a
 * whole one does. The other tests drive the typed calls in the order a caller would: BeginArray or
 * BeginObject, NextElement or NextMember until false, the value readers, and End. Mark and Return
 * go back over a value.
 */
#include "json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "error.h"

namespace ferrolist::cli {
namespace {

// Reads the whole text, whatever it holds.
void ReadAll(std::string_view text) {
    // Skip passes over one whole value of any kind. End then fails if anything but white space
    // follows, so a valid case must be a single value with nothing after it.
    TJsonReader json(text, "in.json");
    json.Skip();
    json.End();
}

// A fill that gives text a byte at a time, as a slow stream would: every
// value then lies across pieces.
TJsonReader::TFill ByteByByte(std::string_view text) {
    // The lambda holds its own position, so each fill reads its text once from the start. It holds
    // only a view, so the text must outlive the reader. A return of 0 ends the text, and so does a
    // request for no bytes.
    return [text, at = std::size_t{0}](char* into, std::size_t n) mutable {
        if (at == text.size() || n == 0) return std::size_t{0};
        into[0] = text[at++];
        return std::size_t{1};
    };
}

void ReadAllByteByByte(std::string_view text) {
    TJsonReader json(ByteByByte(text), "in.json");
    json.Skip();
    json.End();
}

// A test name made of what a case is: its letters and digits.
std::string LettersAndDigits(std::string_view what) {
    // Keeps only ASCII letters and digits, as gtest requires of a parameter's name: "as deep as
    // allowed" becomes "asdeepasallowed". The cast keeps bytes above 0x7F from reaching isalnum as
    // negative values.
    std::string name;
    for (const char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return name;
}

struct ValidCase {
    const char* what;
    std::string text;
};
// Lets gtest show a failing case by its description rather than by its bytes.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.what; }

class JsonValid : public ::testing::TestWithParam<ValidCase> {};

TEST_P(JsonValid, IsReadToItsEnd) {
    EXPECT_NO_THROW(ReadAll(GetParam().text));
    EXPECT_NO_THROW(ReadAllByteByByte(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonValid,
    ::testing::Values(
        ValidCase{"empty object", "{}"}, ValidCase{"empty array", " [ ] "},
        ValidCase{"every kind of value",
                  "{\"a\":[1,-0,0.5,2.5e-3,1E+9,-7e0,true,false,null,\"x\"],\"b\":{\"c\":{}}}"},
        ValidCase{"white space everywhere", " \t\r\n{ \"a\" : [ 1 , 2 ] }\n"},
        ValidCase{"escapes",
                  "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\uD83D\\uDE00 \\ud800\""},
        ValidCase{"UTF-8 of two, three and four bytes",
                  "\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        ValidCase{"the edges of UTF-8", "\"\xc2\x80 \xed\x9f\xbf \xee\x80\x80 \xf4\x8f\xbf\xbf\""},
        ValidCase{"a member name twice (only the caller knows its members)", "{\"a\":1,\"a\":2}"},
        ValidCase{"as deep as allowed", std::string(TJsonReader::kMaxDepth, '[') +
                                            std::string(TJsonReader::kMaxDepth, ']')}),
    [](const auto& info) { return LettersAndDigits(info.param.what); });

struct InvalidCase {
    const char* what;
    std::string text;
    std::size_t line, column;
    std::string message;
};
void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.what; }

class JsonInvalid : public ::testing::TestWithParam<InvalidCase> {};

// Both readings must fail with the same full message: the name given to the constructor, then a
// line and a column counted from 1, then the error. FAIL inside the try runs only when nothing was
// thrown. An exception of another type escapes the catch and fails the test as well.
TEST_P(JsonInvalid, FailsNamingThePlace) {
    const InvalidCase& c = GetParam();
    const std::string expected = "in.json: line " + std::to_string(c.line) + ", column " +
                                 std::to_string(c.column) + ": " + c.message;
    try {
        ReadAll(c.text);
        FAIL() << "read";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
    // The same from a stream that gives one byte at a time.
    try {
        ReadAllByteByByte(c.text);
        FAIL() << "read from a stream";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
}

const std::string kEnded = "the text ends where more should follow";
const std::string kNoValue = "no JSON value begins here";
const std::string kNotUtf8 = "bytes that are not UTF-8";
const std::string kNumber = "a number that JSON does not write so";

// A column is where the error begins. In "[1,]" the bracket at column 4 stands where a value
// should. A bad escape or bad UTF-8 is placed at its first byte, column 2, just after the quote. A
// number error names the number's first column. "01" reads 0 as the whole value, so the 1 at
// column 2 is text after it. In the later-line case, column 7 counts the two-byte letter once;
// counting bytes would give 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonInvalid,
    ::testing::Values(
        InvalidCase{"nothing", "", 1, 1, kEnded},
        InvalidCase{"white space alone", " \n ", 2, 2, kEnded},
        InvalidCase{"an object that does not close", "{", 1, 2, kEnded},
        InvalidCase{"a string that does not close", "\"abc", 1, 5, kEnded},
        InvalidCase{"a comma before the bracket", "[1,]", 1, 4, kNoValue},
        InvalidCase{"no comma", "[1 2]", 1, 4, "\",\" or \"]\" should follow here"},
        InvalidCase{"no colon", "{\"a\" 1}", 1, 6, "\":\" should follow the member's name"},
        InvalidCase{"a comma before the brace", "{\"a\":1,}", 1, 8,
                    "a member's name in quotes should follow here"},
        InvalidCase{"a name without quotes", "{a:1}", 1, 2,
                    "a member's name in quotes should follow here"},
        InvalidCase{"no comma between members", "{\"a\":1 \"b\":2}", 1, 8,
                    "\",\" or \"}\" should follow here"},
        InvalidCase{"a control character", "\"a\tb\"", 1, 3,
                    "a control character inside a string, which JSON writes as an escape"},
        InvalidCase{"an escape JSON lacks", "\"\\x\"", 1, 2, "an escape that JSON does not have"},
        InvalidCase{"a short unicode escape", "\"\\u12G4\"", 1, 2,
                    "an escape that JSON does not have"},
        InvalidCase{"an overlong form", "\"\xc0\x80\"", 1, 2, kNotUtf8},
        InvalidCase{"an overlong three-byte form", "\"\xe0\x9f\xbf\"", 1, 2, kNotUtf8},
        InvalidCase{"an encoded surrogate", "\"\xed\xa0\x80\"", 1, 2, kNotUtf8},
        InvalidCase{"past U+10FFFF", "\"\xf4\x90\x80\x80\"", 1, 2, kNotUtf8},
        InvalidCase{"a character cut short", "\"\xe2\x82\"", 1, 2, kNotUtf8},
        InvalidCase{"a lone continuation byte", "\"\x80\"", 1, 2, kNotUtf8},
        InvalidCase{"a byte order mark", "\xef\xbb\xbf{}", 1, 1, kNoValue},
        InvalidCase{"a leading zero", "01", 1, 2, "the text goes on after its value"},
        InvalidCase{"a minus alone", "-", 1, 1, kNumber},
        InvalidCase{"a point without digits", "1.", 1, 1, kNumber},
        InvalidCase{"an exponent without digits", "1e+", 1, 1, kNumber},
        InvalidCase{"a plus sign", "+1", 1, 1, kNoValue},
        InvalidCase{"a word cut short", "tru", 1, 1, kNoValue},
        InvalidCase{"a word of another case", "Null", 1, 1, kNoValue},
        InvalidCase{"a second value", "[] x", 1, 4, "the text goes on after its value"},
        InvalidCase{"one level too deep", std::string(TJsonReader::kMaxDepth + 1, '['), 1,
                    TJsonReader::kMaxDepth + 1, "arrays and objects nested deeper than 64 levels"},
        // Columns count characters, not bytes.
        InvalidCase{"a later line", "[\n  \"\xc3\xa9\" x]", 2, 7,
                    "\",\" or \"]\" should follow here"}),
    [](const auto& info) { return LettersAndDigits(info.param.what); });

TEST(JsonReader, StringsComeAsUtf16WithEscapedLoneSurrogatesKept) {
    TJsonReader json("[\"a\\ud800b\", \"\\uD83D\\uDE00\", \"\xf0\x9f\x98\x80\xc3\xa9\"]", "in");
    json.BeginArray();
    ASSERT_TRUE(json.NextElement());
    EXPECT_EQ(json.String(), (std::u16string{u'a', char16_t{0xD800}, u'b'}));
    ASSERT_TRUE(json.NextElement());
    EXPECT_EQ(json.String(), u"\U0001F600");
    ASSERT_TRUE(json.NextElement());
    EXPECT_EQ(json.String(), u"\U0001F600\u00e9");
    EXPECT_FALSE(json.NextElement());
    json.End();
}

// Integer takes only a number written without fraction or exponent that lies within [min, max].
// "-0" counts as 0, while "1.0" and "1e2" are refused even though their values are whole. At the
// int64 limits, one past either end and a 30-digit number are all refused, each with the same
// message naming the bounds at column 1.
TEST(JsonReader, IntegersWithinTheirRange) {
    struct Case {
        std::string text;
        std::int64_t min, max;
        std::optional<std::int64_t> value;  // none: refused
    };
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::vector<Case> cases = {
        {"0", 0, 65535, 0},
        {"65535", 0, 65535, 65535},
        {"65536", 0, 65535, std::nullopt},
        {"-1", 0, 65535, std::nullopt},
        {"-0", 0, 65535, 0},
        {"1.0", 0, 65535, std::nullopt},
        {"1e2", 0, 65535, std::nullopt},
        {"9223372036854775807", kMin, kMax, kMax},
        {"-9223372036854775808", kMin, kMax, kMin},
        {"9223372036854775808", kMin, kMax, std::nullopt},
        {"-9223372036854775809", kMin, kMax, std::nullopt},
        {"123456789012345678901234567890", kMin, kMax, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TJsonReader json(c.text, "in");
        if (c.value) {
            EXPECT_EQ(json.Integer(c.min, c.max), *c.value);
            continue;
        }
        // Each refusal must be an Error; any value returned fails the test.
        try {
            json.Integer(c.min, c.max);
            FAIL() << "taken";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "in: line 1, column 1: an integer from " +
                                                 std::to_string(c.min) + " to " +
                                                 std::to_string(c.max) + " should stand here");
        }
    }
}

TEST(JsonReader, AValueOfAnotherKindIsNamed) {
    // Each call asks for a value of another kind. The column is where that value begins, so the
    // leading space puts the string at column 2. "read" comes back only if nothing was thrown.
    const auto message = [](const std::string& text, auto read) {
        TJsonReader json(text, "in");
        try {
            read(json);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    EXPECT_EQ(message(" \"1\"", [](TJsonReader& j) { j.Integer(0, 1); }),
              "in: line 1, column 2: an integer should stand here");
    EXPECT_EQ(message("[]", [](TJsonReader& j) { j.BeginObject(); }),
              "in: line 1, column 1: an object should stand here");
    EXPECT_EQ(message("{}", [](TJsonReader& j) { j.BeginArray(); }),
              "in: line 1, column 1: an array should stand here");
    EXPECT_EQ(message("null", [](TJsonReader& j) { j.String(); }),
              "in: line 1, column 1: a string should stand here");
}

// A stream is not read past the byte that is wrong: what would follow is
// never asked for (here it would be endless).
TEST(JsonReader, StopsAtTheFirstWrongByteOfAStream) {
    // The first fill hands over the whole text at once, up to n bytes. A second call records a
    // failure and ends the text, so each error must come from the bytes of the first fill alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\0", std::string(1, '\0')},
        {"[1,x", "[1,x"},
        {"string with a control character", "{\"a\":\"b\n"},
        {"number", "[-a"},
        {"word", "[nul!"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        int fills = 0;
        TJsonReader json(
            [&fills, text = text](char* into, std::size_t n) {
                if (++fills > 1) {
                    ADD_FAILURE() << "read on after the wrong byte";
                    return std::size_t{0};
                }
                const std::size_t got = std::min(n, text.size());
                std::copy_n(text.begin(), got, into);
                return got;
            },
            "in");
        EXPECT_THROW(json.Skip(), Error);
    }
}

// A string keeps the units asked for; the rest is checked all the same.
TEST(JsonReader, StringsAreCutToTheUnitsAskedFor) {
    struct Case {
        std::string text;
        std::size_t units;
        std::u16string kept;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"\"abcdef\"", 3, u"abc", true},
        {"\"abc\"", 3, u"abc", false},
        {"\"ab\\u00e9d\"", 3, u"ab\u00e9", true},
        {"\"a\xc3\xa9\xc3\xa9\"", 2, u"a\u00e9", true},
        // A pair of surrogates cut between its units, as a unit count cuts it.
        {"\"a\xf0\x9f\x98\x80\"", 2, std::u16string{u'a', char16_t{0xD83D}}, true},
        {"\"\"", 0, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool stream : {false, true}) {
            TJsonReader json =
                stream ? TJsonReader(ByteByByte(c.text), "in") : TJsonReader(c.text, "in");
            // cut starts as the opposite of the expected value, so the check proves that String
            // wrote it. End succeeding afterwards shows that the rest of the string was consumed.
            bool cut = !c.cut;
            EXPECT_EQ(json.String(c.units, &cut), c.kept);
            EXPECT_EQ(cut, c.cut);
            json.End();
        }
    }
    // Only two units are kept, yet the bad byte at column 6, after a, b, c and d, still fails the
    // read.
    TJsonReader json("\"abcd\x80\"", "in");
    try {
        json.String(2);
        FAIL() << "read";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "in: line 1, column 6: " + kNotUtf8);
    }
}

// A member's name is kept as long as a caller's names are, and no longer.
TEST(JsonReader, LongMemberNamesAreCut) {
    // A name of kMemberNameUnits + 10 units is cut to kMemberNameUnits. The value after it still
    // reads, so the excess is passed over rather than left in the input.
    const std::string name(TJsonReader::kMemberNameUnits + 10, 'n');
    const std::string text = "{\"" + name + "\":1}";
    TJsonReader json(text, "in");
    json.BeginObject();
    std::u16string read;
    ASSERT_TRUE(json.NextMember(read));
    EXPECT_EQ(read, std::u16string(TJsonReader::kMemberNameUnits, u'n'));
    EXPECT_EQ(json.Integer(0, 1), 1);
    EXPECT_FALSE(json.NextMember(read));
}

// A reader comes back to a value it passed over, to read it for real.
TEST(JsonReader, ReadsAMarkedValueAgain) {
    TJsonReader json("{\"items\":[1,2],\"count\":2}", "in");
    json.BeginObject();
    std::u16string name;
    ASSERT_TRUE(json.NextMember(name));
    EXPECT_EQ(name, u"items");
    // The mark is taken after NextMember has read "items" and before its value. Skip then passes
    // the array, and after End, Return brings the reader back so the array can be read in full.
    const TJsonReader::TMark items = json.Mark();
    json.Skip();
    ASSERT_TRUE(json.NextMember(name));
    EXPECT_EQ(json.Integer(0, 9), 2);
    EXPECT_FALSE(json.NextMember(name));
    json.End();
    json.Return(items);
    json.BeginArray();
    std::vector<std::int64_t> values;
    while (json.NextElement()) values.push_back(json.Integer(0, 9));
    EXPECT_EQ(values, (std::vector<std::int64_t>{1, 2}));

    // A stream keeps nothing behind it to come back to.
    TJsonReader stream(ByteByByte("[]"), "in");
    // Mark throws std::logic_error, not Error, so a caller that marks a stream learns that it
    // misused the reader rather than receiving an error in the text.
    EXPECT_THROW(stream.Mark(), std::logic_error);
}

}  // namespace
}  // namespace ferrolist::cli
