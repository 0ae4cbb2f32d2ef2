// GSM 6.10 in the WAV49 layout over libgsm: 320 samples of 16-bit PCM to one 65-byte block and
// back. Each coder keeps the state of its stream, so the blocks of one recording go through one
// coder in order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

struct gsm_state;

namespace veld {

using GsmBlock = std::array<std::uint8_t, 65>;
using GsmSamples = std::array<std::int16_t, 320>;

class GsmCoder {
  public:
    GsmCoder();
    ~GsmCoder();
    GsmCoder(const GsmCoder&) = delete;
    GsmCoder& operator=(const GsmCoder&) = delete;

    void encode(const GsmSamples& samples, GsmBlock& block);
    void decode(const GsmBlock& block, GsmSamples& samples);

  private:
    struct Release {
        void operator()(gsm_state* state) const;
    };
    std::unique_ptr<gsm_state, Release> state_;
};

}  // namespace veld
