// Recording fakes of the file player and of the study room's file dialogs.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fakes/temp_folder.h"
#include "sound/sound_effects.h"
#include "study/study_files.h"

namespace veld::testing {

// Records "close", "open <file name>" and "play"; opens every file except those named in
// unplayable (by file name).
class FakeSoundPlayer : public SoundPlayer {
  public:
    void close() override;
    bool open(const std::filesystem::path& path) override;
    void play() override;
    bool isPlaying() const override { return playing; }

    std::vector<std::string> events;
    std::set<std::string> unplayable;
    bool playing = false;
};

// A recording player attached to the effects, over a wave folder that holds a file for every
// effect.
class SoundRecorder {
  public:
    explicit SoundRecorder(SoundEffects& effects);
    // The files played, in order.
    std::vector<std::string> played() const;
    void clear() { player.events.clear(); }

    TempFolder folder;
    FakeSoundPlayer player;
};

class FakeStudyFileDialogs : public StudyFileDialogs {
  public:
    std::vector<std::filesystem::path> openFiles(const std::filesystem::path& folder) override;
    std::optional<SaveChoice> saveFile(const std::filesystem::path& folder,
                                       std::u16string_view proposedName,
                                       RecordFileType type) override;
    std::optional<std::size_t> chooseGame(const CollectionGames& games) override;
    RecordInfoAnswer recordInfo(RecordInfoModel& model) override;
    void openEditor(std::u16string_view text, std::string_view hint) override;

    // The files chosen in the open dialogs, in order; cancel when none is left.
    std::deque<std::vector<std::filesystem::path>> openAnswers;
    // The files chosen in the save dialogs, in order; nullopt and an empty queue are Cancel.
    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    // The file types chosen in the save dialogs, in order; the type offered when none is left.
    std::deque<RecordFileType> typeAnswers;
    std::vector<std::u16string> proposedNames;
    std::vector<RecordFileType> typesOffered;
    // The folders the open and save dialogs started in, in order.
    std::vector<std::filesystem::path> folders;
    // The rows chosen in the game lists, in order; cancel when none is left.
    std::deque<std::size_t> gameAnswers;
    std::vector<CollectionGames> collectionsShown;
    // What the user does in the record information dialog; Cancel without it.
    std::function<RecordInfoAnswer(RecordInfoModel&)> onRecordInfo;
    std::vector<RecordInfoModel> recordInfoShown;  // the models as the dialogs opened
    std::vector<std::pair<std::u16string, std::string>> editorsOpened;  // text, hint
};

}  // namespace veld::testing
