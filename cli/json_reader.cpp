#include "json_reader.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace ferrolist::cli {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// A byte that stands for itself in a string.
bool IsPlainAscii(std::uint8_t b) { return b >= 0x20 && b < 0x80 && b != '"' && b != '\\'; }

// Bytes of UTF-8 that continue a character start no column.
bool ContinuesCharacter(std::uint8_t b) { return (b & 0xC0) == 0x80; }

struct TLineAndColumn {
    std::size_t line = 1, column = 1;
};
TLineAndColumn PlaceOf(std::string_view text, std::size_t at) {
    TLineAndColumn place;
    for (std::size_t k = 0; k < at; ++k) {
        if (text[k] == '\n') {
            ++place.line;
            place.column = 1;
        } else if (!ContinuesCharacter(Byte(text[k]))) {
            ++place.column;
        }
    }
    return place;
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
    constexpr char32_t kFirstSupplementary = 0x10000;
    constexpr unsigned kBitsPerHalf = 10;
    if (cp < kFirstSupplementary) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= kFirstSupplementary;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> kBitsPerHalf)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

}  // namespace

TJsonReader::TJsonReader(std::string_view text, std::string source)
    : text_(text), source_(std::move(source)) {
    first_.reserve(kMaxDepth);
}

void TJsonReader::Fail(const msg::TMessage& what, std::size_t at) const {
    const TLineAndColumn place = PlaceOf(text_, std::min(at, text_.size()));
    throw Error(msg::JsonError(source_, place.line, place.column, what));
}

void TJsonReader::SkipSpace() {
    while (!AtEnd() && IsSpace(Next())) ++at_;
}

TJsonReader::TType TJsonReader::Peek() {
    SkipSpace();
    valueStart_ = at_;
    if (AtEnd()) Fail(msg::kJsonEnded);
    switch (Next()) {
        case '{':
            return TType::Object;
        case '[':
            return TType::Array;
        case '"':
            return TType::String;
        case 't':
        case 'f':
            return TType::Bool;
        case 'n':
            return TType::Null;
        default:
            break;
    }
    if (Next() == '-' || IsDigit(Next())) return TType::Number;
    Fail(msg::kJsonNoValue);
}

void TJsonReader::Expect(TType type, const char* what) {
    if (Peek() != type) Fail(msg::JsonExpected(what));
}

void TJsonReader::Open(TType type, const char* what) {
    Expect(type, what);
    if (first_.size() == kMaxDepth) Fail(msg::JsonTooDeep(kMaxDepth));
    ++at_;
    first_.push_back(true);
}

void TJsonReader::BeginObject() { Open(TType::Object, msg::kJsonAnObject); }
void TJsonReader::BeginArray() { Open(TType::Array, msg::kJsonAnArray); }

bool TJsonReader::NextMember(std::u16string& name) {
    if (first_.empty()) throw std::logic_error("NextMember: no object is open");
    SkipSpace();
    if (AtEnd()) Fail(msg::kJsonEnded, at_);
    if (Next() == '}') {
        ++at_;
        first_.pop_back();
        return false;
    }
    if (!first_.back()) {
        if (Next() != ',') Fail(msg::kJsonCommaOrBrace, at_);
        ++at_;
        SkipSpace();
        if (AtEnd()) Fail(msg::kJsonEnded, at_);
    }
    first_.back() = false;
    if (Next() != '"') Fail(msg::kJsonMemberName, at_);
    valueStart_ = at_;
    name.clear();
    ReadString(&name);
    SkipSpace();
    if (AtEnd()) Fail(msg::kJsonEnded, at_);
    if (Next() != ':') Fail(msg::kJsonColon, at_);
    ++at_;
    return true;
}

bool TJsonReader::NextElement() {
    if (first_.empty()) throw std::logic_error("NextElement: no array is open");
    SkipSpace();
    if (AtEnd()) Fail(msg::kJsonEnded, at_);
    if (Next() == ']') {
        ++at_;
        first_.pop_back();
        return false;
    }
    if (!first_.back()) {
        if (Next() != ',') Fail(msg::kJsonCommaOrBracket, at_);
        ++at_;
    }
    first_.back() = false;
    return true;
}

std::u16string TJsonReader::String() {
    Expect(TType::String, msg::kJsonAString);
    std::u16string text;
    ReadString(&text);
    return text;
}

// From the opening quote past the closing one; into, when given, takes the
// units.
void TJsonReader::ReadString(std::u16string* into) {
    ++at_;
    for (;;) {
        if (AtEnd()) Fail(msg::kJsonEnded, at_);
        const std::uint8_t c = Byte(Next());
        if (c == '"') {
            ++at_;
            return;
        }
        if (c == '\\') {
            ReadEscape(into);
        } else if (c < 0x20) {
            Fail(msg::kJsonControl, at_);
        } else if (c < 0x80) {
            // A run of plain ASCII at once: most strings are nothing else.
            const std::size_t start = at_;
            while (!AtEnd() && IsPlainAscii(Byte(Next()))) ++at_;
            if (into != nullptr) into->append(text_.begin() + start, text_.begin() + at_);
        } else {
            ReadUtf8(into);
        }
    }
}

