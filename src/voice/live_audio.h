// The platform's live audio for voice recordings: a recorder that hands over PCM buffers as they
// fill, and a player that asks for PCM buffers to play. Both work with 16-bit signed little-endian
// mono PCM at 22 050 samples a second, and report to the program on its own thread.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace veld {

// What the live components report.
class LiveAudioEvents {
  public:
    virtual ~LiveAudioEvents() = default;
    // The recorder began: buffers follow.
    virtual void recorderActivate() = 0;
    // One filled buffer of PCM (any length).
    virtual void recorderData(std::string_view pcm) = 0;
    // The recorder stopped, whoever stopped it; no buffer follows.
    virtual void recorderDeactivate() = 0;
    // The player began: requests for buffers follow.
    virtual void playerActivate() = 0;
    // Fill the buffer with up to buffer.size() bytes of PCM; the count given. 0 ends the playback.
    virtual std::size_t playerData(std::span<char> buffer) = 0;
    // The player stopped: at the end of the data, or stopped.
    virtual void playerDeactivate() = 0;
};

class LiveRecorder {
  public:
    virtual ~LiveRecorder() = default;
    // Starts recording: recorderActivate, buffers, and recorderDeactivate once it stops. False,
    // with no event, when there is no microphone or it cannot record in the format; then why,
    // for the user.
    virtual bool start() = 0;
    virtual std::u16string_view whyNot() const = 0;
    // Stops a running recorder: the buffers recorded so far and recorderDeactivate are reported
    // before it returns. Nothing when it is not running.
    virtual void stop() = 0;
};

class LivePlayer {
  public:
    virtual ~LivePlayer() = default;
    // Starts playing: playerActivate, requests for buffers, and playerDeactivate once it stops.
    // False, with no event, when there is no audio output.
    virtual bool start() = 0;
    // Stops a running player, reporting playerDeactivate before it returns. Nothing when it is
    // not running.
    virtual void stop() = 0;
};

}  // namespace veld
