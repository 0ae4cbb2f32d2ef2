// Arbitrary bytes through the RTF reader of topic bodies: no crash, no sanitizer report, the
// reader gives the canonical form, and whatever reads survives writing and reading again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "richtext/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veld;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<RichText> read = readRtf(text);
    if (!read) return 0;
    FUZZ_CHECK(canonical(*read) == *read);
    FUZZ_CHECK(characterCount(*read) == plainText(*read).size());
    const std::string written = writeRtf(*read);
    for (const char c : written) FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    const std::optional<RichText> again = readRtf(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *read);
    FUZZ_CHECK(writeRtf(*again) == written);
    return 0;
}
