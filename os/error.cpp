/*
 * Builds the format core's error messages as trees of TMessage: an English template whose places
 * %1 to %9 are filled by plain texts or by nested messages. Text walks a template once and puts
 * each argument's own text in its place, passing every template, nested ones included, through the
 * caller's translate function first. The builders below turn paths, numbers and UTF-16 names into
 * plain-text arguments. File messages turn a known plain reason back into its template so the
 * window can translate it. Templates lists every template for a translation check, while the last
 * few functions return fixed English strings that are never translated.
 */
#include "error.h"

#include <algorithm>
#include <array>

#include "utf16.h"

namespace ferrolist::msg {

namespace {

// In the four file templates, %1 is the full path and %2 is the reason, which is a message of its
// own.
const char* const kCannotOpen = FERROLIST_MESSAGE("ferrolist::msg", "Cannot open file \"%1\". %2");
const char* const kCannotCreate =
    FERROLIST_MESSAGE("ferrolist::msg", "Cannot create file \"%1\". %2");
const char* const kCannotRead = FERROLIST_MESSAGE("ferrolist::msg", "Cannot read file \"%1\". %2");
const char* const kCannotWrite =
    FERROLIST_MESSAGE("ferrolist::msg", "Cannot write file \"%1\". %2");
const char* const kNoBackupKept = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "warning: the file was saved, but no backup of what it held was kept as \"%1\"");
// %1 is a whole number of MiB, which StreamTooLong computes by rounding down.
const char* const kStreamTooLong = FERROLIST_MESSAGE(
    "ferrolist::msg", "It holds more than %1 MiB, the most read from a pipe or a device");
// TooManyNodes fills %1 with kInsertItem, so that part is translated as a template of its own.
const char* const kTooManyNodes =
    FERROLIST_MESSAGE("ferrolist::msg", "%1: a tree holds at most %2 nodes");
const char* const kNoShortReference =
    FERROLIST_MESSAGE("ferrolist::msg",
                      "The channel \"%1\" (%2 kHz) cannot be added: this TREE file's references "
                      "give frequencies in steps of 500 kHz");
const char* const kAddFindsOtherChannel = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "The channel \"%1\" (number %2 in the channel list) cannot be added: its reference in this "
    "TREE file finds \"%3\" (number %4), which comes first, so the tree would show that channel "
    "instead");
const char* const kTooManyReferences = FERROLIST_MESSAGE(
    "ferrolist::msg", "Reading stopped after %1 channel references: the TREE file asks for more");
// CountBeyondTable: "Out of memory" first, then the file named or not, then
// what its bytes could hold when their number is known.
const char* const kCountOfFile = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "%1: the header of \"%2\" counts %3 channels, but a channel table holds at most %4");
// Used when CountBeyondTable gets an empty path, so the text names the DAT file instead of a path.
const char* const kCountOfDatFile = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "%1: the header of the DAT file counts %2 channels, but a channel table holds at most %3");
// %1 is the whole count message, nested, and %3 is a counted kRecord or kRecords message.
const char* const kFileCouldHold =
    FERROLIST_MESSAGE("ferrolist::msg", "%1; the file's %2 bytes could hold %3 of %4 bytes");
const char* const kRecord = FERROLIST_MESSAGE("ferrolist::msg", "%1 record");
const char* const kRecords = FERROLIST_MESSAGE("ferrolist::msg", "%1 records");
const char* const kJsonError = FERROLIST_MESSAGE("ferrolist::msg", "%1: line %2, column %3: %4");
const char* const kJsonTooDeep =
    FERROLIST_MESSAGE("ferrolist::msg", "arrays and objects nested deeper than %1 levels");
const char* const kJsonExpected = FERROLIST_MESSAGE("ferrolist::msg", "%1 should stand here");
const char* const kJsonIntegerRange =
    FERROLIST_MESSAGE("ferrolist::msg", "an integer from %1 to %2 should stand here");
const char* const kJsonHexDigits =
    FERROLIST_MESSAGE("ferrolist::msg", "%1 hexadecimal digits should stand here");
const char* const kJsonTwice =
    FERROLIST_MESSAGE("ferrolist::msg", "the member \"%1\" is given twice");
const char* const kJsonMissing =
    FERROLIST_MESSAGE("ferrolist::msg", "the object lacks its member \"%1\"");
const char* const kJsonUnknownKind =
    FERROLIST_MESSAGE("ferrolist::msg", "\"kind\" is \"%1\", which is none of %2");
const char* const kJsonDepth = FERROLIST_MESSAGE("ferrolist::msg", "a %1 item has depth %2");
const char* const kJsonNoSuchChannel =
    FERROLIST_MESSAGE("ferrolist::msg", "the channel table has no channel %1: it holds %2");
// %3 stands twice, and Text fills both places from the same argument, because it indexes args_ by
// the digit alone.
const char* const kJsonFindsOtherChannel = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "the reference of channel %1 in layout code %2 also finds channel %3, which comes first: "
    "the file would link to channel %3");
