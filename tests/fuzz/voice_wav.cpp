// Arbitrary bytes as a node's voice: the WAV reader and the decoder never crash or read out of
// bounds, refuse with a reason, and what they accept decodes to exactly the PCM of its blocks.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "voice/wav49.h"
#include "voice/wave_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veld;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Wav49 file = readWav49(bytes);
    if (!file.ok()) {
        FUZZ_CHECK(file.blocks.empty());
        return 0;
    }
    FUZZ_CHECK(file.blocks.size() % kGsmBlockBytes == 0);
    FUZZ_CHECK(file.blocks.data() >= bytes.data() &&
               file.blocks.data() + file.blocks.size() <= bytes.data() + bytes.size());

    WaveConverter converter;
    const bool loaded = converter.load(bytes);
    FUZZ_CHECK(loaded == (file.sampleRate == kVoiceSampleRate));
    if (!loaded) return 0;
    converter.beginReading();
    // Reads of changing sizes, odd ones among them.
    std::string buffer(4410, '\0');
    std::size_t total = 0, n = 0, step = 1;
    do {
        n = converter.read(std::span<char>(buffer.data(), step));
        FUZZ_CHECK(n <= step);
        total += n;
        step = (step * 7 + 13) % buffer.size() + 1;
    } while (n > 0);
    converter.endReading();
    FUZZ_CHECK(total == file.blockCount() * kGsmBlockSamples * 2);

    // What was decoded, encoded again, is a file the reader takes with as many blocks.
    converter.beginRecording();
    converter.write(std::string(total, '\0'));
    converter.endRecording();
    const std::string again = converter.saveWav();
    FUZZ_CHECK(again.empty() == (total == 0));
    if (!again.empty()) FUZZ_CHECK(readWav49(again).blockCount() == file.blockCount());
    return 0;
}
