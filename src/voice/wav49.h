// Voice recordings as files: RIFF WAVE holding GSM 6.10 in the WAV49 layout (format tag 0x0031),
// two 160-sample frames packed into each 65-byte block, 22 050 samples a second, mono.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veld {

inline constexpr std::uint16_t kGsmFormatTag = 0x0031;
inline constexpr std::uint32_t kVoiceSampleRate = 22050;
inline constexpr std::uint16_t kGsmBlockBytes = 65;
inline constexpr std::uint16_t kGsmBlockSamples = 320;
// What the format block states as the average rate: 22 050 / 320 blocks of 65 bytes, rounded down.
inline constexpr std::uint32_t kGsmBytesPerSecond = 4478;

// The "fmt " chunk of a recording, all 20 bytes of it.
std::string gsmFormatChunk();

// A complete WAV file around the GSM blocks (a whole number of 65-byte blocks).
std::string wav49File(std::string_view blocks);

// A WAV file read from untrusted bytes.
struct Wav49 {
    std::uint32_t sampleRate = 0;
    // The whole 65-byte blocks of the "data" chunk; a chunk that claims more than the file holds
    // is cut at the end of the file, and a partial block at the end is left out.
    std::string_view blocks;
    // Empty when the file was read; otherwise why it is not a GSM 6.10 WAV file.
    std::string error;

    bool ok() const { return error.empty(); }
    std::size_t blockCount() const { return blocks.size() / kGsmBlockBytes; }
    double seconds() const;
};

// Reads "RIFF" + "WAVE" with a GSM 6.10 "fmt " chunk (tag 0x0031, one channel, block align 65,
// 320 samples a block when the chunk says) and a "data" chunk, in any order among other chunks
// (each padded to an even length). The result's blocks point into bytes.
Wav49 readWav49(std::string_view bytes);

}  // namespace veld
