/*
 * A pull parser for JSON that the caller drives one value at a time. Peek names the next value's
 * type. BeginObject with NextMember and BeginArray with NextElement walk containers, and String,
 * Integer, Null and Skip consume leaves. Input is either text in memory or pieces pulled through a
 * fill callback, and every byte passes through Step, which keeps the line and column that errors
 * report. first_ holds one flag per open container, true until its first item is read. The flag
 * decides whether a comma is required and caps nesting at kMaxDepth.
 */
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

// The magnitude of an int64 at its most negative; one more stands for any
// larger one.
constexpr std::uint64_t kLargestMagnitude = std::uint64_t{1} << 63;

// unit onto a string that keeps maxUnits of them.
void Keep(std::u16string* into, std::size_t maxUnits, bool* cut, char16_t unit) {
    // A null target discards the unit, as Skip does. Once the string holds maxUnits units, further
    // units are dropped and cut, when given, is set.
    if (into == nullptr) return;
    if (into->size() < maxUnits) {
        into->push_back(unit);
    } else if (cut != nullptr) {
        *cut = true;
    }
}

void KeepCodePoint(std::u16string* into, std::size_t maxUnits, bool* cut, char32_t cp) {
    constexpr char32_t kFirstSupplementary = 0x10000;
    constexpr unsigned kBitsPerHalf = 10;
    if (cp < kFirstSupplementary) {
        Keep(into, maxUnits, cut, static_cast<char16_t>(cp));
        return;
    }
    // Code points from U+10000 up become a surrogate pair. For U+1F600, subtracting 0x10000 gives
    // 0xF600; its top ten bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00.
    cp -= kFirstSupplementary;
    Keep(into, maxUnits, cut, static_cast<char16_t>(0xD800 + (cp >> kBitsPerHalf)));
    Keep(into, maxUnits, cut, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

}  // namespace

TJsonReader::TJsonReader(std::string_view text, std::string source)
    : source_(std::move(source)), data_(text.data()), size_(text.size()) {
    // Depth is capped at kMaxDepth, so reserving that much keeps pushes to first_ from
    // reallocating.
    first_.reserve(kMaxDepth);
}

// piece_ holds kPieceBytes. Text arrives only when More finds the current window used up and calls
// FillPiece.
TJsonReader::TJsonReader(TFill fill, std::string source)
    : source_(std::move(source)), fill_(std::move(fill)), piece_(kPieceBytes) {
    first_.reserve(kMaxDepth);
}

void TJsonReader::Fail(const msg::TMessage& what, TPlace at) const {
    throw Error(msg::JsonError(source_, at.line, at.column, what));
}

bool TJsonReader::FillPiece() {
    if (!fill_ || ended_) return false;
    // fill gets the buffer and its size and returns how many bytes it wrote. Zero means the stream
    // has ended, which ended_ latches so that fill is not called again.
    const std::size_t got = fill_(piece_.data(), piece_.size());
    if (got > piece_.size()) throw std::logic_error("TJsonReader: a fill past its buffer");
    ended_ = got == 0;
    data_ = piece_.data();
    size_ = got;
    at_ = 0;
    return !ended_;
}

// True while bytes remain in the current window; otherwise tries to pull the next piece. For text
// in memory, the window is the whole text and no piece follows.
bool TJsonReader::More() { return at_ < size_ || FillPiece(); }

void TJsonReader::Need() {
    if (!More()) Fail(msg::kJsonEnded, place_);
}

// Advances one byte and keeps the place. A newline starts the next line at column 1, and UTF-8
// continuation bytes add no column, so "é" (C3 A9) counts as one column. Callers must have checked
// More first.
void TJsonReader::Step() {
    const std::uint8_t b = Byte(data_[at_++]);
    if (b == '\n') {
        ++place_.line;
        place_.column = 1;
    } else if (!ContinuesCharacter(b)) {
        ++place_.column;
    }
}

void TJsonReader::SkipSpace() {
    while (More() && IsSpace(Next())) Step();
}

// Also records where the value begins, so errors about it point at its first character. Only the
// first byte is examined, so "tru" still peeks as Bool and fails later in ReadLiteral.
TJsonReader::TType TJsonReader::Peek() {
    SkipSpace();
    valueStart_ = place_;
    if (!More()) Fail(msg::kJsonEnded);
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

// The depth check comes before Step, so a too-deep error points at the bracket itself. The pushed
// flag records that nothing has been read inside yet.
void TJsonReader::Open(TType type, const char* what) {
    Expect(type, what);
    if (first_.size() == kMaxDepth) Fail(msg::JsonTooDeep(kMaxDepth));
    Step();
    first_.push_back(true);
}

void TJsonReader::BeginObject() { Open(TType::Object, msg::kJsonAnObject); }
void TJsonReader::BeginArray() { Open(TType::Array, msg::kJsonAnArray); }

// Returns false after consuming the closing brace and popping the object. Otherwise it leaves the
// reader just past the colon, at the member's value. Names longer than kMemberNameUnits are cut
// without notice.
bool TJsonReader::NextMember(std::u16string& name) {
    if (first_.empty()) throw std::logic_error("NextMember: no object is open");
    SkipSpace();
    Need();
    if (Next() == '}') {
        Step();
        first_.pop_back();
        return false;
    }
    // A comma is required between members. A trailing comma before '}' then fails at the
    // member-name check, because only a quote may start a name.
    if (!first_.back()) {
        if (Next() != ',') Fail(msg::kJsonCommaOrBrace, place_);
        Step();
        SkipSpace();
        Need();
    }
    first_.back() = false;
    if (Next() != '"') Fail(msg::kJsonMemberName, place_);
    valueStart_ = place_;
    name.clear();
    ReadString(&name, kMemberNameUnits, nullptr);
    SkipSpace();
    Need();
    if (Next() != ':') Fail(msg::kJsonColon, place_);
    Step();
    return true;
}

// Works like NextMember without a name. True leaves the reader at the element's value, which the
// caller must consume before calling again. After a trailing comma, as in [1,], the next Peek
// finds no value.
bool TJsonReader::NextElement() {
    if (first_.empty()) throw std::logic_error("NextElement: no array is open");
    SkipSpace();
    Need();
    if (Next() == ']') {
        Step();
        first_.pop_back();
        return false;
    }
    if (!first_.back()) {
        if (Next() != ',') Fail(msg::kJsonCommaOrBracket, place_);
        Step();
    }
    first_.back() = false;
    return true;
}

// cut is reset first, so it reports only this string's truncation. The whole string is consumed
// even when it is cut.
std::u16string TJsonReader::String(std::size_t maxUnits, bool* cut) {
    Expect(TType::String, msg::kJsonAString);
    std::u16string text;
    if (cut != nullptr) *cut = false;
    ReadString(&text, maxUnits, cut);
    return text;
}

// From the opening quote past the closing one; into, when given, takes the
// units, up to maxUnits of them.
void TJsonReader::ReadString(std::u16string* into, std::size_t maxUnits, bool* cut) {
    Step();
    for (;;) {
        Need();
        const std::uint8_t c = Byte(Next());
        if (c == '"') {
            Step();
            return;
        }
        if (c == '\\') {
            ReadEscape(into, maxUnits, cut);
        } else if (c < 0x20) {
            Fail(msg::kJsonControl, place_);
        } else if (c < 0x80) {
            // A run of plain ASCII of this piece at once: most strings are
            // nothing else. It holds no line end and one column a byte.
            const std::size_t start = at_;
            while (at_ < size_ && IsPlainAscii(Byte(data_[at_]))) ++at_;
            // The fast run stops at a quote, backslash, control byte, non-ASCII byte or the end of
            // the piece, and the loop resumes at Need, which may fill the next piece. Only the
            // room left under maxUnits is appended: with 64 allowed, 60 held and a run of 10, 4
            // are kept and cut is set.
            place_.column += at_ - start;
            if (into == nullptr) continue;
            const std::size_t room = maxUnits - std::min(maxUnits, into->size());
            const std::size_t kept = std::min(room, at_ - start);
            into->append(data_ + start, data_ + start + kept);
            if (kept < at_ - start && cut != nullptr) *cut = true;
        } else {
            ReadUtf8(into, maxUnits, cut);
        }
    }
}

void TJsonReader::ReadEscape(std::u16string* into, std::size_t maxUnits, bool* cut) {
    const TPlace start = place_;
    Step();
    Need();
    const char e = Next();
    Step();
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
                Need();
                const int digit = HexValue(Next());
                if (digit < 0) Fail(msg::kJsonEscape, start);
                unit = static_cast<char16_t>(unit * 16 + digit);
                Step();
            }
            break;
        default:
            Fail(msg::kJsonEscape, start);
    }
    Keep(into, maxUnits, cut, unit);
}

