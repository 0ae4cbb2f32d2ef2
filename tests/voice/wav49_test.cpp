#include "voice/wav49.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "voice/wave_converter.h"

namespace veld {
namespace {

// PCM of a sine tone: 16-bit little-endian samples at 22 050 Hz.
std::string tone(double hertz, double seconds, double amplitude) {
    std::string pcm;
    const int n = static_cast<int>(seconds * kVoiceSampleRate);
    for (int i = 0; i < n; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hertz * i / kVoiceSampleRate);
        const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v)));
        pcm += static_cast<char>(s & 0xFF);
        pcm += static_cast<char>(s >> 8);
    }
    return pcm;
}

std::vector<double> samplesOf(const std::string& pcm) {
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[i]) |
                                                static_cast<std::uint8_t>(pcm[i + 1]) << 8));
    return out;
}

std::string encode(const std::string& pcm, std::size_t chunk) {
    WaveConverter c;
    c.beginRecording();
    for (std::size_t at = 0; at < pcm.size(); at += chunk)
        c.write(std::string_view(pcm).substr(at, chunk));
    c.endRecording();
    return c.saveWav();
}

std::string decode(const std::string& wav, std::size_t chunk) {
    WaveConverter c;
    EXPECT_TRUE(c.load(wav));
    c.beginReading();
    std::string pcm, buffer(chunk, '\0');
    while (const std::size_t n = c.read(buffer)) pcm.append(buffer, 0, n);
    c.endReading();
    return pcm;
}

// Signal to noise in dB of the decoded tone against the original, leaving out the first tenth of
// a second in which the coder settles.
double snrDb(const std::vector<double>& original, const std::vector<double>& decoded) {
    double signal = 0, noise = 0;
    for (std::size_t i = kVoiceSampleRate / 10; i < original.size() && i < decoded.size(); ++i) {
        signal += original[i] * original[i];
        noise += (decoded[i] - original[i]) * (decoded[i] - original[i]);
    }
    return 10 * std::log10(signal / std::max(noise, 1e-9));
}

TEST(Wav49, FormatBlockAndHeaderBytes) {
    const std::string fmt = gsmFormatChunk();
    const std::string expected(
        "\x31\x00\x01\x00\x22\x56\x00\x00\x7e\x11\x00\x00\x41\x00\x00\x00"
        "\x02\x00\x40\x01",
        20);
    EXPECT_EQ(fmt, expected);
    const std::string blocks(2 * 65, 'x');
    const std::string wav = wav49File(blocks);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 16), std::string("WAVEfmt \x14\x00\x00\x00", 12) + fmt.substr(0, 4));
    const Wav49 read = readWav49(wav);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.blocks, blocks);
    EXPECT_EQ(read.sampleRate, 22050u);
    EXPECT_EQ(readWav49(wav).blockCount(), 2u);
    // The RIFF length counts everything after its own eight bytes.
    const auto riff = static_cast<std::uint8_t>(wav[4]) | static_cast<std::uint8_t>(wav[5]) << 8;
    EXPECT_EQ(static_cast<std::size_t>(riff), wav.size() - 8);
}

// libgsm's coder has no delay, and on a steady tone it keeps about 25 dB; 20 dB leaves room for
// other builds of the library while a wrong frame layout (the two halves of a block swapped or
// misaligned) falls far below it.
TEST(Wav49, ToneRoundTripKeepsTheSignal) {
    const std::string pcm = tone(440, 1.0, 8000);
    // Odd write and read sizes: blocks and samples split across calls.
    const std::string wav = encode(pcm, 4410 + 1);
    const Wav49 file = readWav49(wav);
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.blockCount(), (pcm.size() / 2 + 319) / 320);
    EXPECT_NEAR(file.seconds(), 1.0, 0.015);
    const std::string back = decode(wav, 999);
    EXPECT_EQ(back.size(), file.blockCount() * 640);
    EXPECT_GE(snrDb(samplesOf(pcm), samplesOf(back)), 20.0);
    // The same PCM written in other pieces gives the same file.
    EXPECT_EQ(encode(pcm, pcm.size()), wav);
    EXPECT_EQ(encode(pcm, 1), wav);
}

TEST(Wav49, ReadsWhatOtherWritersAdd) {
    const std::string blocks(3 * 65, '\x5a');
    std::string fmt = gsmFormatChunk();
    auto le32 = [](std::size_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    auto riff = [&](const std::string& chunks, std::size_t length) {
        return "RIFF" + le32(length) + "WAVE" + chunks;
    };
    const std::string data = "data" + le32(blocks.size()) + blocks;
    struct Case {
        const char* what;
        std::string file;
        std::size_t blocks;
    };
    const Case cases[] = {
        {"a fact chunk and an odd chunk padded",
         riff("fmt " + le32(20) + fmt + "fact" + le32(4) + "abcd" + "LIST" + le32(3) + "xyz" +
                  std::string(1, '\0') + data,
              999),
         3},
        {"data before fmt, the RIFF length too small",
         riff(data + std::string(1, '\0') + "fmt " + le32(20) + fmt, 4), 3},
        {"a data length past the end",
         riff("fmt " + le32(20) + fmt + "data" + le32(100000) + blocks.substr(0, 150), 100000), 2},
        {"a format chunk of 16 bytes", riff("fmt " + le32(16) + fmt.substr(0, 16) + data, 0), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Wav49 read = readWav49(c.file);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.blockCount(), c.blocks);
        EXPECT_EQ(read.blocks, blocks.substr(0, c.blocks * 65));
    }
}

TEST(Wav49, RefusesWhatIsNotARecording) {
    const std::string good = wav49File(std::string(65, '\1'));
    auto with = [&](std::size_t at, std::string bytes) {
        std::string f = good;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    const std::string fmtAt = "RIFF....WAVEfmt ....";
    const std::size_t f = fmtAt.size();
    const std::pair<std::string, std::string> cases[] = {
        {"", "not a RIFF WAVE file"},
        {good.substr(0, 11), "not a RIFF WAVE file"},
        {with(8, "AVI "), "not a RIFF WAVE file"},
        {with(0, "RIFX"), "not a RIFF WAVE file"},
        {good.substr(0, 12), "no format chunk"},
        {with(12, "junk"), "no format chunk"},
        {good.substr(0, f + 10), "the format chunk is too short"},
        {with(f, std::string("\x01\x00", 2)), "not GSM 6.10 (format tag 0x0031)"},
        {with(f + 2, std::string("\x02", 1)), "not one channel"},
        {with(f + 4, std::string(4, '\0')), "no sample rate"},
        {with(f + 12, std::string("\x40", 1)), "the block size is not 65 bytes"},
        {with(f + 18, std::string("\xa0\x00", 2)), "a block does not hold 320 samples"},
        {with(f + 20, "date"), "no data chunk"},
        // A chunk length that would wrap the offset around.
        {with(12 + 4, std::string("\xff\xff\xff\xff", 4)), "no data chunk"},
    };
    for (const auto& [file, reason] : cases) {
        EXPECT_EQ(readWav49(file).error, reason) << ::testing::PrintToString(file);
    }
    // The converter plays only what the live player can: 22 050 samples a second.
    WaveConverter c;
    EXPECT_FALSE(c.load(with(f + 4, std::string("\x40\x1f\x00\x00", 4))));
    c.beginReading();
    std::string buffer(100, '\0');
    EXPECT_EQ(c.read(buffer), 0u);
    EXPECT_TRUE(c.load(good));
}

}  // namespace
}  // namespace veld
