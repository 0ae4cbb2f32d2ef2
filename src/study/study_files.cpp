/*
 * Opens, saves and describes the go records of the study room, and turns record text into tabs of
 * the other rooms. A file is read whole and each game in it is parsed. When there are several
 * games, a chooser picks one, and that game is parsed again from the same bytes. Saving goes
 * either to the window's known file, with the type recorded in fileTypes_ when it was last
 * written, or through a save dialog. The dialog's folder and file type persist in the settings
 * store. Record text from other rooms is read with the same code-page options. It becomes a tab of
 * the requested room, or else the single window kept in pageWindow_.
 */
#include "study/study_files.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "go/sgf/sgf_standard.h"
#include "ports/ports.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/language.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"
#include "sound/sound_effects.h"
#include "study/name_lists.h"
#include "support/file_write.h"

namespace veld {

namespace {

// Record files are written in code page 950 whatever the system; the names and labels of the
// files read are taken in the same code page, so that what the program writes reads back alike.
constexpr int kRecordCodePage = 950;

// The warning's text is this prefix followed by the path that could not be written.
constexpr std::u16string_view kCannotWrite = u"無法寫入檔案：";
// The caption of the tabs of new records and taken positions.
constexpr std::u16string_view kNewCaption = u"New";

// Settings: the folder of the file dialogs used last (UTF-8), and the file type saved last.
constexpr std::string_view kFolderSetting = "sgffolder";
// Holds kStandardSgfSetting or kRecordDialectSetting; any other value is read as the record
// dialect.
constexpr std::string_view kFileTypeSetting = "sgffiletype";
constexpr std::string_view kStandardSgfSetting = "ff4";
constexpr std::string_view kRecordDialectSetting = "sgf";

// The date of a new record, "yyyy/mm/dd"; empty when now is no valid date-time.
std::string shortDate(DateTime now) {
    // The year is padded to 4 digits and the month and day to 2, so month 3 is written "03".
    const std::optional<DateTimeFields> f = decodeDateTime(now);
    if (!f) return {};
    return padZero(std::to_string(f->year), 4) + "/" + padZero(std::to_string(f->month), 2) + "/" +
           padZero(std::to_string(f->day), 2);
}

// An empty part returns the text unchanged; without this check, find would match at the same place
// forever. After an erase, the search resumes at the erase position.
std::u16string withoutAll(std::u16string text, std::u16string_view part) {
    if (part.empty()) return text;
    for (std::size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// The whole file; nullopt when it cannot be read or is larger than any record text may be.
std::optional<std::string> readRecordFile(const std::filesystem::path& path) {
    // The size is checked before any byte is read, so a file over sgf::kMaxTextBytes is never
    // loaded.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > sgf::kMaxTextBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed stream that has not reached end of file counts as a read error.
    if (!in && !in.eof()) return std::nullopt;
    return bytes;
}

// "name rank" with one space between; the name alone when there is no rank.
std::u16string withRank(const std::u16string& name, const std::u16string& rank) {
    return rank.empty() ? name : name + u" " + rank;
}

// A row of the game chooser; the date is stored as bytes and is converted for display.
CollectionGame collectionGame(int game, const RecordInfo& info) {
    CollectionGame row;
    row.game = game;
    row.black = withRank(info.blackName, info.blackRank);
    row.white = withRank(info.whiteName, info.whiteRank);
    row.result = info.resultText;
    row.date = big5ToWide(info.date);
    row.event = info.eventName;
    return row;
}

}  // namespace

// The game index counts from 0 but is shown from 1, so game 0 appears as "1". The cells follow the
// order of collectionColumns.
std::vector<std::u16string> CollectionGame::cells() const {
    return {utf8ToWide(std::to_string(game + 1)), black, white, result, date, event};
}

std::vector<std::u16string_view> collectionColumns() {
    return {u"局", u"黑棋", u"白棋", u"結果", u"日期", u"標題"};
}

// Control characters below 0x20 and each of the nine characters in the list become '_', and the
// length is kept: "A/B" gives "A_B".
std::u16string safeFileName(std::u16string_view name) {
    std::u16string result(name);
    for (char16_t& c : result)
        if (c < 0x20 || std::u16string_view(u"/\\:*?\"<>|").find(c) != std::u16string_view::npos)
            c = u'_';
    return result;
}

StudyFiles::StudyFiles(Rooms& rooms, StudyFileDialogs& dialogs, Dialogs& boxes, Shell& shell,
                       Language& language, SoundEffects& sounds, NameLists& lists,
                       const TextTable& texts, SettingsStore& settings,
                       std::filesystem::path programFolder, StudyFilesEnvironment environment)
    : rooms_(rooms),
      dialogs_(dialogs),
      boxes_(boxes),
      shell_(shell),
      language_(language),
      sounds_(sounds),
      lists_(lists),
      texts_(texts),
      settings_(settings),
      programFolder_(std::move(programFolder)),
      environment_(std::move(environment)) {}

// Names and labels are read in code page 950; the file's own code page comes from the language
// setting.
SgfReadOptions StudyFiles::readOptions() const {
    SgfReadOptions options;
    options.systemCodePage = kRecordCodePage;
    options.fileCodePage = language_.fileCodePage;
    return options;
}

// With only one name, the caption still has the dash, such as "-White".
std::u16string StudyFiles::recordCaption(const GoBrowser& window) const {
    const RecordInfo& info = window.info;
    if (info.blackName.empty() && info.whiteName.empty()) return texts_.uiText(text::kUntitled);
    return info.blackName + u"-" + info.whiteName;
}

std::unique_ptr<GoBrowser> StudyFiles::newStudyWindow(int size) const {
    std::unique_ptr<GoBrowser> window = rooms_.newWindow();
    window->newRecord(size);
    window->info.eventWritten = "New";
    return window;
}

// Uses the size of the last newRecord call; the date comes from the environment's clock.
void StudyFiles::openNewRecord() {
    std::unique_ptr<GoBrowser> window = newStudyWindow(newRecordSize_);
    window->info.date = shortDate(environment_.now());
    // The new tab lays the room's board picture out for the record's size.
    rooms_.createGoTab(std::move(window), kNewCaption, TabKind::newSGF, Role::Study, Room::Study);
}

void StudyFiles::newRecord(int size) {
    sounds_.play(Sound::Click);
    newRecordSize_ = size;
    openNewRecord();
}

// Makes sure the study room is never shown without a board.
void StudyFiles::studyRoomShown() {
    if (rooms_.windowCount(Room::Study) == 0) openNewRecord();
}

// The last folder is used only while it still exists. Otherwise "games" in the program folder is
// returned, even when it could not be created.
std::filesystem::path StudyFiles::dialogFolder() const {
    const std::filesystem::path last(utf8ToWide(settings_.readString(kFolderSetting)));
    std::error_code error;
    if (!last.empty() && std::filesystem::is_directory(last, error)) return last;
    const std::filesystem::path games = programFolder_ / "games";
    std::filesystem::create_directories(games, error);  // a dialog shows where it can
    return games;
}

void StudyFiles::rememberFolder(const std::filesystem::path& file) {
    // Stores the folder of the file, not the file itself.
    settings_.writeString(kFolderSetting, wideToUtf8(file.parent_path().u16string()));
}

// equivalent matches different spellings of the same file; a path that cannot be compared, and a
// window with no file name, are skipped.
GoBrowser* StudyFiles::windowOfFile(const std::filesystem::path& file) const {
    for (int i = 0; i < rooms_.windowCount(Room::Study); ++i) {
        GoBrowser* window = rooms_.windowAt(Room::Study, i);
        std::error_code error;
        if (!window->fileName.empty() && std::filesystem::equivalent(window->fileName, file, error))
            return window;
    }
    return nullptr;
}

bool StudyFiles::openFile(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = readRecordFile(file);
    if (!bytes) return false;
    // Every game is read once for the list; of the trees only the first readable one is kept.
    CollectionGames list{file, {}};
    SgfReadResult first;
    int trees = 0;
    forEachSgfGame(*bytes, readOptions(), [&](SgfReadResult& read, int index) {
        ++trees;
        if (!read.ok()) return true;
        list.rows.push_back(collectionGame(
            index, RecordInfo::fromRoot(*read.root, read.boardSize, read.hasVoice, texts_)));
        if (list.rows.size() == 1) first = std::move(read);
        return true;
    });
    // A file with no readable game counts as a failure.
    if (list.rows.empty()) return false;

    std::size_t chosen = 0;
    if (list.rows.size() > 1) {
        const std::optional<std::size_t> answer = dialogs_.chooseGame(list);
        // A cancelled choice returns true, so the file is not reported as unreadable.
        if (!answer || *answer >= list.rows.size()) return true;  // cancelled: nothing to tell
        chosen = *answer;
    }
    // Game 0 was already kept. For another choice, the bytes are parsed again up to its tree: with
    // tree 0 unreadable and trees 1 and 2 readable, row 1 holds game 2 and the walk stops at index
    // 2.
    if (chosen > 0) {
        const int game = list.rows[chosen].game;
        forEachSgfGame(*bytes, readOptions(), [&](SgfReadResult& read, int index) {
            // Trees before the chosen index are skipped; the first one at or after it is taken and
            // the walk is told to stop.
            if (index < game) return true;
            first = std::move(read);
            return false;
        });
    }
    std::unique_ptr<GoBrowser> window = rooms_.newWindow();
    // A game that fails to load counts as a failure of the file.
    if (!window->loadRecord(std::move(first))) return false;
    // A file of one game is the record's file; a game of several is saved to a file of its own.
    if (trees == 1) {
        window->loadedText = *bytes;
        window->fileName = file;
    }
    const std::u16string caption = recordCaption(*window);
    rooms_.createGoTab(std::move(window), caption, TabKind::oldSGF, Role::Study, Room::Study);
    return true;
}

void StudyFiles::openFiles(bool fromButton) {
    if (fromButton) {
        // Opening from the button first applies the code page and lets the shell check it before
        // the dialog.
        language_.setcodepage();
        shell_.checkOpenCodePage(language_.fileCodePage);
    }
    const std::vector<std::filesystem::path> files = dialogs_.openFiles(dialogFolder());
    if (files.empty()) return;
    rememberFolder(files.front());
    std::vector<std::filesystem::path> failed;
    for (const std::filesystem::path& file : files) {
        // A file already open is not read again; its tab is selected instead.
        if (const GoBrowser* open = windowOfFile(file)) {
            rooms_.selectTab(Room::Study, rooms_.findTabIndex(*open, Room::Study));
            continue;
        }
        if (!openFile(file)) failed.push_back(file);
    }
    sounds_.play(Sound::Click);
    // One failure names its file; several give a count, such as "3 files " followed by the
    // message.
    if (failed.size() == 1) {
        boxes_.showWarning(failed.front().u16string() + texts_.uiText(text::kBadFileFormat));
    } else if (failed.size() > 1) {
        boxes_.showWarning(utf8ToWide(std::to_string(failed.size())) + u" files " +
                           texts_.uiText(text::kBadFileFormat));
    }
}

bool StudyFiles::writeTo(GoBrowser& window, const std::filesystem::path& path, SgfWriteMode mode,
                         RecordFileType type) {
    bool written = false;
    if (type == RecordFileType::StandardSgf) {
        RecordInfo info = window.info;
        // The size is set on a copy, so the window's own info is left as it was.
        info.boardSize = window.boardSize();
        // A write that fails must not cost the file what it held.
        written = replaceFile(path, writeStandardSgf(window.root(), info, mode));
    } else {
        written = window.saveToFile(path, mode);
    }
    // A failed write keeps the window's old file name, so the next save tries that name again.
    if (!written) {
        boxes_.showWarning(std::u16string(kCannotWrite) + path.u16string());
        return false;
    }
    window.fileName = path;
    // This mapping is how save later knows which type to write to this path.
    fileTypes_[path] = type;
    return true;
}

bool StudyFiles::saveWithDialog(GoBrowser& window, std::u16string_view proposedName,
                                SgfWriteMode mode) {
    // The type saved last becomes the dialog's proposed type.
    const RecordFileType lastType = settings_.readString(kFileTypeSetting) == kStandardSgfSetting
                                        ? RecordFileType::StandardSgf
                                        : RecordFileType::RecordDialect;
    std::optional<SaveChoice> chosen =
        dialogs_.saveFile(dialogFolder(), safeFileName(proposedName), lastType);
    if (!chosen || chosen->path.empty()) return false;
    // "game" becomes "game.sgf"; a name with any extension, such as "game.txt", is kept.
    if (!chosen->path.has_extension()) chosen->path += ".sgf";
    // The folder and type are remembered before the write, so they stay even when the write fails.
    rememberFolder(chosen->path);
    settings_.writeString(kFileTypeSetting, chosen->type == RecordFileType::StandardSgf
                                                ? kStandardSgfSetting
                                                : kRecordDialectSetting);
    return writeTo(window, chosen->path, mode, chosen->type);
}

bool StudyFiles::save(SgfWriteMode mode) {
    GoBrowser* window = rooms_.currentgobrowser();
    if (!window) return false;
    // A comment being edited is stored in the record before it is written.
    window->saveCommentEdit();
    if (!window->fileName.empty()) {
        const auto known = fileTypes_.find(window->fileName);
        // A file opened but not yet written in this run has no recorded type and is written in the
        // record dialect.
        return writeTo(*window, window->fileName, mode,
                       known == fileTypes_.end() ? RecordFileType::RecordDialect : known->second);
    }
    const RecordInfo& info = window->info;
    // A name is proposed only when both player names are non-blank after trimming.
    const bool named = !trimSpacesW(info.blackName).empty() && !trimSpacesW(info.whiteName).empty();
    return saveWithDialog(*window, named ? info.blackName + u"-" + info.whiteName : u"", mode);
}

// Always asks for a path, proposes "black-white" with the suffix appended, and writes with voice.
bool StudyFiles::saveAs(std::u16string_view suffix) {
    GoBrowser* window = rooms_.currentgobrowser();
    if (!window) return false;
    window->saveCommentEdit();
    const RecordInfo& info = window->info;
    std::u16string proposed = info.blackName + u"-" + info.whiteName;
    proposed += suffix;
    return saveWithDialog(*window, proposed, SgfWriteMode::WithVoice);
}

void StudyFiles::recordInformation() {
    GoBrowser* window = rooms_.currentgobrowser();
    if (!window) return;
    RecordInfo& info = window->info;
    RecordInfoModel model;
    // The title is shown without its underscores.
    model.title = withoutAll(info.eventName, texts_.uiText(text::kUnderscore));
    model.black = info.blackName;
    model.blackRank = big5ToWide(info.blackRankWritten);
    model.white = info.whiteName;
    model.whiteRank = big5ToWide(info.whiteRankWritten);
    model.result = big5ToWide(info.resultCode);
    model.date = big5ToWide(info.date);
    model.komi = big5ToWide(info.komi);
    model.titleItems = lists_.items(NameList::Games);
    model.playerItems = lists_.items(NameList::Players);
    for (const std::string& rank : rankChoices()) model.rankItems.push_back(big5ToWide(rank));

    switch (dialogs_.recordInfo(model)) {
        case RecordInfoAnswer::Cancel:
            return;
        // Choosing to edit a list opens its editor and drops the box's changes to the record.
        case RecordInfoAnswer::EditTitles:
            dialogs_.openEditor(lists_.editText(NameList::Games), NameLists::hint(NameList::Games));
            return;
        case RecordInfoAnswer::EditPlayers:
            dialogs_.openEditor(lists_.editText(NameList::Players),
                                NameLists::hint(NameList::Players));
            return;
        case RecordInfoAnswer::Ok:
            break;
    }
    info.setEventName(model.title);
    info.setBlackName(model.black);
    info.setWhiteName(model.white);
    // The box gives the result as it is to be shown, and as a code in code page 950.
    info.resultCode = wideToBig5(model.result);
    info.resultText = model.result;
    info.setBlackRank(model.blackRank);
    info.setWhiteRank(model.whiteRank);
    info.date = wideToBig5(model.date);
    info.komi = wideToBig5(model.komi);
    window->refreshPlayers();
    // The tab caption changes only when the record's written black name is non-empty.
    if (!info.blackNameWritten.empty())
        rooms_.setTabCaption(*window, info.blackName + u"-" + info.whiteName);
}

void StudyFiles::takePosition() {
    const GoBrowser* source = rooms_.currentgobrowser();
    if (!source) return;
    // The stones are collected before the new tab is made. They are added as setup stones on a
    // board of the same size, so the new record has no moves.
    const std::vector<Tgp> stones = source->board().occupiedPoints();
    GoBrowser& window = rooms_.createGoTab(newStudyWindow(source->boardSize()), kNewCaption,
                                           TabKind::newSGF, Role::Study, Room::Study);
    for (const Tgp& stone : stones) window.addSetupStone(stone.x, stone.y, stone.colour);
}

// Always writes the record dialect in normal mode, to "stamp-black-white.sgf" in "games" with
// unsafe characters replaced. Returns the path, or an empty path when the write failed, in which
// case writeTo has already warned.
std::filesystem::path StudyFiles::autosavegamefile(GoBrowser& window, DateTime now) {
    const std::filesystem::path folder = programFolder_ / "games";
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
    std::filesystem::create_directories(folder, ignored);
    const RecordInfo& info = window.info;
    const std::u16string name =
        utf8ToWide(stampNow(now)) + u"-" + info.blackName + u"-" + info.whiteName + u".sgf";
    const std::filesystem::path path = folder / std::filesystem::path(safeFileName(name));
    return writeTo(window, path, SgfWriteMode::Normal, RecordFileType::RecordDialect)
               ? path
               : std::filesystem::path();
}

std::unique_ptr<GoBrowser> StudyFiles::readRecordText(std::string_view text) {
    std::unique_ptr<GoBrowser> window = rooms_.newWindow();
    // Text that fails to parse shows a status message instead of a tab.
    if (!window->loadFromText(text, readOptions())) {
        shell_.showStatus(texts_.uiText(text::kBadRecordText));
        return nullptr;
    }
    return window;
}

GoBrowser* StudyFiles::scanAndShowSGFstring(std::string_view text, Room page) {
    std::unique_ptr<GoBrowser> read = readRecordText(text);
    if (!read) return nullptr;
    const std::u16string caption = recordCaption(*read);
    switch (page) {
        case Room::Study: {
            GoBrowser& w = rooms_.createGoTab(std::move(read), caption, TabKind::oldSGF,
                                              Role::Study, Room::Study);
            w.online.mayAct = true;
            // A record that starts from a position is shown at its start; any other at move 10.
            const Node& root = w.root();
            // A root with no move has its setup checked on its first child as well.
            const Node* first = root.colour == kEmpty ? root.firstChild.get() : &root;
            if (root.blackSetup.empty() && (!first || first->blackSetup.empty())) w.moveBy(10);
            return &w;
        }
        case Room::Observation: {
            const std::u16string players = read->info.blackName + u"-" + read->info.whiteName;
            GoBrowser& w = rooms_.createGoTab(std::move(read), players, TabKind::obgame,
                                              Role::Observing, Room::Observation);
            // Observation tabs play through the record automatically from its start.
            w.online.phase = Phase::SearchRecord;
            w.autoplay.on = true;
            w.goToStart();
            return &w;
        }
        case Room::GameRecords: {
            GoBrowser& w = rooms_.createGoTab(std::move(read), caption, TabKind::oldSGF,
                                              Role::Study, Room::GameRecords);
            w.moveBy(10);
            w.online.mayAct = false;
            return &w;
        }
        case Room::Topics: {
            GoBrowser& w = rooms_.createGoTab(std::move(read), caption, TabKind::oldSGF,
                                              Role::Study, Room::Topics);
            w.online.mayAct = true;
            // A topic record jumps to move 10 only when it has no setup stones and the topic
            // page's record tab is visible.
            if (w.root().blackSetup.empty() && environment_.topicRecordTabVisible()) w.moveBy(10);
            return &w;
        }
        case Room::Game:
        case Room::PatternSearch:
        case Room::GameMarks:
            break;
    }
    // Rooms without a tab here keep the window in pageWindow_, replacing the one kept before.
    pageWindow_ = std::move(read);
    return pageWindow_.get();
}

GoBrowser* StudyFiles::scansgfgoto(std::string_view text, int k, Room page) {
    std::unique_ptr<GoBrowser> read = readRecordText(text);
    if (!read) return nullptr;
    const std::u16string caption = recordCaption(*read);
    // The record opens in the given room at move k, as a marked record that cannot be acted on.
    GoBrowser& w =
        rooms_.createGoTab(std::move(read), caption, TabKind::marksgf, Role::Study, page);
    w.moveBy(k);
    w.online.mayAct = false;
    return &w;
}

}  // namespace veld
