/*
 * Builds the format core's messages as templates with numbered places %1 to %9, each filled by an
 * argument that is itself a message, so one message can carry another as its reason. Text resolves
 * a template through the translate function it is given, and then resolves each argument the same
 * way, so every level of a nested message is translated. The file helpers wrap a path and a reason
 * in the open, create, read or write template. Templates returns, in one list, every template text
 * used here and in error.h.
 */
#include "error.h"

#include <algorithm>
#include <array>

#include "utf16.h"

namespace ferrolist::msg {

namespace {

const char* const kCannotOpen = FERROLIST_MESSAGE("ferrolist::msg", "Cannot open file \"%1\". %2");
const char* const kCannotCreate =
    FERROLIST_MESSAGE("ferrolist::msg", "Cannot create file \"%1\". %2");
const char* const kCannotRead = FERROLIST_MESSAGE("ferrolist::msg", "Cannot read file \"%1\". %2");
const char* const kCannotWrite =
    FERROLIST_MESSAGE("ferrolist::msg", "Cannot write file \"%1\". %2");
const char* const kStreamTooLong = FERROLIST_MESSAGE(
    "ferrolist::msg", "It holds more than %1 MiB, the most read from a pipe or a device");
const char* const kTooManyNodes =
    FERROLIST_MESSAGE("ferrolist::msg", "%1: a tree holds at most %2 nodes");
const char* const kNoShortReference =
    FERROLIST_MESSAGE("ferrolist::msg",
                      "The channel \"%1\" (%2 kHz) cannot be added: this TREE file's references "
                      "give frequencies in steps of 500 kHz");
const char* const kTooManyReferences = FERROLIST_MESSAGE(
    "ferrolist::msg", "Reading stopped after %1 channel references: the TREE file asks for more");
// CountBeyondTable: "Out of memory" first, then the file named or not, then
// what its bytes could hold when their number is known.
const char* const kCountOfFile = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "%1: the header of \"%2\" counts %3 channels, but a channel table holds at most %4");
const char* const kCountOfDatFile = FERROLIST_MESSAGE(
    "ferrolist::msg",
    "%1: the header of the DAT file counts %2 channels, but a channel table holds at most %3");
const char* const kFileCouldHold =
    FERROLIST_MESSAGE("ferrolist::msg", "%1; the file's %2 bytes could hold %3 of %4 bytes");
const char* const kRecord = FERROLIST_MESSAGE("ferrolist::msg", "%1 record");
const char* const kRecords = FERROLIST_MESSAGE("ferrolist::msg", "%1 records");

// The reasons that a caller may hand over as plain text.
constexpr std::array kReasons = {kNotRegularFile, kNotWritableKind, kNoReader, kIsAFolder};

// A plain reason whose text equals one of kReasons becomes a template message with that same text,
// so Text passes it through translate like the other templates. Any other plain text, such as a
// system's own message, stays plain and is not translated.
TMessage ReasonOf(const TMessage& reason) {
    if (!reason.IsPlain()) return reason;
    const std::string text = reason.Text();
    const auto own =
        std::find_if(kReasons.begin(), kReasons.end(), [&](const char* r) { return text == r; });
    return own != kReasons.end() ? TMessage(*own) : reason;
}

// The template's %1 is the path and %2 the reason: kCannotOpen with "/tmp/a.dat" gives Cannot open
// file "/tmp/a.dat". followed by the reason's text.
TMessage FileMessage(const char* what, const std::string& fullPath, const TMessage& reason) {
    return TMessage(what, {fullPath, ReasonOf(reason)});
}

TMessage Number(std::int64_t value) { return std::to_string(value); }

}  // namespace

std::string TMessage::Text(const TTranslate& translate) const {
    if (IsPlain()) return plain_;
    const std::string pattern = translate(template_);
    std::string text;
    text.reserve(pattern.size());
    // A place is only a percent sign followed by one digit from 1 to 9, and it takes args_[digit -
    // 1], so "%10" is %1 followed by a literal 0. A place past the last argument, a "%0" or a lone
    // "%" is copied as it stands, one character at a time.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const bool place =
            c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9';
        const std::size_t arg = place ? static_cast<std::size_t>(pattern[i + 1] - '1') : 0;
        if (place && arg < args_.size()) {
            text += args_[arg].Text(translate);
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

std::string TMessage::Text() const {
    return Text([](const char* templateText) { return std::string(templateText); });
}

TMessage CountBeyondTable(const std::string& fullPath, std::int64_t count, std::int64_t maxEntries,
                          std::int64_t fileBytes, std::int64_t headerBytes,
                          std::int64_t recordBytes) {
    // An empty fullPath picks the DAT template, which names no file; in both templates "Out of
    // memory" fills %1.
    TMessage text =
        fullPath.empty()
            ? TMessage(kCountOfDatFile, {kOutOfMemory, Number(count), Number(maxEntries)})
            : TMessage(kCountOfFile, {kOutOfMemory, fullPath, Number(count), Number(maxEntries)});
    if (fileBytes < 0) return text;
    // Counts whole records after the header, rounded down: 1000 file bytes, a 40-byte header and
    // 96-byte records give 960 / 96 = 10. A file no larger than its header counts 0, and a count
    // of exactly one picks the singular template.
    const std::int64_t fit = fileBytes > headerBytes ? (fileBytes - headerBytes) / recordBytes : 0;
    return TMessage(kFileCouldHold,
                    {std::move(text), Number(fileBytes),
                     TMessage(fit == 1 ? kRecord : kRecords, {Number(fit)}), Number(recordBytes)});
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
TMessage TooManyReferences(std::int64_t maxReads) {
    return TMessage(kTooManyReferences, {Number(maxReads)});
}
TMessage CannotRead(const std::string& fullPath, const TMessage& reason) {
    return FileMessage(kCannotRead, fullPath, reason);
}
TMessage StreamTooLong(std::size_t maxBytes) {
    // Shifting right by 20 gives whole MiB, rounded down: 67108864 bytes show as 64, and anything
    // under 1 MiB shows as 0.
    constexpr int kMiBShift = 20;
    return TMessage(kStreamTooLong, {std::to_string(maxBytes >> kMiBShift)});
}
TMessage CannotWrite(const std::string& fullPath, const TMessage& reason) {
    return FileMessage(kCannotWrite, fullPath, reason);
}

const std::vector<const char*>& Templates() {
    static const std::vector<const char*> all = {
        kRangeCheck,      kOutOfMemory,       kInsertItem,       kNotRegularFile,
        kNotWritableKind, kNoReader,          kIsAFolder,        kCannotOpen,
        kCannotCreate,    kCannotRead,        kCannotWrite,      kStreamTooLong,
        kTooManyNodes,    kTooManyReferences, kNoShortReference, kCountOfFile,
        kCountOfDatFile,  kFileCouldHold,     kRecord,           kRecords,
    };
    return all;
}
// Built as a plain string with no template, so no translation applies to it.
std::string CannotWriteStandardOutput(const std::string& systemText) {
    return std::string("Cannot write ") + kStandardOutput + ". " + systemText;
}
std::string SystemError(unsigned long code) { return "System error " + std::to_string(code); }

}  // namespace ferrolist::msg
