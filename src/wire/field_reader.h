// Reading a message's fields one after another, each checked against the end of the message:
// a read past the end gives zeros (or nothing) and marks the reader failed, so a decoder reads
// every field and asks once at the end whether the message was long enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veld::wire {

// The bytes after the two-letter code of a message that has this code; nullopt otherwise.
std::optional<std::string_view> bodyOf(std::string_view message, std::string_view code);

// An address field as sent: the 4 bytes given, or zeros for anything else.
std::string addressField(const std::string& address);

class FieldReader {
  public:
    explicit FieldReader(std::string_view bytes) : rest_(bytes) {}

    std::uint8_t byte();
    char letter() { return static_cast<char>(byte()); }
    // Big-endian, as every number on the wire.
    std::uint16_t word();
    std::uint32_t longWord();
    // The next n bytes; empty (and failed) when fewer are left.
    std::string_view bytes(std::size_t n);
    // A 2-byte length and that many bytes (packFrame's form); empty (and failed) when either is
    // cut short.
    std::string_view counted();
    // Everything not read yet.
    std::string_view rest();

    // False once a read went past the end.
    bool ok() const { return ok_; }
    std::size_t left() const { return rest_.size(); }
    // True when the reads so far fit and nothing is left.
    bool done() const { return ok_ && rest_.empty(); }

  private:
    std::string_view rest_;
    bool ok_ = true;
};

}  // namespace veld::wire
