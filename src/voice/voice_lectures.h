// Voice lectures: recording speech onto the current node of the window shown now, and playing a
// node's voice, over the platform's live recorder and player. The study room's buttons "開始錄音"
// (start recording) and "停止錄音" (stop recording) follow the recorder.
//
// A recording and a playback never share a converter: each has its own, so nothing played can
// reach a recording. While recording nothing plays at all (the microphone would take in the
// speakers); a voice reached meanwhile is passed over.
#pragma once

#include <functional>
#include <string>

#include "voice/live_audio.h"
#include "voice/wave_converter.h"

namespace veld {

class Dialogs;
class GoBrowser;
class Rooms;
struct ClientEvents;
struct Node;

// The two buttons of the recorder.
class RecorderButtons {
  public:
    virtual ~RecorderButtons() = default;
    virtual void setRecordEnabled(bool enabled) = 0;
    virtual void setStopEnabled(bool enabled) = 0;
};

class VoiceLectures final : public LiveAudioEvents {
  public:
    // The warning when the recorder cannot start and says no more.
    static constexpr std::u16string_view kNoRecorder =
        u"找不到可用的錄音裝置（麥克風），無法錄音。";

    // Every window of a study record that is shown (a new tab, or a tab chosen) stops the
    // recorder, as leaving the game server does. The arguments must outlive the object.
    VoiceLectures(Rooms& rooms, Dialogs& dialogs, LiveRecorder& recorder, LivePlayer& player);

    // Leaving the game server or the community server stops the recorder.
    void followClient(ClientEvents& events);
    void attachButtons(RecorderButtons* buttons);
    // Told when the player stops and stays stopped: its voice ended or was cut off, or a voice
    // could not be played. Automatic replay waits for a node's voice until then.
    void setVoiceEnded(std::function<void()> listener) { voiceEnded_ = std::move(listener); }

    // "開始錄音": on a window shown now whose current node holds a move. Refused with a warning
    // when the recorder cannot start.
    void startRecording();
    // "停止錄音".
    void stopRecording();
    // The other commands that stop a running recorder; the recording is stored as with the
    // button.
    void stopRecorder();
    bool recording() const { return recording_; }
    bool recordEnabled() const { return !recording_; }
    bool stopEnabled() const { return recording_; }

    // Plays the node's voice through the live player, cutting off the voice that plays. Nothing
    // for a node without voice, a voice that cannot be read, or while recording.
    void waveplayback(const Node& node);
    void stopPlayer();
    bool playing() const { return playing_; }

    // LiveAudioEvents
    void recorderActivate() override;
    void recorderData(std::string_view pcm) override;
    void recorderDeactivate() override;
    void playerActivate() override;
    std::size_t playerData(std::span<char> buffer) override;
    void playerDeactivate() override;

  private:
    // The finished recording becomes the voice of the current node of the window shown now.
    void savewavetonode();
    void showButtons();
    // Stops the player; false when it was not playing.
    bool haltPlayer();
    void tellVoiceEnded();

    Rooms& rooms_;
    Dialogs& dialogs_;
    LiveRecorder& recorder_;
    LivePlayer& player_;
    RecorderButtons* buttons_ = nullptr;
    std::function<void()> voiceEnded_;
    WaveConverter recorded_;
    WaveConverter played_;
    bool recording_ = false;
    bool playing_ = false;
    bool halting_ = false;
};

}  // namespace veld
