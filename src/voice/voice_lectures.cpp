/*
 * Connects the platform's live recorder and player to the shown window's current node, acting as
 * the sink of both devices' events. Recording sets recording_, collects PCM into recorded_ between
 * recorderActivate and recorderDeactivate, and then stores the WAV on the current node. Playback
 * loads the node's voice into played_, and the player pulls buffers from it. playing_ and halting_
 * decide whether a stop reaches the voiceEnded_ listener.
 */
#include "voice/voice_lectures.h"

#include "client/client_events.h"
#include "go/model/tree.h"
#include "go/window/rooms.h"

namespace veld {

VoiceLectures::VoiceLectures(Rooms& rooms, Dialogs& dialogs, LiveRecorder& recorder,
                             LivePlayer& player)
    : rooms_(rooms), dialogs_(dialogs), recorder_(recorder), player_(player) {
    rooms_.addShownListener([this](GoBrowser& window, Room) {
        // Showing any study window stops a running recorder; the recording made so far is still
        // stored.
        if (window.role == Role::Study) stopRecorder();
    });
}

void VoiceLectures::followClient(ClientEvents& events) {
    events.leftServer.subscribe([this] { stopRecorder(); });
    events.leftCommunity.subscribe([this] { stopRecorder(); });
}

void VoiceLectures::attachButtons(RecorderButtons* buttons) {
    buttons_ = buttons;
    showButtons();
}

void VoiceLectures::showButtons() {
    if (!buttons_) return;
    buttons_->setRecordEnabled(recordEnabled());
    buttons_->setStopEnabled(stopEnabled());
}

void VoiceLectures::startRecording() {
    const GoBrowser* window = rooms_.currentgobrowser();
    // Refused while recording, without a shown window, or when the current node's move number is 0
    // or less.
    if (!recordEnabled() || !window || moveNumber(window->current()) <= 0) return;
    // A voice playing now would be heard by the microphone.
    stopPlayer();
    // The buttons switch to recording before start(), and they switch back if start() fails. The
    // warning then gives the recorder's own reason, or kNoRecorder when that reason is empty.
    recording_ = true;
    showButtons();
    if (recorder_.start()) return;
    recording_ = false;
    showButtons();
    const std::u16string_view why = recorder_.whyNot();
    dialogs_.showWarning(why.empty() ? kNoRecorder : why);
}

void VoiceLectures::stopRecording() {
    if (stopEnabled()) stopRecorder();
}

void VoiceLectures::stopRecorder() {
    if (!recording_) return;
    // stop() reports recorderDeactivate before returning, and that handler stores the recording.
    recorder_.stop();
    // A recorder that never began reports no end: the buttons come back all the same.
    recording_ = false;
    showButtons();
}

void VoiceLectures::recorderActivate() {
    recorded_.beginRecording();
}

void VoiceLectures::recorderData(std::string_view pcm) {
    recorded_.write(pcm);
}

void VoiceLectures::recorderDeactivate() {
    recorded_.endRecording();
    savewavetonode();
    recording_ = false;
    showButtons();
}

// A recording that holds no sound at all (a recorder that failed as it began) leaves an earlier
// voice of the node as it was.
void VoiceLectures::savewavetonode() {
    std::string wav = recorded_.saveWav();
    GoBrowser* window = rooms_.currentgobrowser();
    if (wav.empty() || !window) return;
    window->current().voice = std::move(wav);
    window->info.hasVoice = true;
}

void VoiceLectures::waveplayback(const Node& node) {
    // A voice that is cut off here does not tell the listener. The listener is told once only when
    // nothing new starts playing: while recording, with an empty voice, with an unreadable voice,
    // or when the player fails to start.
    haltPlayer();
    if (!recording_ && !node.voice.empty() && played_.load(node.voice)) {
        playing_ = true;
        if (player_.start()) return;
        playing_ = false;
    }
    tellVoiceEnded();
}

void VoiceLectures::stopPlayer() {
    // The listener hears of the end only if a voice was actually playing.
    if (haltPlayer()) tellVoiceEnded();
}

bool VoiceLectures::haltPlayer() {
    if (!playing_) return false;
    // halting_ stays set while stop() reports playerDeactivate, so that handler skips the end
    // notice. waveplayback then decides about the notice itself.
    halting_ = true;
    player_.stop();
    halting_ = false;
    playing_ = false;
    return true;
}

void VoiceLectures::tellVoiceEnded() {
    if (voiceEnded_) voiceEnded_();
}

void VoiceLectures::playerActivate() {
    played_.beginReading();
}

std::size_t VoiceLectures::playerData(std::span<char> buffer) {
    return played_.read(buffer);
}

void VoiceLectures::playerDeactivate() {
    played_.endReading();
    // A playback that ran out on its own clears playing_ and tells the listener; a halt does
    // neither.
    if (halting_ || !playing_) return;
    playing_ = false;
    tellVoiceEnded();
}

}  // namespace veld
