/*
 * Cursor over a message view: each read takes bytes from the front of rest_. Once a read runs
 * short, ok_ stays false and later reads give empty or zero, so a decoder can read every field and
 * check once at the end.
 */
#include "wire/field_reader.h"

#include "protocol/wire.h"

namespace veld::wire {

std::optional<std::string_view> bodyOf(std::string_view message, std::string_view code) {
    // The message must begin with the code itself; the body of a message that is just the code is
    // empty.
    if (message.size() < 2 || message.substr(0, 2) != code) return std::nullopt;
    return message.substr(2);
}

std::string addressField(const std::string& address) {
    return address.size() == 4 ? address : std::string(4, '\0');
}

std::string_view FieldReader::bytes(std::size_t n) {
    // A failed reader stays failed even when a later, smaller read would fit, so one short field
    // cannot shift the fields after it.
    if (!ok_ || rest_.size() < n) {
        ok_ = false;
        return {};
    }
    const std::string_view out = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return out;
}

std::string_view FieldReader::counted() {
    const std::size_t length = word();
    return bytes(length);
}

std::uint8_t FieldReader::byte() {
    const std::string_view b = bytes(1);
    // A read cut short gives 0.
    return b.empty() ? 0 : static_cast<std::uint8_t>(b[0]);
}

std::uint16_t FieldReader::word() {
    return bytesToWord(bytes(2));
}

std::uint32_t FieldReader::longWord() {
    return bytesToLong(bytes(4));
}

std::string_view FieldReader::rest() {
    // Consumes everything; after a failure it gives an empty view.
    const std::string_view out = ok_ ? rest_ : std::string_view();
    rest_ = {};
    return out;
}

}  // namespace veld::wire
