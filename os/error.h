// The one exception type of the format core. Its message is the text the
// window shows in its error box and the command line prints on stderr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Marks a message template for the window's translation tool (lupdate takes
// it for QT_TRANSLATE_NOOP); the text stays what it is.
#define FERROLIST_MESSAGE(context, text) text

namespace ferrolist {

namespace msg {

// A message: an English template with the places %1 to %9, and what fills
// them, each a plain text (a path, a number, the system's text) or a message
// of its own. Its English text is what the command line prints; the window
// translates each template before it fills it in.
class TMessage {
  public:
    // A template, given as the literal it is (a message of the core's own).
    TMessage(const char* templateText, std::vector<TMessage> args = {})
        : template_(templateText), args_(std::move(args)) {}
    // A plain text, never translated.
    TMessage(std::string plainText) : plain_(std::move(plainText)) {}

    bool IsPlain() const { return template_ == nullptr; }
    const char* Template() const { return template_; }
    const std::vector<TMessage>& Args() const { return args_; }

    // The text with each template passed through translate first; a place
    // without an argument stays as it stands.
    using TTranslate = std::function<std::string(const char* templateText)>;
    std::string Text(const TTranslate& translate) const;
    std::string Text() const;  // English
    operator std::string() const { return Text(); }

  private:
    const char* template_ = nullptr;
    std::string plain_;
    std::vector<TMessage> args_;
};

// Of two forms of a counted text, the one that English takes for count: one
// for exactly one thing, many for any other number. The command line's
// counted texts and the messages' counted templates all choose by it.
constexpr const char* PluralForm(std::uint64_t count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

// The context the templates take in the window's translations.
inline constexpr const char* kContext = "ferrolist::msg";

}  // namespace msg

class Error : public std::runtime_error {
  public:
    explicit Error(msg::TMessage message)
        : std::runtime_error(message.Text()),
          message_(std::make_shared<const msg::TMessage>(std::move(message))) {}

    const msg::TMessage& Message() const { return *message_; }

