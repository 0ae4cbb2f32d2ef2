#include "voice/voice_lectures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/client_events.h"
#include "fakes/fake_ports.h"
#include "go/model/tree.h"
#include "go/window/go_browser.h"
#include "study/autoplay.h"
#include "study/navigation.h"
#include "study/study_fixture.h"
#include "voice/wav49.h"

namespace veld {
namespace {

// The live recorder of a machine: with a microphone it begins at once and reports its end when
// stopped.
class FakeRecorder : public LiveRecorder {
  public:
    bool start() override {
        ++starts;
        if (!microphone) return false;
        running = true;
        events->recorderActivate();
        return true;
    }
    std::u16string_view whyNot() const override { return u""; }
    void stop() override {
        if (!running) return;
        running = false;
        events->recorderDeactivate();
    }

    LiveAudioEvents* events = nullptr;
    bool microphone = true;
    bool running = false;
    int starts = 0;
};

// The live player: begins at once; drain() plays to the end of the data as the device would.
class FakePlayer : public LivePlayer {
  public:
    bool start() override {
        if (!speakers) return false;
        running = true;
        played.clear();
        events->playerActivate();
        return true;
    }
    void stop() override {
        if (!running) return;
        running = false;
        events->playerDeactivate();
    }
    void drain() {
        std::string buffer(4410, '\0');
        while (const std::size_t n = events->playerData(buffer)) played.append(buffer, 0, n);
        stop();
    }

    LiveAudioEvents* events = nullptr;
    bool speakers = true;
    bool running = false;
    std::string played;
};

class Buttons : public RecorderButtons {
  public:
    void setRecordEnabled(bool enabled) override { record = enabled; }
    void setStopEnabled(bool enabled) override { stop = enabled; }
    bool record = false, stop = true;
};

// The study room's hooks, with the voice going to the recorder and player under test.
class Hooks : public testing::FakeStudyHooks {
  public:
    void playVoice(const Node& node) override {
        FakeStudyHooks::playVoice(node);
        voice->waveplayback(node);
    }
    void stopVoicePlayer() override { voice->stopPlayer(); }
    void stopVoiceRecorder() override { voice->stopRecorder(); }
    VoiceLectures* voice = nullptr;
};

std::string pcmTone(double seconds) {
    std::string pcm;
    for (int i = 0; i < static_cast<int>(seconds * kVoiceSampleRate); ++i) {
        const auto s = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(6000 * std::sin(i * 0.125))));
        pcm += static_cast<char>(s & 0xFF);
        pcm += static_cast<char>(s >> 8);
    }
    return pcm;
}

// What the player gives for a voice: the decoded PCM of the recording.
std::string decoded(const std::string& wav) {
    WaveConverter c;
    EXPECT_TRUE(c.load(wav));
    c.beginReading();
    std::string pcm, buffer(1000, '\0');
    while (const std::size_t n = c.read(buffer)) pcm.append(buffer, 0, n);
    return pcm;
}

class Voice : public ::testing::Test {
  protected:
    Voice() {
        recorder.events = &voice;
        player.events = &voice;
        hooks.voice = &voice;
        voice.attachButtons(&buttons);
        voice.setVoiceEnded([this] { autoplay.setPaused(false); });
    }

    // Records the PCM in two buffers onto whatever node the window shows when it stops.
    void record(const std::string& pcm) {
        voice.startRecording();
        ASSERT_TRUE(recorder.running);
        voice.recorderData(std::string_view(pcm).substr(0, pcm.size() / 3));
        voice.recorderData(std::string_view(pcm).substr(pcm.size() / 3));
    }

    test::StudyRooms s;
    testing::FakeDialogs dialogs;
    FakeRecorder recorder;
    FakePlayer player;
    Buttons buttons;
    Hooks hooks;
    VoiceLectures voice{s.rooms, dialogs, recorder, player};
    Autoplay autoplay{s.rooms, s.settings, hooks, s.menus};
};

TEST_F(Voice, RecordingStartsOnlyOnAMove) {
    EXPECT_TRUE(buttons.record);
    EXPECT_FALSE(buttons.stop);
    voice.startRecording();  // no window
    GoBrowser& w = s.open(test::lineRecord(3));
    w.moveBy(-999);
    voice.startRecording();  // at the root
    EXPECT_EQ(recorder.starts, 0);
    EXPECT_TRUE(buttons.record);

    recorder.microphone = false;
    w.moveBy(1);
    voice.startRecording();
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_TRUE(buttons.record);
    EXPECT_FALSE(buttons.stop);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, VoiceLectures::kNoRecorder);

    recorder.microphone = true;
    voice.startRecording();
    EXPECT_TRUE(voice.recording());
    EXPECT_FALSE(buttons.record);
    EXPECT_TRUE(buttons.stop);
    voice.startRecording();  // the button is disabled
    EXPECT_EQ(recorder.starts, 2);
}

