/*
 * Cuts fixed 64-unit UTF-16 fields at their first NUL unit; a field with none, such as a full
 * name, comes back whole.
 */
#include "channels.h"

namespace ferrolist {

std::u16string_view TextUpToNul(std::u16string_view text) {
    const auto nul = text.find(u'\0');
    return nul == std::u16string_view::npos ? text : text.substr(0, nul);
}

std::u16string_view RowText(const TChannels& entry) {
    return TextUpToNul(std::u16string_view(entry.Name.data(), entry.Name.size()));
}

}  // namespace ferrolist
