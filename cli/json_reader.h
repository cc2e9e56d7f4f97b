// A strict reader of one JSON text (RFC 8259) held in memory, one value at a
// time: the caller asks for what it expects next and the reader checks every
// byte on the way, also of the values the caller skips. What is not JSON, or
// not what the caller asked for, is an Error that names the place (see
// msg::JsonError). Its memory is the text and one flag per open array or
// object, of which there may be at most kMaxDepth; each byte is looked at a
// bounded number of times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"

namespace ferrolist::cli {

class TJsonReader {
  public:
    static constexpr std::size_t kMaxDepth = 64;
    enum class TType { Null, Bool, Number, String, Array, Object };

    // source names the text in messages (a full path, or standard input).
    TJsonReader(std::string_view text, std::string source);

    // The type of the value that begins next (white space is passed over).
    TType Peek();

    // An object begins: then NextMember until it gives false.
    void BeginObject();
    // The name of the object's next member, whose value follows; false at
    // the end of the object.
    bool NextMember(std::u16string& name);
    // An array begins: then NextElement until it gives false.
    void BeginArray();
    // Whether the array has another element, which follows.
    bool NextElement();

    // The value, which must be of the kind asked for. Strings come as UTF-16:
    // an escaped surrogate without its partner stays what it is.
    std::u16string String();
    std::int64_t Integer(std::int64_t min, std::int64_t max);
    // A null, when one is next; false, and nothing read, otherwise.
    bool Null();
    // Passes over the next value, whatever it is.
    void Skip();
    // The text must end here, but for white space.
    void End();

    // Where the reader stands, to read from there again: a caller that must
    // know one member before it can read another marks that one's value,
    // skips it and comes back.
    struct TMark {
        std::size_t at = 0;
        std::vector<bool> first;
    };
    TMark Mark() const;
    void Return(const TMark& mark);

    // The byte at which the value read last (or peeked at) begins.
    std::size_t ValueStart() const { return valueStart_; }
    [[noreturn]] void Fail(const msg::TMessage& what, std::size_t at) const;
    // At the value read last.
    [[noreturn]] void Fail(const msg::TMessage& what) const { Fail(what, valueStart_); }

  private:
    void SkipSpace();
    bool AtEnd() const { return at_ >= text_.size(); }
    char Next() const { return text_[at_]; }
    void Open(TType type, const char* what);
    void Expect(TType type, const char* what);
    void ReadLiteral(std::string_view word);
    void ReadString(std::u16string* into);
    void ReadEscape(std::u16string* into);
    void ReadUtf8(std::u16string* into);
    // Passes over a number, checking its form; returns whether it is an
    // integer (no fraction, no exponent).
    bool ReadNumber();

    std::string_view text_;
    std::string source_;
    std::size_t at_ = 0;
    std::size_t valueStart_ = 0;
    // One per open array or object: whether it has had no element yet.
    std::vector<bool> first_;
};

}  // namespace ferrolist::cli
