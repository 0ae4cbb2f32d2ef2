/*
 * Checks and normalises account names: it takes a name out of a padded 10-byte field, tests
 * whether a name can be registered by converting it to UTF-16 through code page 950 and back, and
 * derives the lower-cased key that names are compared by.
 */
#include "server/auth/account_names.h"

#include "protocol/codepage.h"
#include "protocol/frame_fields.h"

namespace veld::server {

std::optional<std::string> accountNameFromField(std::string_view field) {
    // The leading-space test runs before trimming, so a field such as "  ab" is refused rather
    // than read as "ab".
    if (field.size() != 10 || field.front() == ' ') return std::nullopt;
    const std::string_view name = trimSpaces(field);
    if (name.size() < 2 || name == "sys" || name == "NA") return std::nullopt;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    }
    return std::string(name);
}

bool isRegistrableName(std::string_view name) {
    if (name.find(' ') != std::string_view::npos) return false;
    const std::u16string text = ansiToWide(name, 950);
    // A name passes only if no byte turns into the replacement character and converting back gives
    // the same bytes.
    return text.find(u'\uFFFD') == std::u16string::npos && wideToAnsi(text, 950) == name;
}

std::string nameKey(std::string_view name) {
    std::string key(name);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        // Bytes from 0x81 up start a double-byte character, so the next byte is skipped; a trail
        // byte of 0x41 therefore stays 'A'.
        if (byte >= 0x81) {
            ++i;  // a lead byte: its trail byte may look like a letter
        } else if (byte >= 'A' && byte <= 'Z') {
            key[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return key;
}

}  // namespace veld::server