const char* const kJsonShortInFullLayout = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "a short reference, which a file of layout code %1 cannot hold: its entries hold full "
    "identities");
const char* const kJsonNoFrequencyCode = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "the frequency %1 has no frequency code, which an entry of layout code %2 holds");

// The reasons that a caller may hand over as plain text.
constexpr std::array kReasons = {kNotRegularFile, kNotWritableKind, kNoReader, kIsAFolder};

// Compares the reason by its text, so a plain "It is a folder" becomes TMessage(kIsAFolder) and
// can then be translated. Any other plain text, such as the system's own, and any template message
// pass through unchanged.
TMessage ReasonOf(const TMessage& reason) {
    if (!reason.IsPlain()) return reason;
    const std::string text = reason.Text();
    const auto own =
        std::find_if(kReasons.begin(), kReasons.end(), [&](const char* r) { return text == r; });
    return own != kReasons.end() ? TMessage(*own) : reason;
}

TMessage FileMessage(const char* what, const std::string& fullPath, const TMessage& reason) {
    return TMessage(what, {fullPath, ReasonOf(reason)});
}

// A plain decimal text: -5 gives "-5". Numbers are never translated.
TMessage Number(std::int64_t value) { return std::to_string(value); }

}  // namespace

// Walks the template once. A '%' counts as a place only when a digit from 1 to 9 follows it, so
// "%10" reads as place 1 followed by '0'. A place beyond the arguments is copied as written: "%3"
// with two arguments stays "%3". Argument texts are appended and never rescanned, so a path that
// contains "%1" appears literally.
std::string TMessage::Text(const TTranslate& translate) const {
    if (IsPlain()) return plain_;
    const std::string pattern = translate(template_);
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const bool place =
            c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9';
        // Zero-based: "%1" selects args_[0].
        const std::size_t arg = place ? static_cast<std::size_t>(pattern[i + 1] - '1') : 0;
        if (place && arg < args_.size()) {
            text += args_[arg].Text(translate);
            // Skips the digit so that it is not copied as well.
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

// An identity translation, so the text is the English template filled in.
std::string TMessage::Text() const {
    return Text([](const char* templateText) { return std::string(templateText); });
}

// Example: fileBytes 1000, headerBytes 40 and recordBytes 64 give (1000 - 40) / 64 = 15, so the
// message ends "could hold 15 records of 64 bytes".
TMessage CountBeyondTable(const std::string& fullPath, std::int64_t count, std::int64_t maxEntries,
                          std::int64_t fileBytes, std::int64_t headerBytes,
                          std::int64_t recordBytes) {
    TMessage text =
        fullPath.empty()
            ? TMessage(kCountOfDatFile, {kOutOfMemory, Number(count), Number(maxEntries)})
            : TMessage(kCountOfFile, {kOutOfMemory, fullPath, Number(count), Number(maxEntries)});
    // A negative fileBytes means the size is unknown, so only the count part is returned.
    if (fileBytes < 0) return text;
    // A file no larger than its header gives 0, which PluralForm renders as "0 records".
    const std::int64_t fit = fileBytes > headerBytes ? (fileBytes - headerBytes) / recordBytes : 0;
    return TMessage(
        kFileCouldHold,
        {std::move(text), Number(fileBytes),
         TMessage(PluralForm(static_cast<std::uint64_t>(fit), kRecord, kRecords), {Number(fit)}),
         Number(recordBytes)});
}

TMessage CannotOpen(const std::string& fullPath, const TMessage& reason) {
    return FileMessage(kCannotOpen, fullPath, reason);
}
TMessage CannotCreate(const std::string& fullPath, const TMessage& reason) {
    return FileMessage(kCannotCreate, fullPath, reason);
}
TMessage TooManyNodes(std::size_t maxNodes) {
    return TMessage(kTooManyNodes, {kInsertItem, std::to_string(maxNodes)});
}
TMessage NoShortReference(std::u16string_view name, std::int32_t freq) {
    return TMessage(kNoShortReference, {Utf8Of(name), std::to_string(freq)});
}
// entry and found are zero-based, and the message shows them one-based: entry 0 reads "number 1".
TMessage AddFindsOtherChannel(std::u16string_view name, std::int64_t entry,
                              std::u16string_view foundName, std::int64_t found) {
    return TMessage(kAddFindsOtherChannel,
                    {Utf8Of(name), Number(entry + 1), Utf8Of(foundName), Number(found + 1)});
}
TMessage TooManyReferences(std::int64_t maxReads) {
    return TMessage(kTooManyReferences, {Number(maxReads)});
}
TMessage CannotRead(const std::string& fullPath, const TMessage& reason) {
    return FileMessage(kCannotRead, fullPath, reason);
}
TMessage NoBackupKept(const std::string& backupPath) {
    return TMessage(kNoBackupKept, {backupPath});
}
// The shift rounds down to whole MiB: 1.5 MiB (1572864 bytes) reads as 1.
TMessage StreamTooLong(std::size_t maxBytes) {
    constexpr int kMiBShift = 20;
    return TMessage(kStreamTooLong, {std::to_string(maxBytes >> kMiBShift)});
}
TMessage CannotWrite(const std::string& fullPath, const TMessage& reason) {
    return FileMessage(kCannotWrite, fullPath, reason);
}

// line and column go into the text as given, with no change.
TMessage JsonError(const std::string& source, std::size_t line, std::size_t column,
                   const TMessage& what) {
    return TMessage(kJsonError, {source, std::to_string(line), std::to_string(column), what});
}
TMessage JsonTooDeep(std::size_t levels) {
    return TMessage(kJsonTooDeep, {std::to_string(levels)});
}
// what is a template such as kJsonAnObject, so it is translated inside the outer message rather
// than copied as plain text.
TMessage JsonExpected(const char* what) { return TMessage(kJsonExpected, {TMessage(what)}); }
TMessage JsonIntegerRange(std::int64_t min, std::int64_t max) {
    return TMessage(kJsonIntegerRange, {Number(min), Number(max)});
}
TMessage JsonHexDigits(std::size_t digits) {
    return TMessage(kJsonHexDigits, {std::to_string(digits)});
}
TMessage JsonTwice(const std::string& name) { return TMessage(kJsonTwice, {name}); }
TMessage JsonMissing(const std::string& name) { return TMessage(kJsonMissing, {name}); }
TMessage JsonUnknownKind(const std::string& kind, const std::string& kinds) {
    return TMessage(kJsonUnknownKind, {kind, kinds});
}
TMessage JsonDepth(const std::string& kind, std::int64_t depth) {
    return TMessage(kJsonDepth, {kind, Number(depth)});
}
TMessage JsonNoSuchChannel(std::int64_t index, std::int64_t count) {
    return TMessage(kJsonNoSuchChannel, {Number(index), Number(count)});
}
TMessage JsonShortInFullLayout(std::int32_t code) {
    return TMessage(kJsonShortInFullLayout, {Number(code)});
}
TMessage JsonFindsOtherChannel(std::int64_t channel, std::int32_t code, std::int64_t found) {
    return TMessage(kJsonFindsOtherChannel, {Number(channel), Number(code), Number(found)});
}
TMessage JsonNoFrequencyCode(std::int32_t freq, std::int32_t code) {
    return TMessage(kJsonNoFrequencyCode, {Number(freq), Number(code)});
}

// Built once, on the first call. It also holds the header's templates (the reasons, the JSON
// reasons and kRecord/kRecords), because those are only ever nested inside other messages.
const std::vector<const char*>& Templates() {
    static const std::vector<const char*> all = {
        kRangeCheck,
        kOutOfMemory,
        kInsertItem,
        kNotRegularFile,
        kNotWritableKind,
        kNoReader,
        kIsAFolder,
        kCannotOpen,
        kCannotCreate,
        kCannotRead,
        kCannotWrite,
        kNoBackupKept,
        kStreamTooLong,
        kTooManyNodes,
        kTooManyReferences,
        kNoShortReference,
        kAddFindsOtherChannel,
        kCountOfFile,
        kCountOfDatFile,
        kFileCouldHold,
        kRecord,
        kRecords,
        kJsonError,
        kJsonEnded,
        kJsonNoValue,
        kJsonAfterValue,
        kJsonCommaOrBracket,
        kJsonCommaOrBrace,
        kJsonColon,
        kJsonMemberName,
        kJsonControl,
        kJsonEscape,
        kJsonNotUtf8,
        kJsonNumber,
        kJsonTooDeep,
        kJsonAnObject,
        kJsonAnArray,
        kJsonAString,
        kJsonAnInteger,
        kJsonExpected,
        kJsonIntegerRange,
        kJsonHexDigits,
        kJsonTwice,
        kJsonMissing,
        kJsonUnknownKind,
        kJsonDepth,
        kJsonTitleFirst,
        kJsonBeforeGroup,
        kJsonNoReference,
        kJsonNoSuchChannel,
        kJsonFindsOtherChannel,
        kJsonShortInFullLayout,
        kJsonNoFrequencyCode,
    };
    return all;
}
// Returns plain English rather than a TMessage, so the window never translates it. kStandardOutput
// is not a marked template.
std::string CannotWriteStandardOutput(const std::string& systemText) {
    return std::string("Cannot write ") + kStandardOutput + ". " + systemText;
}
std::string CannotWriteStandardError(const std::string& systemText) {
    return std::string("Cannot write ") + kStandardError + ". " + systemText;
}
// Also plain English for the command line. The counts are unsigned, so they print without a sign.
std::string TreeLosesReferences(const std::string& source, std::uint64_t held,
                                std::uint64_t written, std::int32_t layoutCode) {
    return "the new TREE file would hold only " + std::to_string(written) + " of the " +
           std::to_string(held) + " references that \"" + source + "\" holds (layout code " +
           std::to_string(layoutCode) + "); nothing written: --force writes it anyway";
}
// The code is printed in decimal and used as a plain reason, just as the system's own text would
// be.
std::string SystemError(unsigned long code) { return "System error " + std::to_string(code); }

}  // namespace ferrolist::msg
