#include "voice/gsm_codec.h"

#include <gsm.h>

#include <new>

namespace veld {

void GsmCoder::Release::operator()(gsm_state* state) const {
    gsm_destroy(state);
}

GsmCoder::GsmCoder() : state_(gsm_create()) {
    if (!state_) throw std::bad_alloc();
    int on = 1;
    gsm_option(state_.get(), GSM_OPT_WAV49, &on);
}

GsmCoder::~GsmCoder() = default;

// In the WAV49 layout the first frame of a block takes 32.5 bytes and the second the rest: the
// library writes the first 32 bytes, keeps the half byte, and writes it with the second frame.
void GsmCoder::encode(const GsmSamples& samples, GsmBlock& block) {
    GsmSamples in = samples;  // the library's signature wants them writable
    gsm_encode(state_.get(), in.data(), block.data());
    gsm_encode(state_.get(), in.data() + 160, block.data() + 32);
}

// Reading the other way round: 33 bytes for the first frame, 32 for the second.
void GsmCoder::decode(const GsmBlock& block, GsmSamples& samples) {
    GsmBlock in = block;
    gsm_decode(state_.get(), in.data(), samples.data());
    gsm_decode(state_.get(), in.data() + 33, samples.data() + 160);
}

}  // namespace veld
