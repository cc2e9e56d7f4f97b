// A strict reader of one JSON text (RFC 8259), one value at a time: the
// caller asks for what it expects next and the reader checks every byte on
// the way, also of the values the caller skips. The text is read as it
// arrives, in pieces of at most kPieceBytes, from memory or from a file or a
// stream, and reading stops at the first byte that is wrong: what is not
// JSON, or not what the caller asked for, is an Error that names the place
// (see msg::JsonError). Its memory is one piece, one flag per open array or
// object (at most kMaxDepth of them) and the strings the caller takes, each
// cut to the units the caller asks for; each byte is looked at a bounded
// number of times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"

namespace ferrolist::cli {

class TJsonReader {
  public:
    static constexpr std::size_t kMaxDepth = 64;
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 16;
    // Member names are kept up to this many units: no name a caller knows
    // is as long, so a longer one, cut, still matches none.
    static constexpr std::size_t kMemberNameUnits = 64;
    // Every unit of a string.
    static constexpr std::size_t kWholeString = static_cast<std::size_t>(-1);
    enum class TType { Null, Bool, Number, String, Array, Object };

    // Where a byte stands: lines counted from 1, columns from 1 by
    // character (the bytes that continue a UTF-8 character take none).
    struct TPlace {
        std::uint64_t line = 1, column = 1;
        bool operator==(const TPlace&) const = default;
    };

    // Copies up to n bytes to the buffer and returns how many; 0 only at the
    // end of the text. May throw Error.
    using TFill = std::function<std::size_t(char*, std::size_t)>;

    // source names the text in messages (a full path, or standard input).
    // Over text held in memory, which must outlive the reader:
    TJsonReader(std::string_view text, std::string source);
    // Over the bytes fill gives, piece by piece:
    TJsonReader(TFill fill, std::string source);

    // The type of the value that begins next (white space is passed over).
    TType Peek();

    // An object begins: then NextMember until it gives false.
    void BeginObject();
    // The name of the object's next member (its first kMemberNameUnits units),
    // whose value follows; false at the end of the object.
    bool NextMember(std::u16string& name);
    // An array begins: then NextElement until it gives false.
    void BeginArray();
    // Whether the array has another element, which follows.
    bool NextElement();

    // The value, which must be of the kind asked for. Strings come as UTF-16:
    // an escaped surrogate without its partner stays what it is. A string
    // keeps its first maxUnits units; cut, when given, tells whether it had
    // more. The units past them are checked all the same.
    std::u16string String(std::size_t maxUnits = kWholeString, bool* cut = nullptr);
    std::int64_t Integer(std::int64_t min, std::int64_t max);
    // A null, when one is next; false, and nothing read, otherwise.
    bool Null();
    // Passes over the next value, whatever it is.
    void Skip();
    // The text must end here, but for white space.
    void End();

    // Where the reader stands in a text held in memory, to read from there
    // again: a caller that must know one member before it can read another
    // marks that one's value, skips it and comes back. A reader over a
    // stream keeps no bytes behind it and cannot (std::logic_error).
    struct TMark {
        std::size_t at = 0;
        TPlace place;
        std::vector<bool> first;
    };
    TMark Mark() const;
    void Return(const TMark& mark);

    // Where the value read last (or peeked at) begins.
    TPlace ValueStart() const { return valueStart_; }
    // Where the next byte stands.
    TPlace Here() const { return place_; }
    [[noreturn]] void Fail(const msg::TMessage& what, TPlace at) const;
    // At the value read last.
    [[noreturn]] void Fail(const msg::TMessage& what) const { Fail(what, valueStart_); }

  private:
    // Whether a byte follows; reads the next piece when this one is done.
    bool More();
    bool FillPiece();
    char Next() const { return data_[at_]; }
    // Moves past the next byte, counting lines and columns.
    void Step();
    void SkipSpace();
    // More() or fail: the text ended.
    void Need();
    void Open(TType type, const char* what);
    void Expect(TType type, const char* what);
    void ReadLiteral(std::string_view word);
    void ReadString(std::u16string* into, std::size_t maxUnits, bool* cut);
    void ReadEscape(std::u16string* into, std::size_t maxUnits, bool* cut);
    void ReadUtf8(std::u16string* into, std::size_t maxUnits, bool* cut);
    // Passes over a number, checking its form; returns whether it is an
    // integer (no fraction, no exponent). magnitude, when given, takes the
    // value of its integer digits, up to kLargestMagnitude + 1.
    bool ReadNumber(bool* negative, std::uint64_t* magnitude);
    // Passes over one or more digits; magnitude as in ReadNumber.
    void ReadDigits(std::uint64_t* magnitude);

    std::string source_;
    TFill fill_;                  // empty over text held in memory
    std::vector<char> piece_;     // the bytes of a stream, one piece at a time
    const char* data_ = nullptr;  // the text, or the piece
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    bool ended_ = false;
    TPlace place_;
    TPlace valueStart_;
    // One per open array or object: whether it has had no element yet.
    std::vector<bool> first_;
};

}  // namespace ferrolist::cli
