#include "error.h"

namespace ferrolist::msg {

namespace {
std::string FileMessage(const char* what, const std::string& fullPath, const std::string& text) {
    return std::string(what) + " \"" + fullPath + "\". " + text;
}
}  // namespace

std::string CountBeyondTable(const std::string& fullPath, std::int64_t count,
                             std::int64_t maxEntries, std::int64_t fileBytes,
                             std::int64_t headerBytes, std::int64_t recordBytes) {
    std::string text = std::string(kOutOfMemory) + ": the header of ";
    text += fullPath.empty() ? std::string("the DAT file") : "\"" + fullPath + "\"";
    text += " counts " + std::to_string(count) + " channels, but a channel table holds at most " +
            std::to_string(maxEntries);
    if (fileBytes >= 0) {
        const std::int64_t fit =
            fileBytes > headerBytes ? (fileBytes - headerBytes) / recordBytes : 0;
        text += "; the file's " + std::to_string(fileBytes) + " bytes could hold " +
                std::to_string(fit) + (fit == 1 ? " record" : " records") + " of " +
                std::to_string(recordBytes) + " bytes";
    }
    return text;
}

std::string CannotOpen(const std::string& fullPath, const std::string& systemText) {
    return FileMessage("Cannot open file", fullPath, systemText);
}
std::string CannotCreate(const std::string& fullPath, const std::string& systemText) {
    return FileMessage("Cannot create file", fullPath, systemText);
}
std::string TooManyNodes(std::size_t maxNodes) {
    return std::string(kInsertItem) + ": a tree holds at most " + std::to_string(maxNodes) +
           " nodes";
}
std::string TooManyReferences(std::int64_t maxReads) {
    return "Reading stopped after " + std::to_string(maxReads) +
           " channel references: the TREE file asks for more";
}
std::string CannotRead(const std::string& fullPath, const std::string& systemText) {
    return FileMessage("Cannot read file", fullPath, systemText);
}
std::string StreamTooLong(std::size_t maxBytes) {
    return "It holds more than " + std::to_string(maxBytes >> 20) +
           " MiB, the most read from a pipe or a device";
}
std::string CannotWrite(const std::string& fullPath, const std::string& systemText) {
    return FileMessage("Cannot write file", fullPath, systemText);
}
std::string CannotWriteStandardOutput(const std::string& systemText) {
    return std::string("Cannot write ") + kStandardOutput + ". " + systemText;
}
std::string SystemError(unsigned long code) { return "System error " + std::to_string(code); }

}  // namespace ferrolist::msg