void TJsonReader::ReadEscape(std::u16string* into) {
    const std::size_t start = at_;
    ++at_;
    if (AtEnd()) Fail(msg::kJsonEnded, at_);
    const char e = Next();
    ++at_;
    char16_t unit = 0;
    switch (e) {
        case '"':
        case '\\':
        case '/':
            unit = static_cast<char16_t>(e);
            break;
        case 'b':
            unit = u'\b';
            break;
        case 'f':
            unit = u'\f';
            break;
        case 'n':
            unit = u'\n';
            break;
        case 'r':
            unit = u'\r';
            break;
        case 't':
            unit = u'\t';
            break;
        case 'u':
            for (int k = 0; k < 4; ++k) {
                if (AtEnd()) Fail(msg::kJsonEnded, at_);
                const int digit = HexValue(Next());
                if (digit < 0) Fail(msg::kJsonEscape, start);
                unit = static_cast<char16_t>(unit * 16 + digit);
                ++at_;
            }
            break;
        default:
            Fail(msg::kJsonEscape, start);
    }
    if (into != nullptr) into->push_back(unit);
}

// One character of two to four bytes, as UTF-8 allows them: no overlong
// form, no surrogate, nothing past U+10FFFF.
void TJsonReader::ReadUtf8(std::u16string* into) {
    const std::size_t start = at_;
    const std::uint8_t lead = Byte(Next());
    std::size_t more = 0;
    char32_t cp = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        Fail(msg::kJsonNotUtf8, start);
    }
    ++at_;
    for (std::size_t k = 0; k < more; ++k) {
        if (AtEnd()) Fail(msg::kJsonNotUtf8, start);
        const std::uint8_t b = Byte(Next());
        if (b < low || b > high) Fail(msg::kJsonNotUtf8, start);
        low = 0x80;
        high = 0xBF;
        cp = cp << 6 | (b & 0x3F);
        ++at_;
    }
    if (into != nullptr) AppendCodePoint(*into, cp);
}

bool TJsonReader::ReadNumber() {
    const auto digits = [this] {
        if (AtEnd() || !IsDigit(Next())) Fail(msg::kJsonNumber);
        while (!AtEnd() && IsDigit(Next())) ++at_;
    };
    bool integer = true;
    if (Next() == '-') ++at_;
    if (!AtEnd() && Next() == '0') {
        ++at_;  // no more digits may follow a leading zero
    } else {
        digits();
    }
    if (!AtEnd() && Next() == '.') {
        integer = false;
        ++at_;
        digits();
    }
    if (!AtEnd() && (Next() == 'e' || Next() == 'E')) {
        integer = false;
        ++at_;
        if (!AtEnd() && (Next() == '+' || Next() == '-')) ++at_;
        digits();
    }
    return integer;
}

std::int64_t TJsonReader::Integer(std::int64_t min, std::int64_t max) {
    if (Peek() != TType::Number) Fail(msg::JsonExpected(msg::kJsonAnInteger));
    const std::size_t start = at_;
    if (!ReadNumber()) Fail(msg::JsonIntegerRange(min, max));
    const bool negative = text_[start] == '-';
    // The magnitude up to 2^63, the largest of an int64 (negative); one
    // beyond that stands for any larger one.
    constexpr std::uint64_t kLargest = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    for (std::size_t k = start + (negative ? 1 : 0); k < at_; ++k) {
        const auto digit = static_cast<std::uint64_t>(text_[k] - '0');
        if (magnitude > (kLargest - digit) / 10) {
            magnitude = kLargest + 1;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    const bool fits = negative ? magnitude <= kLargest : magnitude < kLargest;
    std::int64_t value = 0;
    if (fits && negative) {
        value = magnitude == kLargest ? std::numeric_limits<std::int64_t>::min()
                                      : -static_cast<std::int64_t>(magnitude);
    } else if (fits) {
        value = static_cast<std::int64_t>(magnitude);
    }
    if (!fits || value < min || value > max) Fail(msg::JsonIntegerRange(min, max));
    return value;
}

void TJsonReader::ReadLiteral(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) Fail(msg::kJsonNoValue);
    at_ += word.size();
}

bool TJsonReader::Null() {
    if (Peek() != TType::Null) return false;
    ReadLiteral("null");
    return true;
}

// Each open array or object is a call deeper, at most kMaxDepth.
void TJsonReader::Skip() {
    switch (Peek()) {
        case TType::Null:
            ReadLiteral("null");
            return;
        case TType::Bool:
            ReadLiteral(Next() == 't' ? "true" : "false");
            return;
        case TType::Number:
            ReadNumber();
            return;
        case TType::String:
            ReadString(nullptr);
            return;
        case TType::Array:
            BeginArray();
            while (NextElement()) Skip();
            return;
        case TType::Object: {
            BeginObject();
            std::u16string name;
            while (NextMember(name)) Skip();
            return;
        }
    }
}

TJsonReader::TMark TJsonReader::Mark() const { return {at_, first_}; }

void TJsonReader::Return(const TMark& mark) {
    at_ = mark.at;
    first_ = mark.first;
}

void TJsonReader::End() {
    SkipSpace();
    if (!AtEnd()) Fail(msg::kJsonAfterValue, at_);
}

}  // namespace ferrolist::cli
