/*
 * Converts between 16-bit little-endian PCM and GSM 6.10 blocks held back to back in one string.
 * While recording, write appends bytes to pending_, and encodePending turns each full 640 bytes
 * into one block with a single coder, so coder state carries from block to block; endRecording
 * pads the tail with zeros. load fills blocks_ from a parsed WAV file. beginReading then resets
 * the coder and the position, and read decodes one block at a time into decoded_ and hands it out
 * in pieces of any size.
 */
#include "voice/wave_converter.h"

#include <algorithm>
#include <cstring>

#include "voice/wav49.h"

namespace veld {

namespace {

// 320 samples of 2 bytes: 640 PCM bytes go into each encoded block.
constexpr std::size_t kBlockPcmBytes = kGsmBlockSamples * 2;

}  // namespace

WaveConverter::WaveConverter() = default;
WaveConverter::~WaveConverter() = default;

void WaveConverter::beginRecording() {
    blocks_.clear();
    pending_.clear();
    reading_ = false;
    decoded_.clear();
    // A new coder, so the first block of this recording starts from a fresh coder state.
    coder_ = std::make_unique<GsmCoder>();
    recording_ = true;
}

void WaveConverter::write(std::string_view pcm) {
    if (!recording_) return;
    pending_ += pcm;
    encodePending();
}

// Encodes every whole 640-byte chunk pending_ holds, then erases just those bytes; with 1000 bytes
// pending, one block is made and 360 bytes wait for the next write.
void WaveConverter::encodePending() {
    std::size_t at = 0;
    GsmSamples samples;
    GsmBlock block;
    for (; pending_.size() - at >= kBlockPcmBytes; at += kBlockPcmBytes) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto lo = static_cast<std::uint8_t>(pending_[at + 2 * i]);
            const auto hi = static_cast<std::uint8_t>(pending_[at + 2 * i + 1]);
            // Low byte first; going through uint16 to int16 turns the bytes 0xFF 0xFF into -1.
            samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
        }
        coder_->encode(samples, block);
        blocks_.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    pending_.erase(0, at);
}

void WaveConverter::endRecording() {
    if (!recording_) return;
    if (!pending_.empty()) {
        // pending_ is always under 640 bytes here, so padding with zero samples to exactly one
        // chunk yields one last block.
        pending_.resize(kBlockPcmBytes, '\0');
        encodePending();
    }
    recording_ = false;
}

std::string WaveConverter::saveWav() const {
    // An empty recording gives an empty string, not a WAV with no data.
    if (blocks_.empty()) return {};
    return wav49File(blocks_);
}

bool WaveConverter::load(std::string_view wav) {
    // Everything is cleared before parsing, so a failed load leaves nothing held.
    recording_ = false;
    reading_ = false;
    pending_.clear();
    blocks_.clear();
    const Wav49 file = readWav49(wav);
    if (!file.ok() || file.sampleRate != kVoiceSampleRate) return false;
    // Assigning the view to a std::string copies the blocks, so wav need not outlive the
    // converter.
    blocks_ = file.blocks;
    return true;
}

void WaveConverter::beginReading() {
    // A fresh decoder each time reading restarts, so the first block decodes the same way on every
    // pass.
    coder_ = std::make_unique<GsmCoder>();
    nextBlock_ = 0;
    decoded_.clear();
    decodedAt_ = 0;
    reading_ = true;
}

// Refills decoded_ whenever it is used up, then copies as much as fits; an out of 1000 bytes takes
// one block's 640 and 360 of the next, leaving 280 for the next call. Fewer bytes than out.size()
// come back only at the end.
std::size_t WaveConverter::read(std::span<char> out) {
    if (!reading_) return 0;
    std::size_t written = 0;
    while (written < out.size()) {
        if (decodedAt_ == decoded_.size()) {
            // blockCount divides by 65, so a partial block at the end is never decoded.
            if (nextBlock_ >= blockCount()) break;
            GsmBlock block;
            std::memcpy(block.data(), blocks_.data() + nextBlock_ * block.size(), block.size());
            ++nextBlock_;
            GsmSamples samples;
            coder_->decode(block, samples);
            decoded_.resize(kBlockPcmBytes);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                // Samples are written back low byte first, the reverse of encodePending.
                const auto u = static_cast<std::uint16_t>(samples[i]);
                decoded_[2 * i] = static_cast<char>(u & 0xFF);
                decoded_[2 * i + 1] = static_cast<char>(u >> 8);
            }
            decodedAt_ = 0;
        }
        const std::size_t n = std::min(out.size() - written, decoded_.size() - decodedAt_);
        std::memcpy(out.data() + written, decoded_.data() + decodedAt_, n);
        written += n;
        decodedAt_ += n;
    }
    return written;
}

// nextBlock_ is kept here; only beginReading resets it to the start.
void WaveConverter::endReading() {
    reading_ = false;
    decoded_.clear();
    decodedAt_ = 0;
}

}  // namespace veld