// One character of two to four bytes, as UTF-8 allows them: no overlong
// form, no surrogate, nothing past U+10FFFF.
void TJsonReader::ReadUtf8(std::u16string* into, std::size_t maxUnits, bool* cut) {
    const TPlace start = place_;
    const std::uint8_t lead = Byte(Next());
    std::size_t more = 0;
    char32_t cp = 0;
    // low and high narrow the second byte's range for leads that would otherwise allow overlong
    // forms (E0, F0), surrogates (ED) or values past U+10FFFF (F4). Later bytes take the full 80
    // to BF range. For example, E2 82 AC accumulates 2, then 0x82, then 0x20AC. C0, C1, F5 to FF
    // and stray continuation bytes fail as leads.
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
    Step();
    for (std::size_t k = 0; k < more; ++k) {
        if (!More()) Fail(msg::kJsonNotUtf8, start);
        const std::uint8_t b = Byte(Next());
        if (b < low || b > high) Fail(msg::kJsonNotUtf8, start);
        low = 0x80;
        high = 0xBF;
        cp = cp << 6 | (b & 0x3F);
        Step();
    }
    KeepCodePoint(into, maxUnits, cut, cp);
}

void TJsonReader::ReadDigits(std::uint64_t* magnitude) {
    if (!More() || !IsDigit(Next())) Fail(msg::kJsonNumber);
    while (More() && IsDigit(Next())) {
        // Digits accumulate only up to the int64 magnitude. A number that would pass 2^63 is
        // pinned at 2^63 + 1, and later digits are read but ignored, so Integer can tell it is out
        // of range without overflowing.
        if (magnitude != nullptr && *magnitude <= kLargestMagnitude) {
            const auto digit = static_cast<std::uint64_t>(Next() - '0');
            *magnitude = *magnitude > (kLargestMagnitude - digit) / 10 ? kLargestMagnitude + 1
                                                                       : *magnitude * 10 + digit;
        }
        Step();
    }
}

