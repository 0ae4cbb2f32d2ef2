// The file commands of the study room: new record, open, save, save under a new name, the record
// information dialog, taking the current position as a new record; the saving of finished games;
// and the shared step that turns a record received as text into a window on a given page.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "go/sgf/sgf_reader.h"
#include "go/sgf/sgf_writer.h"
#include "go/window/rooms.h"
#include "protocol/datetime.h"

namespace veld {

class Dialogs;
class NameLists;
class SettingsStore;
class Shell;
class SoundEffects;
class TextTable;
struct Language;

// The record information dialog "Game Record Title": filled before it opens, read back after OK.
struct RecordInfoModel {
    std::u16string title, black, blackRank, white, whiteRank, result, date, komi;
    // The drop-down items of the title box and of the two name boxes (NameLists::items).
    std::vector<std::u16string> titleItems, playerItems;
    // The drop-down items of the two rank boxes: "9p" ... "1p", "9d" ... "1d", "1k" ... "25k".
    std::vector<std::u16string> rankItems;
};

// How the record information dialog closed: OK, Cancel, or "編輯" chosen in the title box or in
// a name box.
enum class RecordInfoAnswer { Ok, Cancel, EditTitles, EditPlayers };

// The forms a record file is written in: the program's own record dialect, or standard SGF that
// other programs read.
enum class RecordFileType { RecordDialect, StandardSgf };

// What the save dialog gave: the file and the type chosen for it.
struct SaveChoice {
    std::filesystem::path path;
    RecordFileType type = RecordFileType::RecordDialect;
};

// One game of a collection file, as the list of its games shows it.
struct CollectionGame {
    int game = 0;  // the game's 0-based number among the file's game trees
    std::u16string black, white, result, date, event;

    // The texts of the columns, in the order of collectionColumns: the game's number (from 1),
    // black and white (each name with its rank), the result as shown, the date, the event.
    std::vector<std::u16string> cells() const;
};

// A collection file's readable games, to choose the one to open.
struct CollectionGames {
    std::filesystem::path file;
    std::vector<CollectionGame> rows;
};

// The captions of the game list's columns: "局", "黑棋", "白棋", "結果", "日期", "標題".
std::vector<std::u16string_view> collectionColumns();

// The dialogs of the study room's file commands.
class StudyFileDialogs {
  public:
    virtual ~StudyFileDialogs() = default;
    // The open dialog: several files, filter "sgf files (*.sgf)|*.sgf", starting in folder.
    // Empty when cancelled.
    virtual std::vector<std::filesystem::path> openFiles(const std::filesystem::path& folder) = 0;
    // The save dialog, starting in folder and proposing the file name (may be empty), with the
    // file types "sgf |*.sgf" (the record dialect) and "SGF (FF[4], UTF-8)", type chosen at
    // first. nullopt when cancelled.
    virtual std::optional<SaveChoice> saveFile(const std::filesystem::path& folder,
                                               std::u16string_view proposedName,
                                               RecordFileType type) = 0;
    // The list of a collection file's games: the index of the row chosen; nullopt when
    // cancelled.
    virtual std::optional<std::size_t> chooseGame(const CollectionGames& games) = 0;
    // The modal record information dialog; the model holds what the user left in it.
    virtual RecordInfoAnswer recordInfo(RecordInfoModel& model) = 0;
    // Shows the editor page "編輯" with the text and the hint that says what it edits.
    virtual void openEditor(std::u16string_view text, std::string_view hint) = 0;
};

// What the study room's file commands read besides their ports.
struct StudyFilesEnvironment {
    // The current local date-time (new records are dated with it).
    std::function<DateTime()> now = [] { return nowDateTime(); };
    // The record tab "棋譜" of the topic page is visible.
    std::function<bool()> topicRecordTabVisible = [] { return false; };
};

class StudyFiles {
  public:
    // Every reference must outlive the commands. The settings keep the folder of the file
    // dialogs and the file type saved last.
    StudyFiles(Rooms& rooms, StudyFileDialogs& dialogs, Dialogs& boxes, Shell& shell,
               Language& language, SoundEffects& sounds, NameLists& lists, const TextTable& texts,
               SettingsStore& settings, std::filesystem::path programFolder,
               StudyFilesEnvironment environment = {});

