/*
 * Writes and reads WAV files holding GSM 6.10 blocks in the WAV49 layout. gsmFormatChunk builds
 * the 20-byte format chunk. wav49File wraps raw blocks in a RIFF file with format and data chunks.
 * readWav49 scans the chunks, checks the format, and returns the sample rate and the whole blocks,
 * or an error text. Every multi-byte field is little-endian.
 */
#include "voice/wav49.h"

#include <algorithm>

namespace veld {

namespace {

void putU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void putU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

std::uint32_t getU16(std::string_view s, std::size_t at) {
    // Casting each byte to uint8 first keeps a char above 0x7F from sign-extending into the upper
    // bits.
    return static_cast<std::uint8_t>(s[at]) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1]) << 8);
}

std::uint32_t getU32(std::string_view s, std::size_t at) {
    return getU16(s, at) | getU16(s, at + 2) << 16;
}

Wav49 failure(std::string reason) {
    Wav49 w;
    w.error = std::move(reason);
    return w;
}

// Why the "fmt " chunk is not the GSM 6.10 format a recording has; empty when it is.
std::string formatProblem(std::string_view fmt) {
    // Offsets of the format chunk: 0 format tag, 2 channels, 4 sample rate, 12 block size, 16
    // extra byte count, 18 samples per block.
    if (fmt.size() < 16) return "the format chunk is too short";
    if (getU16(fmt, 0) != kGsmFormatTag) return "not GSM 6.10 (format tag 0x0031)";
    if (getU16(fmt, 2) != 1) return "not one channel";
    if (getU32(fmt, 4) == 0) return "no sample rate";
    if (getU16(fmt, 12) != kGsmBlockBytes) return "the block size is not 65 bytes";
    // The samples-per-block check applies only when the extra count says those two bytes are
    // present.
    if (fmt.size() >= 20 && getU16(fmt, 16) >= 2 && getU16(fmt, 18) != kGsmBlockSamples)
        return "a block does not hold 320 samples";
    return {};
}

}  // namespace

std::string gsmFormatChunk() {
    std::string fmt;
    putU16(fmt, kGsmFormatTag);
    putU16(fmt, 1);
    putU32(fmt, kVoiceSampleRate);
    putU32(fmt, kGsmBytesPerSecond);
    putU16(fmt, kGsmBlockBytes);
    putU16(fmt, 0);  // bits per sample: none for a compressed format
    putU16(fmt, 2);  // two bytes follow
    putU16(fmt, kGsmBlockSamples);
    return fmt;
}

std::string wav49File(std::string_view blocks) {
    const std::string fmt = gsmFormatChunk();
    // RIFF chunks are padded to an even length. The pad byte counts in the RIFF length but not in
    // the data chunk's length.
    const std::size_t padding = blocks.size() % 2;
    std::string out = "RIFF";
    // One 65-byte block gives padding 1 and a RIFF length of 4 + 8 + 20 + 8 + 65 + 1 = 106, which
    // makes the whole file 114 bytes.
    putU32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + blocks.size() + padding));
    out += "WAVEfmt ";
    putU32(out, static_cast<std::uint32_t>(fmt.size()));
    out += fmt;
    out += "data";
    putU32(out, static_cast<std::uint32_t>(blocks.size()));
    out += blocks;
    if (padding) out += '\0';
    return out;
}

double Wav49::seconds() const {
    // A rate of 0 gives 0 seconds instead of a division by zero.
    if (sampleRate == 0) return 0;
    // Each block holds kGsmBlockSamples samples: 10 blocks at 8000 samples a second last 0.4
    // seconds.
    return static_cast<double>(blockCount()) * kGsmBlockSamples / sampleRate;
}

Wav49 readWav49(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return failure("not a RIFF WAVE file");
    // The RIFF length is not trusted (writers that stream leave it 0 or wrong): the chunks run to
    // the end of the bytes.
    const std::size_t end = bytes.size();
    std::string_view fmt, data;
    bool haveFmt = false, haveData = false;
    std::size_t at = 12;
    // The scan stops once both chunks are found, or when fewer than 8 bytes are left for a chunk
    // header.
    while (at + 8 <= end && !(haveFmt && haveData)) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = getU32(bytes, at + 4);
        const std::size_t start = at + 8;
        // A chunk that claims more bytes than remain is taken as far as the bytes go, and the scan
        // ends after it.
        const std::size_t available = std::min(size, end - start);
        // For a repeated fmt or data chunk, only the first one counts.
        if (id == "fmt " && !haveFmt) {
            fmt = bytes.substr(start, available);
            haveFmt = true;
        } else if (id == "data" && !haveData) {
            data = bytes.substr(start, available);
            haveData = true;
        }
        if (size > end - start) break;
        // The next chunk starts after the pad byte of an odd-sized chunk.
        at = start + size + size % 2;
    }
    if (!haveFmt) return failure("no format chunk");
    // Format errors are reported before a missing data chunk.
    if (std::string problem = formatProblem(fmt); !problem.empty()) return failure(problem);
    if (!haveData) return failure("no data chunk");
    Wav49 w;
    w.sampleRate = getU32(fmt, 4);
    // A partial block at the end is dropped: 140 data bytes keep 130, which is two blocks.
    w.blocks = data.substr(0, data.size() / kGsmBlockBytes * kGsmBlockBytes);
    return w;
}

}  // namespace veld
