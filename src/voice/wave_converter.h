// The converter between the live components' PCM (16-bit signed little-endian, mono, 22 050
// samples a second) and a recording (a GSM 6.10 WAV file): PCM written while recording is encoded
// block by block, and a loaded recording is decoded to PCM while it is read.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "voice/gsm_codec.h"

namespace veld {

class WaveConverter {
  public:
    // 16-bit samples: 44 100 bytes of PCM a second.
    static constexpr std::size_t kPcmBytesPerSecond = 44100;

    WaveConverter();
    ~WaveConverter();

    // A new recording, empty; what the converter held (a recording or a loaded file) is dropped.
    void beginRecording();
    // PCM of any length, also odd lengths and parts of blocks: what does not fill a block yet
    // waits for the next write.
    void write(std::string_view pcm);
    // The last part block is filled with silence and encoded.
    void endRecording();
    // The recording as a WAV file; empty when it holds no block.
    std::string saveWav() const;
    // Whole blocks recorded so far.
    std::size_t blockCount() const { return blocks_.size() / 65; }

    // Takes a recording to read; false (holding nothing) when the bytes are not a GSM 6.10 WAV
    // file at 22 050 samples a second.
    bool load(std::string_view wav);
    // Reading from the start of the loaded recording.
    void beginReading();
    // Up to out.size() bytes of decoded PCM; the count written, 0 at the end.
    std::size_t read(std::span<char> out);
    void endReading();

  private:
    std::string blocks_;   // the encoded blocks, recorded or loaded
    std::string pending_;  // PCM bytes written that do not fill a block yet
    std::unique_ptr<GsmCoder> coder_;
    bool recording_ = false;
    bool reading_ = false;
    std::size_t nextBlock_ = 0;  // reading: the next block to decode
    std::string decoded_;        // reading: PCM of the last block decoded, not yet read
    std::size_t decodedAt_ = 0;

    void encodePending();
};

}  // namespace veld