bool TJsonReader::ReadNumber(bool* negative, std::uint64_t* magnitude) {
    bool integer = true;
    const bool minus = Next() == '-';
    if (negative != nullptr) *negative = minus;
    if (minus) Step();
    // A leading zero ends the integer part, so in "012" the 1 is left unread for the next step to
    // meet. Fraction and exponent digits are checked for form but not valued.
    if (More() && Next() == '0') {
        Step();  // no more digits may follow a leading zero
    } else {
        ReadDigits(magnitude);
    }
    if (More() && Next() == '.') {
        integer = false;
        Step();
        ReadDigits(nullptr);
    }
    if (More() && (Next() == 'e' || Next() == 'E')) {
        integer = false;
        Step();
        if (More() && (Next() == '+' || Next() == '-')) Step();
        ReadDigits(nullptr);
    }
    return integer;
}

std::int64_t TJsonReader::Integer(std::int64_t min, std::int64_t max) {
    if (Peek() != TType::Number) Fail(msg::JsonExpected(msg::kJsonAnInteger));
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ReadNumber(&negative, &magnitude)) Fail(msg::JsonIntegerRange(min, max));
    // Negative numbers may reach 2^63, positive ones only 2^63 - 1. So "-9223372036854775808"
    // gives the int64 minimum, while "9223372036854775808" fails the range check. Any fraction or
    // exponent, even in 1.0, fails as not an integer.
    const bool fits = negative ? magnitude <= kLargestMagnitude : magnitude < kLargestMagnitude;
    std::int64_t value = 0;
    if (fits && negative) {
        value = magnitude == kLargestMagnitude ? std::numeric_limits<std::int64_t>::min()
                                               : -static_cast<std::int64_t>(magnitude);
    } else if (fits) {
        value = static_cast<std::int64_t>(magnitude);
    }
    if (!fits || value < min || value > max) Fail(msg::JsonIntegerRange(min, max));
    return value;
}

void TJsonReader::ReadLiteral(std::string_view word) {
    for (const char c : word) {
        // Peek saw only the first letter, so each letter of the word is checked here. "nul" or
        // "fals" fails with no value.
        if (!More() || Next() != c) Fail(msg::kJsonNoValue);
        Step();
    }
}

bool TJsonReader::Null() {
    if (Peek() != TType::Null) return false;
    ReadLiteral("null");
    return true;
}

// Each open array or object is a call deeper, at most kMaxDepth.
void TJsonReader::Skip() {
    // Consumes one value of any type without keeping it. Strings are read with no target, and
    // numbers with no magnitude.
    switch (Peek()) {
        case TType::Null:
            ReadLiteral("null");
            return;
        case TType::Bool:
            ReadLiteral(Next() == 't' ? "true" : "false");
            return;
        case TType::Number:
            ReadNumber(nullptr, nullptr);
            return;
        case TType::String:
            ReadString(nullptr, 0, nullptr);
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

// The mark also copies first_, so Return restores the container nesting along with the position.
// Marks work only on text in memory, because each filled piece overwrites the buffer.
TJsonReader::TMark TJsonReader::Mark() const {
    if (fill_) throw std::logic_error("TJsonReader::Mark: a stream is read only once");
    return {at_, place_, first_};
}

void TJsonReader::Return(const TMark& mark) {
    if (fill_) throw std::logic_error("TJsonReader::Return: a stream is read only once");
    at_ = mark.at;
    place_ = mark.place;
    first_ = mark.first;
}

// Only whitespace may follow the top value. Call this after reading it to reject trailing text.
void TJsonReader::End() {
    SkipSpace();
    if (More()) Fail(msg::kJsonAfterValue, place_);
}

}  // namespace ferrolist::cli
