/*
 * Implements the recording fakes. The sound player logs each close, open and play as a string
 * event. The recorder fills a temporary wave folder with a file for every sound and attaches that
 * player to the effects, so played() can read the opened names back from the event log. The study
 * dialogs record each call's arguments and answer from queues the test fills beforehand, taking
 * the front entry each time and cancelling once a queue runs dry.
 */
#include "fakes/fake_files.h"

#include <fstream>

namespace veld::testing {

void FakeSoundPlayer::close() {
    events.emplace_back("close");
    playing = false;
}

// The open is logged before the check, so a refused file still shows up in played().
bool FakeSoundPlayer::open(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    events.push_back("open " + name);
    return !unplayable.contains(name);
}

void FakeSoundPlayer::play() {
    events.emplace_back("play");
    playing = true;
}

SoundRecorder::SoundRecorder(SoundEffects& effects) {
    // The files only have to exist, since the fake player looks at nothing but the file name.
    for (const Sound sound : allSounds())
        folder.write(std::filesystem::path("wave") / std::string(soundFile(sound)), "RIFF");
    effects.attachPlayer(player, folder.path() / "wave");
}

std::vector<std::string> SoundRecorder::played() const {
    std::vector<std::string> files;
    for (const std::string& event : player.events)
        if (event.starts_with("open ")) files.push_back(event.substr(5));
    return files;
}

std::vector<std::filesystem::path> FakeStudyFileDialogs::openFiles(
    const std::filesystem::path& folder) {
    folders.push_back(folder);
    if (openAnswers.empty()) return {};
    std::vector<std::filesystem::path> chosen = std::move(openAnswers.front());
    openAnswers.pop_front();
    return chosen;
}

std::optional<SaveChoice> FakeStudyFileDialogs::saveFile(const std::filesystem::path& folder,
                                                         std::u16string_view proposedName,
                                                         RecordFileType type) {
    folders.push_back(folder);
    proposedNames.emplace_back(proposedName);
    typesOffered.push_back(type);
    // A type answer is used up even when the save answer below cancels, so each dialog takes
    // exactly one entry from each queue.
    if (!typeAnswers.empty()) {
        type = typeAnswers.front();
        typeAnswers.pop_front();
    }
    if (saveAnswers.empty()) return std::nullopt;
    std::optional<std::filesystem::path> chosen = std::move(saveAnswers.front());
    saveAnswers.pop_front();
    // A queued nullopt cancels just like an empty queue.
    if (!chosen) return std::nullopt;
    return SaveChoice{*chosen, type};
}

std::optional<std::size_t> FakeStudyFileDialogs::chooseGame(const CollectionGames& games) {
    collectionsShown.push_back(games);
    if (gameAnswers.empty()) return std::nullopt;
    const std::size_t chosen = gameAnswers.front();
    gameAnswers.pop_front();
    return chosen;
}

RecordInfoAnswer FakeStudyFileDialogs::recordInfo(RecordInfoModel& model) {
    recordInfoShown.push_back(model);
    // Without onRecordInfo every record information dialog is cancelled.
    return onRecordInfo ? onRecordInfo(model) : RecordInfoAnswer::Cancel;
}

void FakeStudyFileDialogs::openEditor(std::u16string_view text, std::string_view hint) {
    editorsOpened.emplace_back(std::u16string(text), std::string(hint));
}

}  // namespace veld::testing
