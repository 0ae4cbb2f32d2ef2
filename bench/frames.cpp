// Frames cut and dispatched per second on a 64 MiB stream of mixed frame sizes, next to a plain
// memcpy of the same stream in the same read sizes (the physical limit of any receive loop).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "client/client.h"
#include "protocol/frame.h"

namespace {

using namespace veld;

// 64 << 20 is 67108864 bytes; the read size, 64 << 10, is 65536 bytes.
constexpr std::size_t kStreamBytes = 64u << 20;
constexpr std::size_t kReadBytes = 64u << 10;  // what one socket read event delivers

// frames counts the packed frames, so the dispatch benchmark can check that every one reached a
// handler.
struct Stream {
    std::string bytes;
    std::size_t frames = 0;
};

// Mostly small frames (moves, clocks, list updates), some medium, a few large (records).
const Stream& mixedStream() {
    // The fixed seed 7 makes the stream the same on every run, so results can be compared.
    static const Stream stream = [] {
        Stream s;
        std::mt19937 random(7);
        // kind splits 0..99 into 0-84 for small (85%), 85-98 for medium (14%) and 99 for large
        // (1%).
        std::uniform_int_distribution<int> kind(0, 99), small(2, 40), medium(41, 2000),
            large(2001, 65533), letter('A', 'Z');
        // The loop stops only once the size has passed kStreamBytes, so the extra room covers the
        // last frame, which can cross the limit.
        s.bytes.reserve(kStreamBytes + 65535);
        while (s.bytes.size() < kStreamBytes) {
            const int k = kind(random);
            const int length = k < 85 ? small(random) : k < 99 ? medium(random) : large(random);
            std::string message(static_cast<std::size_t>(length), 'x');
            // Every message starts with 'Z' and a letter from A to Z, the codes the 26 dispatch
            // handlers are registered under; the shortest length, 2, still holds both characters.
            message[0] = 'Z';
            message[1] = static_cast<char>(letter(random));
            s.bytes += packFrame(message);
            ++s.frames;
        }
        return s;
    }();
    return stream;
}

// Stubs that let Client be built without sockets or a user interface; only its data path runs.
class NullNet : public Net {
  public:
    void open(Link, const std::string&, std::uint16_t) override {}
    bool isConnected(Link) const override { return false; }
    void send(Link, std::string_view) override {}
    void close(Link) override {}
};

class NullDialogs : public Dialogs {
  public:
    void showWarning(std::u16string_view) override {}
    void showInformation(std::u16string_view) override {}
    // confirm answers yes, and the login and password dialogs report that they were not accepted.
    bool confirm(std::u16string_view) override { return true; }
    void showMessage(std::u16string_view) override {}
    bool showLogin(LoginDialogModel&) override { return false; }
    bool showPasswordChange(PasswordDialogModel&) override { return false; }
};

class NullShell : public Shell {
  public:
    void setMainCaption(std::u16string_view) override {}
    void setApplicationTitle(std::u16string_view) override {}
    void setFileMenuCaption(std::u16string_view) override {}
    void setStatusBarFont(std::u16string_view) override {}
    void checkOpenCodePage(int) override {}
    void setBroadcastWindowWidth(int) override {}
    void showPage(Page) override {}
    void clearActivityLog() override {}
    void appendActivityLine(std::u16string_view) override {}
    void terminate() override {}
    void setPageVisible(Page, bool) override {}
    bool isPageActive(Page) const override { return false; }
    void setPageCaption(Page, std::u16string_view) override {}
    void setPageImage(Page, int) override {}
    void setCommandVisible(Command, bool) override {}
    void setCommandEnabled(Command, bool) override {}
    void setServerList(std::span<const ServerListItem>) override {}
    void setServerListVisible(bool) override {}
    void setServerListEnabled(bool) override {}
    void clearServerListSelection() override {}
    void setWebViewsOffline(bool) override {}
    void maximizeMainWindow() override {}
    void beep() override {}
    void showStatus(std::u16string_view) override {}
    void showStatus2(std::u16string_view) override {}
    void showsystime(std::u16string_view) override {}
    void clearMainStatusPanels() override {}
};

void BM_CutAndDispatch(benchmark::State& state) {
    const Stream& stream = mixedStream();
    NullNet net;
    NullDialogs dialogs;
    NullShell shell;
    Client client(net, dialogs, shell);
    std::size_t handled = 0, handledBytes = 0;
    // One handler for each code "ZA" to "ZZ", so every frame of the mixed stream has a handler to
    // count it.
    for (char c = 'A'; c <= 'Z'; ++c) {
        client.dispatcher().add(std::string{'Z', c}, [&](std::string_view frame, Link) {
            ++handled;
            handledBytes += frame.size();
        });
    }
    for (auto _ : state) {
        // The stream goes in 64 KiB slices, so frames straddle slice edges and the cutter must
        // hold partial frames between calls; substr shortens the last slice.
        for (std::size_t at = 0; at < stream.bytes.size(); at += kReadBytes)
            client.onData(Link::Game, std::string_view(stream.bytes).substr(at, kReadBytes));
    }
    // Keeps the handlers' byte sum alive so the dispatch work cannot be dropped.
    benchmark::DoNotOptimize(handledBytes);
    // handled is never reset, so it grows over all iterations and is checked against frames times
    // iterations.
    if (handled != stream.frames * static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("frames lost");
    // Gives the bytes-per-second figure that is read beside BM_Memcpy.
    state.SetBytesProcessed(static_cast<std::int64_t>(stream.bytes.size() * state.iterations()));
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(stream.frames * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CutAndDispatch)->Unit(benchmark::kMillisecond);

// Cutting is linear in the bytes received: a stream of small frames arriving in one read, of
// 1 MiB and of 16 MiB, costs the same time per byte ("s/byte"; a cut that moved the rest of the
// buffer each time would cost 16 times as much per byte on the larger stream).
void BM_CutSmallFramesInOneRead(benchmark::State& state) {
    std::string stream;
    // Every frame packs a payload from "ZA0" to "ZA99"; the loop stops once fewer than 6 bytes of
    // the budget remain.
    const auto bytes = static_cast<std::size_t>(state.range(0));
    std::size_t frames = 0;
    while (stream.size() + 6 <= bytes) {
        stream += packFrame("ZA" + std::to_string(frames % 100));
        ++frames;
    }
    std::size_t cut = 0;
    for (auto _ : state) {
        // A fresh context for each iteration, so no partial frame carries over and every pass cuts
        // the whole stream from its start.
        auto context = std::make_shared<ConnectionContext>();
        // The whole stream goes in one call, which is the case where a cut that moved the rest of
        // the buffer would cost the most.
        FrameReader::socketRead(context, stream, [&](std::string_view) { ++cut; });
    }
    if (cut != frames * static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("frames lost");
    // kIsRate with kInvert reports seconds per byte: 16 MiB cut in 10 ms gives 0.01 / 16777216,
    // about 6e-10 s/byte.
    state.counters["s/byte"] =
        benchmark::Counter(static_cast<double>(stream.size() * state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CutSmallFramesInOneRead)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    const Stream& stream = mixedStream();
    // One read's worth of space, overwritten by each slice, as a receive buffer would be.
    std::string target(kReadBytes, '\0');
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.bytes.size(); at += kReadBytes) {
            // The last slice is shorter when the stream is not a whole number of reads.
            const std::size_t n = std::min(kReadBytes, stream.bytes.size() - at);
            std::memcpy(target.data(), stream.bytes.data() + at, n);
            // Makes the copied bytes count as observed, so the memcpy cannot be removed.
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(stream.bytes.size() * state.iterations()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
