// GSM 6.10 voice recordings on one core: encoding PCM to WAV49 blocks and decoding them back,
// 10 seconds of speech-like sound per iteration, with the speed as a multiple of real time
// ("x_realtime": seconds of audio done per second of CPU).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "voice/wav49.h"
#include "voice/wave_converter.h"

namespace {

using namespace veld;

constexpr double kSeconds = 10;

// A voice-like signal: a few harmonics of a gliding pitch under a slow envelope, with noise.
const std::string& speechPcm() {
    static const std::string pcm = [] {
        std::string out;
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0, 300);
        const int n = static_cast<int>(kSeconds * kVoiceSampleRate);
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kVoiceSampleRate;
            const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
            phase += 2 * std::numbers::pi * pitch / kVoiceSampleRate;
            const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
            double v = 0;
            for (int h = 1; h <= 5; ++h) v += std::sin(h * phase) / h;
            v = 6000 * envelope * v + noise(random);
            const auto s = static_cast<std::uint16_t>(
                static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0))));
            out += static_cast<char>(s & 0xFF);
            out += static_cast<char>(s >> 8);
        }
        return out;
    }();
    return pcm;
}

std::string encode(const std::string& pcm) {
    WaveConverter c;
    c.beginRecording();
    // In the live recorder's buffers of 100 milliseconds.
    for (std::size_t at = 0; at < pcm.size(); at += 4410)
        c.write(std::string_view(pcm).substr(at, 4410));
    c.endRecording();
    return c.saveWav();
}

void realTime(benchmark::State& state) {
    state.counters["x_realtime"] = benchmark::Counter(
        kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GsmEncode(benchmark::State& state) {
    const std::string& pcm = speechPcm();
    for (auto _ : state) benchmark::DoNotOptimize(encode(pcm));
    realTime(state);
}
BENCHMARK(BM_GsmEncode)->Unit(benchmark::kMillisecond);

void BM_GsmDecode(benchmark::State& state) {
    const std::string wav = encode(speechPcm());
    std::string buffer(4410, '\0');
    for (auto _ : state) {
        WaveConverter c;
        c.load(wav);
        c.beginReading();
        // In the live player's buffers of 100 milliseconds.
        while (c.read(buffer) > 0) benchmark::DoNotOptimize(buffer.data());
        c.endReading();
    }
    realTime(state);
}
BENCHMARK(BM_GsmDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
