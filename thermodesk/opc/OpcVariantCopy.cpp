/*
 * Caps a text for writing at kMaxWrittenTextChars UTF-8 characters, counting lead bytes only so
 * the cut never splits a character.
 */
#include "thermodesk/opc/OpcVariantCopy.h"

namespace thermodesk::opc {

std::string CutWrittenText(const std::string& text) {
    std::size_t chars = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        if (chars == kMaxWrittenTextChars) return text.substr(0, at);
        ++chars;
    }
    return text;
}

}  // namespace thermodesk::opc