  private:
    std::shared_ptr<const msg::TMessage> message_;  // shared: an exception copies without throwing
};

// Message texts shared by the readers, the writer and the window.
namespace msg {
inline constexpr const char* kRangeCheck = FERROLIST_MESSAGE("ferrolist::msg", "Range check error");
inline constexpr const char* kOutOfMemory = FERROLIST_MESSAGE("ferrolist::msg", "Out of memory");
inline constexpr const char* kInsertItem =
    FERROLIST_MESSAGE("ferrolist::msg", "Unable to insert an item");

// The names the messages give the standard streams (the window reads and
// writes files only).
inline constexpr const char* kStandardInput = "standard input";
inline constexpr const char* kStandardOutput = "standard output";
inline constexpr const char* kStandardError = "standard error";
// Reasons that stand where the system's text would.
inline constexpr const char* kNotRegularFile =
    FERROLIST_MESSAGE("ferrolist::msg", "It is not a regular file");
inline constexpr const char* kNotWritableKind = FERROLIST_MESSAGE(
    "ferrolist::msg", "It is neither a regular file nor a FIFO nor a character device");
inline constexpr const char* kNoReader =
    FERROLIST_MESSAGE("ferrolist::msg", "No program is reading from it");
// Windows has no text of its own for a folder named as a file.
inline constexpr const char* kIsAFolder = FERROLIST_MESSAGE("ferrolist::msg", "It is a folder");
// A stream longer than a reader may take in.
// A save that went through without the backup asked for.
TMessage NoBackupKept(const std::string& backupPath);
TMessage StreamTooLong(std::size_t maxBytes);
// A DAT header that counts more channels than a table may hold: "Out of
// memory", then the file, its count, the table's limit and how many records
// of recordBytes the file's bytes could hold at all. An empty fullPath leaves
// the file's name out, a negative fileBytes the last part.
TMessage CountBeyondTable(const std::string& fullPath, std::int64_t count, std::int64_t maxEntries,
                          std::int64_t fileBytes, std::int64_t headerBytes,
                          std::int64_t recordBytes);

// "Unable to insert an item: a tree holds at most <max> nodes"
TMessage TooManyNodes(std::size_t maxNodes);
// "The channel "<name>" (<frequency> kHz) cannot be added: this TREE file's
// references give frequencies in steps of 500 kHz"
TMessage NoShortReference(std::u16string_view name, std::int32_t freq);
// "The channel "<name>" (number <entry + 1>) cannot be added: its reference in
// this TREE file finds "<found name>" (number <found + 1>), which comes first..."
TMessage AddFindsOtherChannel(std::u16string_view name, std::int64_t entry,
                              std::u16string_view foundName, std::int64_t found);
// "Reading stopped after <max> channel references: the TREE file asks for more"
TMessage TooManyReferences(std::int64_t maxReads);

// A reason given as a plain text that is one of the reasons above becomes
// that reason; any other text (the system's) stays as it is.
// "Cannot open file "<full path>". <reason>"
TMessage CannotOpen(const std::string& fullPath, const TMessage& reason);
// "Cannot create file "<full path>". <reason>"
TMessage CannotCreate(const std::string& fullPath, const TMessage& reason);
// "Cannot read file "<full path>". <reason>"
TMessage CannotRead(const std::string& fullPath, const TMessage& reason);
// "Cannot write file "<full path>". <reason>"
TMessage CannotWrite(const std::string& fullPath, const TMessage& reason);
// "Cannot write standard output. <system text>": output that is not a
// file's, such as a command's report (the command line's own, in English).
std::string CannotWriteStandardOutput(const std::string& systemText);
// "Cannot write standard error. <system text>": a message that did not get
// through.
std::string CannotWriteStandardError(const std::string& systemText);
// "the new TREE file would hold only <written> of the <held> references that
// "<source>" holds (layout code <code>); nothing written: --force writes it
// anyway" (the command line's own, in English).
std::string TreeLosesReferences(const std::string& source, std::uint64_t held,
                                std::uint64_t written, std::int32_t layoutCode);
// "System error <code>": the reason for an error the system has no text for,
// a plain text as the system's own would be.
std::string SystemError(unsigned long code);

// JSON that the command line cannot take, and where:
// "<source>: line <line>, column <column>: <what>", the column counted in
// characters. source is a file's full path or kStandardInput.
TMessage JsonError(const std::string& source, std::size_t line, std::size_t column,
                   const TMessage& what);
// Reasons of a JSON text that is not JSON (the <what> of JsonError).
inline constexpr const char* kJsonEnded =
    FERROLIST_MESSAGE("ferrolist::msg", "the text ends where more should follow");
inline constexpr const char* kJsonNoValue =
    FERROLIST_MESSAGE("ferrolist::msg", "no JSON value begins here");
inline constexpr const char* kJsonAfterValue =
    FERROLIST_MESSAGE("ferrolist::msg", "the text goes on after its value");
inline constexpr const char* kJsonCommaOrBracket =
    FERROLIST_MESSAGE("ferrolist::msg", "\",\" or \"]\" should follow here");
inline constexpr const char* kJsonCommaOrBrace =
    FERROLIST_MESSAGE("ferrolist::msg", "\",\" or \"}\" should follow here");
inline constexpr const char* kJsonColon =
    FERROLIST_MESSAGE("ferrolist::msg", "\":\" should follow the member's name");
inline constexpr const char* kJsonMemberName =
    FERROLIST_MESSAGE("ferrolist::msg", "a member's name in quotes should follow here");
inline constexpr const char* kJsonControl = FERROLIST_MESSAGE(
    "ferrolist::msg", "a control character inside a string, which JSON writes as an escape");
inline constexpr const char* kJsonEscape =
    FERROLIST_MESSAGE("ferrolist::msg", "an escape that JSON does not have");
inline constexpr const char* kJsonNotUtf8 =
    FERROLIST_MESSAGE("ferrolist::msg", "bytes that are not UTF-8");
inline constexpr const char* kJsonNumber =
    FERROLIST_MESSAGE("ferrolist::msg", "a number that JSON does not write so");
// "arrays and objects nested deeper than <levels> levels"
TMessage JsonTooDeep(std::size_t levels);
// What a value should be but is not ("<what> should stand here").
inline constexpr const char* kJsonAnObject = FERROLIST_MESSAGE("ferrolist::msg", "an object");
inline constexpr const char* kJsonAnArray = FERROLIST_MESSAGE("ferrolist::msg", "an array");
inline constexpr const char* kJsonAString = FERROLIST_MESSAGE("ferrolist::msg", "a string");
inline constexpr const char* kJsonAnInteger = FERROLIST_MESSAGE("ferrolist::msg", "an integer");
TMessage JsonExpected(const char* what);
// "an integer from <min> to <max> should stand here"
TMessage JsonIntegerRange(std::int64_t min, std::int64_t max);
// "<digits> hexadecimal digits should stand here"
TMessage JsonHexDigits(std::size_t digits);
// "the member "<name>" is given twice"
TMessage JsonTwice(const std::string& name);
// "the object lacks its member "<name>""
TMessage JsonMissing(const std::string& name);

// Reasons of JSON that is no tree the tree command can write.
// ""kind" is "<kind>", which is none of <kinds>"
TMessage JsonUnknownKind(const std::string& kind, const std::string& kinds);
// "a <kind> item has depth <depth>"
TMessage JsonDepth(const std::string& kind, std::int64_t depth);
inline constexpr const char* kJsonTitleFirst =
    FERROLIST_MESSAGE("ferrolist::msg", "a title may only be the first item");
inline constexpr const char* kJsonBeforeGroup =
    FERROLIST_MESSAGE("ferrolist::msg", "a channel or a reference before the first group");
inline constexpr const char* kJsonNoReference =
    FERROLIST_MESSAGE("ferrolist::msg",
                      "the item names its channel neither by \"channel\" nor by \"ref\" nor "
                      "by \"entry\"");
// "the channel table has no channel <index>: it holds <count>"
TMessage JsonNoSuchChannel(std::int64_t index, std::int64_t count);
// "the reference of channel <channel> in layout code <code> also finds
// channel <found>, which comes first: the file would link to channel <found>"
TMessage JsonFindsOtherChannel(std::int64_t channel, std::int32_t code, std::int64_t found);
// "a short reference, which a file of layout code <code> cannot hold: its
// entries hold full identities"
TMessage JsonShortInFullLayout(std::int32_t code);
// "the frequency <freq> has no frequency code, which an entry of layout code
// <code> holds"
TMessage JsonNoFrequencyCode(std::int32_t freq, std::int32_t code);

// Every template above and those the messages are built from, for checking
// that each has its translation.
const std::vector<const char*>& Templates();
}  // namespace msg

}  // namespace ferrolist
