#include "error.h"

namespace ferrolist::msg {

namespace {
std::string FileMessage(const char* what, const std::string& fullPath, const std::string& text) {
    return std::string(what) + " \"" + fullPath + "\". " + text;
}
}  // namespace

std::string CannotOpen(const std::string& fullPath, const std::string& systemText) {
    return FileMessage("Cannot open file", fullPath, systemText);
}
std::string CannotCreate(const std::string& fullPath, const std::string& systemText) {
    return FileMessage("Cannot create file", fullPath, systemText);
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

}  // namespace ferrolist::msg
