// The one exception type of the format core. Its message is the text the
// window shows in its error box and the command line prints on stderr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ferrolist {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Message texts shared by the readers, the writer and the window.
namespace msg {
inline constexpr const char* kRangeCheck = "Range check error";
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kInsertItem = "Unable to insert an item";

// The names the messages give the standard streams.
inline constexpr const char* kStandardInput = "standard input";
inline constexpr const char* kStandardOutput = "standard output";
// Reasons that stand where the system's text would.
inline constexpr const char* kNotRegularFile = "It is not a regular file";
inline constexpr const char* kNotWritableKind =
    "It is neither a regular file nor a FIFO nor a character device";
inline constexpr const char* kNoReader = "No program is reading from it";
// Windows has no text of its own for a folder named as a file.
inline constexpr const char* kIsAFolder = "It is a folder";
// A stream longer than a reader may take in.
std::string StreamTooLong(std::size_t maxBytes);
// A DAT header that counts more channels than a table may hold: "Out of
// memory", then the file, its count, the table's limit and how many records
// of recordBytes the file's bytes could hold at all. An empty fullPath leaves
// the file's name out, a negative fileBytes the last part.
std::string CountBeyondTable(const std::string& fullPath, std::int64_t count,
                             std::int64_t maxEntries, std::int64_t fileBytes,
                             std::int64_t headerBytes, std::int64_t recordBytes);

// "Unable to insert an item: a tree holds at most <max> nodes"
std::string TooManyNodes(std::size_t maxNodes);
// "Reading stopped after <max> channel references: the TREE file asks for more"
std::string TooManyReferences(std::int64_t maxReads);

// "Cannot open file "<full path>". <system text>"
std::string CannotOpen(const std::string& fullPath, const std::string& systemText);
// "Cannot create file "<full path>". <system text>"
std::string CannotCreate(const std::string& fullPath, const std::string& systemText);
// "Cannot read file "<full path>". <system text>"
std::string CannotRead(const std::string& fullPath, const std::string& systemText);
// "Cannot write file "<full path>". <system text>"
std::string CannotWrite(const std::string& fullPath, const std::string& systemText);
// "Cannot write standard output. <system text>": output that is not a
// file's, such as a command's report.
std::string CannotWriteStandardOutput(const std::string& systemText);
// "System error <code>": the reason for an error the system has no text for.
std::string SystemError(unsigned long code);
}  // namespace msg

}  // namespace ferrolist