    // The board size of the next new record: 19 at start.
    int newRecordSize() const { return newRecordSize_; }
    // "開新" with a size (19, 17, 15, 13, 11, 9, 7, 5), also from the button "開新棋譜": the
    // click sound, the size kept for later new records, and a new record of that size on a new
    // study room tab captioned "New", dated today.
    void newRecord(int size);
    // "開舊" (the file code page as the user chose it) and the button "開舊棋譜" (the file code
    // page of the system's language first). Every file chosen that holds a record opens on a tab
    // of its own; a file open already shows its tab instead. A file of several games offers the
    // list of them and opens the one chosen (or none), without taking the file's name, so that
    // saving it cannot put one game in place of the whole collection. Then the click sound, and
    // one warning naming the files that could not be read.
    void openFiles(bool fromButton);
    // "存檔" (WithVoice) and "存簡" (WithoutComments): the current window written to its file,
    // in the type it was last saved in there, or to a file chosen in the save dialog for a
    // record that has none. False when nothing was written (no window, cancelled, or the file
    // cannot be written, which a warning tells).
    bool save(SgfWriteMode mode);
    // "另存": as save, with the dialog always, proposing black-white + suffix; writes WithVoice
    // in the record dialect, or as standard SGF when that type is chosen.
    bool saveAs(std::u16string_view suffix = u"");
    // "內容": the record information dialog for the current window. OK takes the information
    // into the record and renames the tab; "編輯" opens the editor page with its list.
    void recordInformation();
    // "擷取棋形": the current window's position as the setup stones of a new study record.
    void takePosition();
    // A finished game saved as games/<stampNow>-<black>-<white>.sgf below the program folder
    // (characters that no file name may hold become "_"), which becomes the window's file name.
    // Empty, with the window's file name unchanged and a warning shown, when it cannot be
    // written.
    std::filesystem::path autosavegamefile(GoBrowser& window, DateTime now);
    // A record received as text, as a new window shown as the page shows records: study room,
    // observation room, game records page, topic page. Null, with "檔案格式錯誤！" in the status
    // line, when the text holds no record. On any other page the window is on no tab: it is
    // kept here until the next such window replaces it.
    GoBrowser* scanAndShowSGFstring(std::string_view text, Room page);
    // A record shown for marking on the page, at k moves from its start, where the user may not
    // act. Null when the text holds no record.
    GoBrowser* scansgfgoto(std::string_view text, int k, Room page);
    // The study room page came to the front: with no window there, a new empty record (as
    // "開新" at the current size, without the sound).
    void studyRoomShown();

  private:
    SgfReadOptions readOptions() const;
    // The caption of a record's tab: black-white, or "無題" when both names are empty.
    std::u16string recordCaption(const GoBrowser& window) const;
    // A new window with an empty record of the size, its event written "New".
    std::unique_ptr<GoBrowser> newStudyWindow(int size) const;
    void openNewRecord();
    // The window read from the text; null (status line told) when it holds no record.
    std::unique_ptr<GoBrowser> readRecordText(std::string_view text);
    // Where the open and save dialogs start: the folder used last, or the folder "games" of the
    // program folder (made when missing) before any or when that folder is gone.
    std::filesystem::path dialogFolder() const;
    // The study room's window of the file; null when the file is open in none.
    GoBrowser* windowOfFile(const std::filesystem::path& file) const;
    // Reads the file into a new study window on a tab, asking which game of a collection (the
    // user may choose none). False when the file holds no readable record.
    bool openFile(const std::filesystem::path& file);
    void rememberFolder(const std::filesystem::path& file);
    // Writes the window to the file; on success the file becomes its file name, otherwise a
    // warning names the file.
    bool writeTo(GoBrowser& window, const std::filesystem::path& path, SgfWriteMode mode,
                 RecordFileType type);
    bool saveWithDialog(GoBrowser& window, std::u16string_view proposedName, SgfWriteMode mode);

    Rooms& rooms_;
    StudyFileDialogs& dialogs_;
    Dialogs& boxes_;
    Shell& shell_;
    Language& language_;
    SoundEffects& sounds_;
    NameLists& lists_;
    const TextTable& texts_;
    SettingsStore& settings_;
    std::filesystem::path programFolder_;
    StudyFilesEnvironment environment_;
    int newRecordSize_ = 19;
    // The type each file was written in last; saving to it again keeps that type.
    std::map<std::filesystem::path, RecordFileType> fileTypes_;
    std::unique_ptr<GoBrowser> pageWindow_;  // the window of a page that shows no records
};

// The name with every character that no file name may hold (/ \ : * ? " < > | and control
// characters) replaced by "_".
std::u16string safeFileName(std::u16string_view name);

}  // namespace veld