TEST_F(Voice, TheRecordingGoesToTheNodeCurrentWhenItStops) {
    GoBrowser& w = s.open(test::lineRecord(5));
    w.moveBy(1);
    const std::string first = pcmTone(0.5);
    record(first);
    w.moveBy(1);  // to move 3 while recording
    voice.stopRecording();
    EXPECT_FALSE(recorder.running);
    EXPECT_TRUE(buttons.record);
    EXPECT_FALSE(buttons.stop);
    EXPECT_TRUE(w.info.hasVoice);
    EXPECT_EQ(moveNumber(w.current()), 3);
    const std::string stored = w.current().voice;
    const Wav49 file = readWav49(stored);
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.blockCount(), (first.size() / 2 + 319) / 320);
    EXPECT_TRUE(w.current().parent->voice.empty());

    // Again on the same node: the second recording replaces the first.
    record(pcmTone(0.2));
    voice.stopRecording();
    EXPECT_NE(w.current().voice, stored);
    EXPECT_EQ(readWav49(w.current().voice).blockCount(), 14u);

    // A recorder that ended before any sound leaves the voice as it was.
    const std::string kept = w.current().voice;
    voice.startRecording();
    voice.stopRecording();
    EXPECT_EQ(w.current().voice, kept);
}

TEST_F(Voice, OtherCommandsStopTheRecorderAndStoreTheRecording) {
    ClientEvents events;
    voice.followClient(events);
    GoBrowser& first = s.open(test::lineRecord(4));
    first.moveBy(2);
    struct Case {
        const char* what;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"leaving the game server", [&] { events.leftServer.notify(); }},
        {"leaving the community server", [&] { events.leftCommunity.notify(); }},
        {"播放/停止", [&] { autoplay.playStop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first.current().voice.clear();
        record(pcmTone(0.1));
        c.stop();
        EXPECT_FALSE(recorder.running);
        EXPECT_TRUE(buttons.record);
        EXPECT_FALSE(buttons.stop);
        EXPECT_FALSE(first.current().voice.empty());
        if (first.autoplay.on) autoplay.playStop();
    }
    // A study record shown (a new tab, or another tab chosen) stops it too: the recording goes
    // to the window shown then.
    record(pcmTone(0.1));
    GoBrowser& second = s.open(test::lineRecord(2));
    EXPECT_FALSE(recorder.running);
    EXPECT_FALSE(second.current().voice.empty());
    second.current().voice.clear();
    second.moveBy(1);
    record(pcmTone(0.1));
    s.rooms.selectTab(Room::Study, 0);
    EXPECT_FALSE(recorder.running);
    EXPECT_EQ(&first, s.rooms.currentgobrowser());
    EXPECT_TRUE(second.current().voice.empty());
}

TEST_F(Voice, NextPlaysTheVoiceButNotWhileRecording) {
    GoBrowser& w = s.open(test::lineRecord(4));
    w.moveBy(2);
    const std::string pcm = pcmTone(0.3);
    record(pcm);
    voice.stopRecording();
    const std::string wav = w.current().voice;
    w.moveBy(-1);
    navigate(&w, NavCommand::Next, hooks);
    EXPECT_TRUE(voice.playing());
    player.drain();
    EXPECT_FALSE(voice.playing());
    EXPECT_EQ(player.played, decoded(wav));

    // Stepping forward onto the voice while recording plays nothing; the recording goes on.
    w.moveBy(-1);
    record(pcm);
    navigate(&w, NavCommand::Next, hooks);
    EXPECT_FALSE(player.running);
    EXPECT_TRUE(recorder.running);
    voice.stopRecording();
    EXPECT_EQ(w.current().voice, wav) << "the same sound, recorded again";

    // Without speakers nothing plays.
    player.speakers = false;
    voice.waveplayback(w.current());
    EXPECT_FALSE(voice.playing());
    // A voice that is not a recording is not played.
    player.speakers = true;
    w.current().voice = "RIFF junk";
    voice.waveplayback(w.current());
    EXPECT_FALSE(player.running);
}

TEST_F(Voice, AutoplayWaitsForTheVoiceAndGoesOn) {
    autoplay.setAutoplayspeed(1);
    GoBrowser& w = s.open(test::lineRecord(5));
    w.moveBy(2);
    record(pcmTone(0.2));
    voice.stopRecording();
    ASSERT_EQ(moveNumber(w.current()), 3);
    w.moveBy(-999);
    autoplay.playStop();
    std::vector<int> moves;
    for (int i = 0; i < 6; ++i) {
        autoplay.onTick();
        moves.push_back(moveNumber(w.current()));
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 2, 3, 3, 3, 3}));
    EXPECT_TRUE(autoplay.paused());
    EXPECT_TRUE(voice.playing());
    player.drain();
    EXPECT_FALSE(autoplay.paused());
    autoplay.onTick();
    EXPECT_EQ(moveNumber(w.current()), 4);

    // Without speakers the voice ends as it starts, and the replay does not wait.
    player.speakers = false;
    w.moveBy(-2);
    for (int i = 0; i < 2; ++i) autoplay.onTick();
    EXPECT_EQ(moveNumber(w.current()), 4);
    EXPECT_FALSE(autoplay.paused());
}

// A record with voice saved in the record dialect, read again by another window, plays the same
// sound.
TEST_F(Voice, ASavedVoicePlaysAfterReopening) {
    GoBrowser& w = s.open(test::lineRecord(3));
    w.moveBy(1);
    record(pcmTone(0.4));
    voice.stopRecording();
    const std::string wav = w.current().voice;
    const std::string text = w.recordText(SgfWriteMode::WithVoice);
    EXPECT_NE(text.find("VR[1]"), std::string::npos);

    GoBrowser& again = s.open(text);
    EXPECT_TRUE(again.info.hasVoice);
    again.moveBy(1);
    ASSERT_EQ(again.current().voice, wav);
    voice.waveplayback(again.current());
    player.drain();
    EXPECT_EQ(player.played, decoded(wav));
    EXPECT_EQ(player.played.size(), readWav49(wav).blockCount() * 640);
}

}  // namespace
}  // namespace veld
