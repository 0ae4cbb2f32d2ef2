/*
 * Tests the study room's file commands through a Files fixture that wires StudyFiles to fake file
 * dialogs, fake message boxes, a fake sound player and a temporary program folder, with a fixed
 * clock and a switch for the topic record tab. Each test queues answers on the fake dialogs (files
 * to open, names to save under, games or types to choose) and calls one StudyFiles command. It
 * then checks the windows and tabs in the rooms, the bytes written to disk, the boxes shown and
 * the sounds played. Each test builds its own Files, so one test's queued answers and folder never
 * reach another.
 */
#include "study/study_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "go/model/tree.h"
#include "protocol/codepage.h"
#include "protocol/language.h"
#include "protocol/text_table.h"
#include "protocol/wire.h"
#include "sound/sound_effects.h"
#include "study/name_lists.h"
#include "study/study_fixture.h"

namespace veld {
namespace {

using Strings = std::vector<std::string>;
using Texts = std::vector<std::u16string>;

// Reads the whole file as raw bytes; a path that cannot be opened yields an empty string, because
// both stream iterators are at the end from the start.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The two-letter points, in order.
std::string points(const std::vector<Tgp>& stones) {
    // Points are 1-based, so x of 1 becomes 'a': the points {3,3} then {5,5} give "cc ee", the
    // form the setup-stone checks compare against.
    std::string text;
    for (const Tgp& p : stones) {
        if (!text.empty()) text += ' ';
        text += static_cast<char>('a' + p.x - 1);
        text += static_cast<char>('a' + p.y - 1);
    }
    return text;
}

// The study room with its file commands over a program folder of its own, on 7 March 2009.
struct Files {
    // The click sound and both name lists must be on disk before lists.load() reads the doc folder
    // and the player is pointed at the wave folder; the lists keep CRLF line ends, which the
    // editor check later expects back unchanged.
    Files() {
        folder.write("wave/click.wav", "RIFF");
        folder.write("doc/gamelist.txt", "名人戰\r\n");
        folder.write("doc/playerlist.txt", "李昌鎬\r\n曺薰鉉\r\n");
        lists.load();
        sounds.attachPlayer(player, folder.path() / "wave");
    }

    // Captions in the order the study room's tab bar holds them, so a test can check both which
    // windows exist and their order.
    std::vector<std::u16string> tabCaptions() const {
        std::vector<std::u16string> captions;
        for (const auto& tab : s.study.tabs.tabs) captions.push_back(tab.caption);
        return captions;
    }
    // Dereferences the current window, so only a test that knows a window is shown may call it.
    GoBrowser& current() { return *s.rooms.currentgobrowser(); }

    testing::TempFolder folder;
    test::StudyRooms s;
    testing::FakeStudyFileDialogs dialogs;
    testing::FakeDialogs boxes;
    Language language;
    testing::FakeSoundPlayer player;
    SoundEffects sounds{s.settings};
    NameLists lists{folder.path() / "doc"};
    // The fixed moment from the unwrapped optional is what both the new record's date and the
    // autosave file name are checked against.
    DateTime now = *encodeDateTime({2009, 3, 7, 21, 5, 9});
    bool topicRecordTabVisible = false;
    // Both lambdas read their field on each call, so a test can set now or topicRecordTabVisible
    // after construction and StudyFiles sees the new value.
    StudyFilesEnvironment environment{[this] { return now; },
                                      [this] { return topicRecordTabVisible; }};
    // Declared after every member it takes, because members are built in declaration order and
    // each reference must point at a built object.
    StudyFiles files{s.rooms,    dialogs,       boxes,      s.shell,
                     language,   sounds,        lists,      TextTable::builtIn(),
                     s.settings, folder.path(), environment};
};

TEST(StudyFiles, NewRecordsTakeTheChosenSizeAndToday) {
    Files f;
    // The size is 19 until a new record picks another; the choice is then kept for later calls.
    EXPECT_EQ(f.files.newRecordSize(), 19);
    f.files.newRecord(9);
    // Each command that makes a sound closes the click, reopens it, then plays it.
    EXPECT_EQ(f.player.events, (Strings{"close", "open click.wav", "play"}));
    EXPECT_EQ(f.files.newRecordSize(), 9);
    GoBrowser& w = f.current();
    EXPECT_EQ(f.tabCaptions(), Texts{u"New"});
    EXPECT_EQ(w.boardSize(), 9);
    EXPECT_EQ(f.s.study.board.size, 9);
    EXPECT_TRUE(w.online.mayAct);
    // Normal mode text carries the event name "New", the date from the fixed clock and the chosen
    // size.
    const std::string text = w.recordText(SgfWriteMode::Normal);
    EXPECT_NE(text.find("EV[New]"), std::string::npos) << text;
    EXPECT_NE(text.find("DT[2009/03/07]"), std::string::npos) << text;
    EXPECT_NE(text.find("SZ[9]"), std::string::npos) << text;

    // The study room page with a window there opens nothing more.
    f.files.studyRoomShown();
    // A window is already shown, so the count stays at one.
    EXPECT_EQ(f.s.rooms.windowCount(Room::Study), 1);

    // Without one it opens a board of the size chosen last, without the click.
    Files g;
    // A fresh fixture with no window: showing the page makes one at the size chosen last, 19 by
    // default, and plays no sound.
    g.files.studyRoomShown();
    EXPECT_EQ(g.s.rooms.windowCount(Room::Study), 1);
    EXPECT_EQ(g.current().boardSize(), 19);
    EXPECT_TRUE(g.player.events.empty());
}

TEST(StudyFiles, OpenFilesGivesATabPerRecordAndOneWarningForTheRest) {
    Files f;
    const auto a = f.folder.write("a.sgf", "(;SZ[19]PB[Lee]PW[Cho];B[pd];W[dp])");
    const auto broken = f.folder.write("broken.sgf", "not a record");
    const auto c = f.folder.write("c.sgf", "(;SZ[13];B[aa])");
    // The three paths are one answer of the open dialog, so a single openFiles call sees all of
    // them.
    f.dialogs.openAnswers.push_back({a, broken, c});
    f.files.openFiles(false);

    // The broken file opens no tab, leaving two; the 13 x 13 record has no names and gets "無題",
    // and being opened last it becomes the current window.
    EXPECT_EQ(f.tabCaptions(), (Texts{u"Lee-Cho", u"無題"}));
    EXPECT_EQ(f.s.rooms.windowAt(Room::Study, 0)->fileName, a);
    EXPECT_EQ(f.current().fileName, c);
    EXPECT_EQ(f.player.events, (Strings{"close", "open click.wav", "play"}));
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, testing::FakeDialogs::Kind::Warning);
    // A single failure is named by its path, followed by the format-error text.
    EXPECT_EQ(f.boxes.boxes[0].text, broken.u16string() + u"檔案格式錯誤");

    // Two failures, one a missing file, are counted as "2 files" in one warning instead of being
    // named, and neither opens a window.
    f.dialogs.openAnswers.push_back({broken, f.folder.path() / "missing.sgf"});
    f.files.openFiles(false);
    EXPECT_EQ(f.boxes.boxes.back().text, u"2 files 檔案格式錯誤");
    EXPECT_EQ(f.s.rooms.windowCount(Room::Study), 2);

    // Cancel: nothing at all.
    f.player.events.clear();
    // With no answer queued the dialog counts as cancelled: no click, no new box.
    f.files.openFiles(false);
    EXPECT_TRUE(f.player.events.empty());
    EXPECT_EQ(f.boxes.boxes.size(), 2u);
}

TEST(StudyFiles, AFileOpenAlreadyShowsItsTab) {
    Files f;
    const auto a = f.folder.write("a.sgf", "(;SZ[19]PB[Lee]PW[Cho];B[pd])");
    const auto b = f.folder.write("b.sgf", "(;SZ[19]PB[Lee]PW[Cho];B[dd])");
    f.dialogs.openAnswers.push_back({a, b});
    f.files.openFiles(false);
    GoBrowser* first = f.s.rooms.windowAt(Room::Study, 0);
    // The window is changed after opening so that the check below shows the second open reuses it
    // instead of reading the file again.
    first->playMove(4, 4, kWhite);  // a change that opening again must not lose

    // The extra "." makes this path differ as text from the one opened, yet it still finds the
    // open window.
    f.dialogs.openAnswers.push_back({f.folder.path() / "." / "a.sgf"});
    f.files.openFiles(false);
    EXPECT_EQ(f.s.rooms.windowCount(Room::Study), 2);
    EXPECT_EQ(f.s.rooms.currentgobrowser(), first);
    EXPECT_EQ(first->current().x, 4);
    EXPECT_TRUE(f.boxes.boxes.empty());
}

// Three games and a broken one between them: the list offers the three, and the one chosen
// opens on its own, without the collection's name (saving it must not put one game in place of
// four).
TEST(StudyFiles, ACollectionOffersItsGamesAndOpensTheOneChosen) {
    Files f;
    // The second game is broken and dropped, so rows keep the games' places in the file as their
    // numbers: 1, 3 and 4.
    const auto file =
        f.folder.write("games.sgf",
                       "(;SZ[19]EV[Cup]PB[Lee]BR[9p]PW[Cho]WR[8p]RE[B+R]DT[2009-01-01];B[pd])\n"
                       "(;B[toolong])\n"
                       "(;SZ[19]PB[Ma]PW[Nie]RE[W+3.5]DT[1988];B[dd];W[pp])\n"
                       "(;SZ[9]PB[Go]PW[Wu];B[ee])\n");
    f.dialogs.openAnswers.push_back({file});
    // The answer is a row of the list, not a game number: row 1 is game 3.
    f.dialogs.gameAnswers.push_back(1);
    f.files.openFiles(false);

    ASSERT_EQ(f.dialogs.collectionsShown.size(), 1u);
    const CollectionGames& list = f.dialogs.collectionsShown[0];
    EXPECT_EQ(list.file, file);
    ASSERT_EQ(list.rows.size(), 3u);
    // Cells are number, black with rank, white with rank, result in words, date and event; "B+R"
    // and "W+3.5" are shown as the texts below.
    EXPECT_EQ(list.rows[0].cells(),
              (Texts{u"1", u"Lee 9p", u"Cho 8p", u"黑中盤勝", u"2009-01-01", u"Cup"}));
    EXPECT_EQ(list.rows[1].cells(), (Texts{u"3", u"Ma", u"Nie", u"白3.5目勝", u"1988", u""}));
    EXPECT_EQ(list.rows[2].game, 3);
    EXPECT_EQ(collectionColumns().size(), list.rows[0].cells().size());

    GoBrowser& w = f.current();
    EXPECT_EQ(w.info.blackName, u"Ma");
    // Game 3's second move, W[pp], sits at x 16.
    EXPECT_EQ(w.root().firstChild->firstChild->x, 16);
    // The game is opened without the collection's path, so the save below must ask for a name,
    // proposed from the players.
    EXPECT_TRUE(w.fileName.empty());
    EXPECT_EQ(f.tabCaptions(), Texts{u"Ma-Nie"});
    EXPECT_TRUE(f.boxes.boxes.empty());
    // No save answer is queued, so the dialog cancels and save returns false.
    EXPECT_FALSE(f.files.save(SgfWriteMode::WithVoice));  // asks for a name, here cancelled
    EXPECT_EQ(f.dialogs.proposedNames, Texts{u"Ma-Nie"});

    // The last game, then the list cancelled: nothing opens and nothing is wrong.
    f.dialogs.openAnswers.push_back({file});
    // Row 2 is the 9 x 9 game, number 4 in the file.
    f.dialogs.gameAnswers.push_back(2);
    f.files.openFiles(false);
    EXPECT_EQ(f.current().boardSize(), 9);
    // No game answer queued: the list is still shown, making three, but cancelled, so the window
    // count stays at two.
    f.dialogs.openAnswers.push_back({file});
    f.files.openFiles(false);
    EXPECT_EQ(f.dialogs.collectionsShown.size(), 3u);
    EXPECT_EQ(f.s.rooms.windowCount(Room::Study), 2);
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST(StudyFiles, TheButtonReadsCommentsInTheCodePageOfTheSystemLanguage) {
    Files f;
    f.language.languageId = 1042;  // Korean; the user had chosen code page 950 from the menu
    // "안녕" in code page 949, in two files (a file open already is not read again).
    const std::string record = "(;SZ[19];B[aa]C[\xBE\xC8\xB3\xE7])";
    const auto file = f.folder.write("k.sgf", record);
    const auto copy = f.folder.write("k2.sgf", record);

    f.dialogs.openAnswers.push_back({file});
    // openFiles(false) reads with the code page already chosen, so the comment bytes do not come
    // out as the expected text.
    f.files.openFiles(false);
    EXPECT_NE(f.current().current().comment, u"안녕");

    f.dialogs.openAnswers.push_back({copy});
    // openFiles(true) takes the code page from the language id, sets it as the file code page and
    // the page checked in the menu, then reads the copy with it; the copy is used because a file
    // already open is not read again.
    f.files.openFiles(true);
    EXPECT_EQ(f.language.fileCodePage, 949);
    EXPECT_EQ(f.s.shell.checkedCodePage, 949);
    EXPECT_EQ(f.current().current().comment, u"안녕");
}

TEST(StudyFiles, SaveWritesBackOrAsksOnceForANewRecord) {
    Files f;
    const auto file = f.folder.write("game.sgf", "(;SZ[19]PB[Lee]PW[Cho];B[pd]C[hello])");
    f.dialogs.openAnswers.push_back({file});
    f.files.openFiles(false);
    f.current().playMove(4, 4, kWhite);
    // WithoutComments writes back to the opened file without asking for a name and drops every C
    // property.
    EXPECT_TRUE(f.files.save(SgfWriteMode::WithoutComments));
    EXPECT_TRUE(f.dialogs.proposedNames.empty());
    const std::string written = fileBytes(file);
    EXPECT_NE(written.find("W[dd]"), std::string::npos) << written;
    EXPECT_EQ(written.find("C["), std::string::npos) << written;

    // A new record without names: no name proposed; the one chosen gets ".sgf" and is kept.
    f.files.newRecord(19);
    // nullopt stands for a cancelled save dialog: save fails and the window keeps no name.
    f.dialogs.saveAnswers.push_back(std::nullopt);
    EXPECT_FALSE(f.files.save(SgfWriteMode::WithVoice));
    EXPECT_TRUE(f.current().fileName.empty());
    // "mine" has no extension, so ".sgf" is added and the result becomes the window's fileName;
    // the third save then writes there without asking, leaving two proposals.
    f.dialogs.saveAnswers.push_back(f.folder.path() / "mine");
    EXPECT_TRUE(f.files.save(SgfWriteMode::WithVoice));
    // Both proposals are empty because the new record has no player names.
    EXPECT_EQ(f.dialogs.proposedNames, (Texts{u"", u""}));
    EXPECT_EQ(f.current().fileName, f.folder.path() / "mine.sgf");
    EXPECT_TRUE(std::filesystem::exists(f.folder.path() / "mine.sgf"));
    EXPECT_TRUE(f.files.save(SgfWriteMode::WithVoice));
    EXPECT_EQ(f.dialogs.proposedNames.size(), 2u);
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST(StudyFiles, NamesProposedForFilesHoldNoForbiddenCharacters) {
    Files f;
    f.files.newRecord(19);
    // Each character not allowed in file names becomes '_': "A/B" and "C:D?" give "A_B" and
    // "C_D_", joined by '-'.
    f.current().info.setBlackName(u"A/B");
    f.current().info.setWhiteName(u"C:D?");
    // No answer is queued, so only the proposal is recorded; saveAs then adds its suffix argument
    // to the same proposal.
    f.files.save(SgfWriteMode::WithVoice);
    f.files.saveAs(u" (2)");
    EXPECT_EQ(f.dialogs.proposedNames, (Texts{u"A_B-C_D_", u"A_B-C_D_ (2)"}));
    // Backslash, star, quote, angle brackets, bar and tab each become '_', while the extension's
    // dot stays.
    EXPECT_EQ(safeFileName(u"a\\b*c\"d<e>f|g\th.sgf"), u"a_b_c_d_e_f_g_h.sgf");

    // Save under a new name always asks, proposing the names even when they are empty.
    Files g;
    g.files.newRecord(19);
    g.dialogs.saveAnswers.push_back(g.folder.path() / "one.sgf");
    EXPECT_TRUE(g.files.saveAs());
    g.dialogs.saveAnswers.push_back(g.folder.path() / "two.sgf");
    EXPECT_TRUE(g.files.saveAs());
    // saveAs proposes "-" when both names are empty: the two names joined by '-' with nothing on
    // either side, unlike save above, which proposed "".
    EXPECT_EQ(g.dialogs.proposedNames, (Texts{u"-", u"-"}));
    // Each saveAs asks even though the window already has a name, and the name chosen last is
    // kept.
    EXPECT_EQ(g.current().fileName, g.folder.path() / "two.sgf");
}

// Round, time and place and a property of another program's survive "另存" in either type.
TEST(StudyFiles, SavedRecordsKeepTheRootPropertiesTheyWereOpenedWith) {
    Files f;
    const auto file = f.folder.write(
        "foreign.sgf", "(;SZ[19]PB[Lee]PW[Cho]RO[Final]TM[3h]PC[Seoul]XZ[other][values];B[pd])");
    f.dialogs.openAnswers.push_back({file});
    f.files.openFiles(false);
    // The count is taken from the opened record; each saved file must give back the same list.
    const std::vector<Tasso> kept = keptRootProperties(f.current().root());
    ASSERT_EQ(kept.size(), 5u);
    // Each type is saved to its own file and read back with readSgf, which must parse both.
    for (const RecordFileType type : {RecordFileType::RecordDialect, RecordFileType::StandardSgf}) {
        const auto saved =
            f.folder.path() / (type == RecordFileType::StandardSgf ? "s.sgf" : "r.sgf");
        f.dialogs.saveAnswers.push_back(saved);
        f.dialogs.typeAnswers.push_back(type);
        ASSERT_TRUE(f.files.saveAs());
        const SgfReadResult back = readSgf(fileBytes(saved));
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(keptRootProperties(*back.root), kept) << saved;
        EXPECT_EQ(lookupProperty(*back.root, "PB"), u"Lee");
    }
}

TEST(StudyFiles, TheSaveDialogOffersStandardSgfAndRemembersTheChoice) {
    Files f;
    f.files.newRecord(19);
    GoBrowser& w = f.current();
    w.info.setBlackName(u"李昌鎬");
    w.info.setWhiteName(u"Cho");
    w.playMove(16, 4, kBlack);
    w.current().comment = u"好手";
    const auto standard = f.folder.path() / "standard";
    f.dialogs.saveAnswers.push_back(standard);
    f.dialogs.typeAnswers.push_back(RecordFileType::StandardSgf);
    ASSERT_TRUE(f.files.saveAs());
    // typesOffered records the type the dialog starts on: the record dialect on the first save.
    EXPECT_EQ(f.dialogs.typesOffered, std::vector{RecordFileType::RecordDialect});
    const std::string text = fileBytes(f.folder.path() / "standard.sgf");
    // Standard SGF opens with FF, CA and GM before the size and names, and writes names and
    // comments as UTF-8 text.
    EXPECT_EQ(text.rfind("(;FF[4]CA[UTF-8]GM[1]SZ[19]PB[李昌鎬]PW[Cho]", 0), 0u) << text;
    EXPECT_NE(text.find("B[pd]C[好手]"), std::string::npos) << text;

    // "存檔" keeps the file in the type it was saved in.
    w.playMove(4, 4, kWhite);
    // save keeps the type this file was last written in, so it still starts with FF[4].
    ASSERT_TRUE(f.files.save(SgfWriteMode::WithVoice));
    const std::string again = fileBytes(f.folder.path() / "standard.sgf");
    EXPECT_EQ(again.rfind("(;FF[4]", 0), 0u) << again;
    EXPECT_NE(again.find("W[dd]"), std::string::npos) << again;

    // The next dialog offers the type chosen last, the record dialect when that is chosen.
    f.files.newRecord(19);
    f.dialogs.saveAnswers.push_back(f.folder.path() / "dialect.sgf");
    f.dialogs.typeAnswers.push_back(RecordFileType::RecordDialect);
    ASSERT_TRUE(f.files.saveAs());
    // After a standard save the next dialog starts on standard; after the dialect is chosen it
    // starts on the dialect, whose files open with "(;UX[1]".
    EXPECT_EQ(f.dialogs.typesOffered.back(), RecordFileType::StandardSgf);
    EXPECT_EQ(fileBytes(f.folder.path() / "dialect.sgf").rfind("(;UX[1]", 0), 0u);
    // No save answer is queued, so this saveAs is cancelled but still records the type offered.
    f.files.saveAs();
    EXPECT_EQ(f.dialogs.typesOffered.back(), RecordFileType::RecordDialect);
}

TEST(StudyFiles, FileDialogsStartInTheGamesFolderThenWhereTheLastOneEnded) {
    Files f;
    const auto games = f.folder.path() / "games";
    // Even a cancelled open creates the games folder and starts there.
    f.files.openFiles(false);  // cancelled
    EXPECT_TRUE(std::filesystem::is_directory(games));
    const auto record = f.folder.write("mine/a.sgf", "(;SZ[19];B[pd])");
    f.dialogs.openAnswers.push_back({record});
    f.files.openFiles(false);
    f.dialogs.saveAnswers.push_back(f.folder.path() / "other" / "b.sgf");
    std::filesystem::create_directory(f.folder.path() / "other");
    f.files.saveAs();
    f.files.openFiles(false);
    std::filesystem::remove_all(f.folder.path() / "other");
    f.files.saveAs();
    // In call order: games for the cancelled open, games for the next open, the opened file's
    // folder for saveAs, the folder saved into for the open, then games again because that folder
    // was removed.
    EXPECT_EQ(f.dialogs.folders,
              (std::vector<std::filesystem::path>{games, games, record.parent_path(),
                                                  f.folder.path() / "other", games}));
}

TEST(StudyFiles, AFileThatCannotBeWrittenIsToldAndTheOldNameKept) {
    Files f;
    const auto file = f.folder.write("game.sgf", "(;SZ[19];B[pd])");
    f.dialogs.openAnswers.push_back({file});
    f.files.openFiles(false);
    // The file has become a folder.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(f.files.save(SgfWriteMode::WithVoice));
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    // The warning contains the path that could not be written.
    EXPECT_NE(f.boxes.boxes[0].text.find(file.u16string()), std::u16string::npos);

    const auto nowhere = f.folder.path() / "missing" / "x.sgf";
    f.dialogs.saveAnswers.push_back(nowhere);
    // saveAs into a folder that does not exist fails and leaves fileName at the old path.
    EXPECT_FALSE(f.files.saveAs());
    EXPECT_EQ(f.current().fileName, file);
    ASSERT_EQ(f.boxes.boxes.size(), 2u);
    EXPECT_NE(f.boxes.boxes[1].text.find(nowhere.u16string()), std::u16string::npos);

    // With no window shown, save returns false.
    EXPECT_FALSE(Files().files.save(SgfWriteMode::WithVoice));  // no window: nothing
}

TEST(StudyFiles, RecordInformationFillsTheDialogAndTakesItBack) {
    Files f;
    f.s.open("(;SZ[19]EV[Open_2009]PB[Lee]PW[Cho]BR[9p]WR[8p]RE[W+0.5]DT[2009-03-07]KM[6.5])");
    GoBrowser& w = f.current();
    const RecordInfo before = w.info;

    // No handler is set, so the dialog counts as cancelled and the record is left as it was.
    f.files.recordInformation();  // cancelled
    ASSERT_EQ(f.dialogs.recordInfoShown.size(), 1u);
    const RecordInfoModel& shown = f.dialogs.recordInfoShown[0];
    // The event's '_' is dropped: "Open_2009" is shown as "Open2009".
    EXPECT_EQ(shown.title, u"Open2009");
    EXPECT_EQ(shown.black + shown.blackRank + shown.white + shown.whiteRank, u"Lee9pCho8p");
    EXPECT_EQ(shown.result + shown.date + shown.komi, u"W+0.52009-03-076.5");
    // Each list starts with the edit entry "編輯", followed by the lines of gamelist.txt or
    // playerlist.txt in file order.
    EXPECT_EQ(shown.titleItems, (Texts{u"編輯", u"名人戰"}));
    EXPECT_EQ(shown.playerItems, (Texts{u"編輯", u"李昌鎬", u"曺薰鉉"}));
    // 43 ranks: 9p to 1p are indices 0 to 8, 9d to 1d are 9 to 17, and 1k to 25k are 18 to 42.
    ASSERT_EQ(shown.rankItems.size(), 43u);
    EXPECT_EQ(
        shown.rankItems.front() + shown.rankItems[9] + shown.rankItems[18] + shown.rankItems.back(),
        u"9p9d1k25k");
    EXPECT_EQ(w.info.eventName, before.eventName);

    f.dialogs.onRecordInfo = [](RecordInfoModel& m) {
        m.title = u"名人戰";
        m.black = u"李昌鎬";
        m.blackRank = u"9段";
        m.white = u"曺薰鉉";
        m.result = u"B+R";
        m.komi = u"5.5";
        return RecordInfoAnswer::Ok;
    };
    f.files.recordInformation();
    // The title and names are stored as hex of the wide text and the rank as Big5 bytes, while the
    // result code keeps the typed form.
    EXPECT_EQ(w.info.eventWritten, wideToHex(u"名人戰"));
    EXPECT_EQ(w.info.blackNameWritten, wideToHex(u"李昌鎬"));
    EXPECT_EQ(w.info.blackRankWritten, wideToBig5(u"9段"));
    EXPECT_EQ(w.info.resultCode, "B+R");
    EXPECT_EQ(w.info.resultText, u"B+R");
    EXPECT_EQ(w.info.komi, "5.5");
    // The handler left the date alone, so it stays as read from the record.
    EXPECT_EQ(w.info.date, "2009-03-07");
    // The tab caption and the study room's player box follow the new names.
    EXPECT_EQ(f.tabCaptions(), Texts{u"李昌鎬-曺薰鉉"});
    EXPECT_EQ(f.s.study.players.black.name, u"李昌鎬");

    // "編輯" in a box: the editor page opens with that list, the record stays as it is.
    f.dialogs.onRecordInfo = [](RecordInfoModel& m) {
        m.black = u"changed";
        return RecordInfoAnswer::EditPlayers;
    };
    // EditPlayers drops the change to black and opens the editor with the player list file's text
    // under "editplayerlist"; EditTitles does the same with the game list.
    f.files.recordInformation();
    f.dialogs.onRecordInfo = [](RecordInfoModel&) { return RecordInfoAnswer::EditTitles; };
    f.files.recordInformation();
    using Opened = std::pair<std::u16string, std::string>;
    EXPECT_EQ(f.dialogs.editorsOpened,
              (std::vector<Opened>{{u"李昌鎬\r\n曺薰鉉\r\n", "editplayerlist"},
                                   {u"名人戰\r\n", "editgamelist"}}));
    EXPECT_EQ(w.info.blackName, u"李昌鎬");
}

TEST(StudyFiles, TakePositionMakesTheStonesSetupStonesOfANewRecord) {
    Files f;
    // White captures the black stone at aa, then black plays on.
    GoBrowser& source = f.s.open("(;SZ[9];B[aa];W[ba];B[ee];W[ab];B[cc];W[ff])");
    // Back to the start and forward five moves: W[ab] has captured aa, leaving black on cc and ee
    // and white on ab and ba, and W[ff] is not yet played.
    source.moveBy(-999);
    source.moveBy(5);
    const std::string picture = f.s.study.board.picture();
    // The new window, captioned "New", has no moves: the stones become the root's setup stones,
    // and the study board's picture does not change.
    f.files.takePosition();

    GoBrowser& w = f.current();
    EXPECT_NE(&w, &source);
    EXPECT_EQ(f.tabCaptions(), (Texts{u"record", u"New"}));
    EXPECT_EQ(w.boardSize(), 9);
    EXPECT_EQ(w.root().firstChild, nullptr);
    EXPECT_EQ(points(w.root().blackSetup), "cc ee");
    EXPECT_EQ(points(w.root().whiteSetup), "ab ba");  // scan order: by column, then row
    EXPECT_EQ(w.board().occupiedPoints(), source.board().occupiedPoints());
    EXPECT_EQ(f.s.study.board.picture(), picture);
}

TEST(StudyFiles, FinishedGamesAreSavedUnderTheirTimeAndPlayers) {
    Files f;
    GoBrowser& w = f.s.open("(;SZ[19]PB[A]PW[B];B[pd])");
    // The file goes in the games folder, named by the time stamp with '-' between its parts and
    // then the black and white names; the window takes the path as its fileName.
    const auto path = f.files.autosavegamefile(w, f.now);
    EXPECT_EQ(path, f.folder.path() / "games" / "2009-03-07-21-05-09-A-B.sgf");
    EXPECT_EQ(w.fileName, path);
    EXPECT_NE(fileBytes(path).find("B[pd]"), std::string::npos);

    w.info.setBlackName(u"x/y");
    w.info.setWhiteName(u"a?b");
    // The names are made file-safe as proposed names are: '/' and '?' become '_'.
    EXPECT_EQ(f.files.autosavegamefile(w, f.now).filename(), "2009-03-07-21-05-09-x_y-a_b.sgf");

    // The games folder is a file: nothing written, and the user is told.
    Files g;
    // A file named "games" is where the folder should be: an empty path comes back, fileName stays
    // empty and one warning is shown.
    g.folder.write("games", "");
    GoBrowser& v = g.s.open("(;SZ[19]PB[A]PW[B];B[pd])");
    EXPECT_TRUE(g.files.autosavegamefile(v, g.now).empty());
    EXPECT_TRUE(v.fileName.empty());
    ASSERT_EQ(g.boxes.boxes.size(), 1u);
    EXPECT_EQ(g.boxes.boxes[0].kind, testing::FakeDialogs::Kind::Warning);
}

TEST(StudyFiles, RecordTextsAreShownAsEachPageShowsThem) {
    const std::string game = test::lineRecord(30);
    struct Case {
        const char* what;
        Room page;
        std::string text;
        bool topicTabVisible;
        int move;
        bool mayAct;
    };
    // Study room, game records and a topic with its record tab shown stand at move 11; the
    // observation room and a topic with the tab hidden stand at move 1; only observation and game
    // records do not let the user act.
    for (const Case& c : {
             Case{"study room", Room::Study, game, false, 11, true},
             Case{"study room, a position", Room::Study, "(;SZ[19]AB[aa];B[bb];W[cc])", false, 0,
                  true},
             Case{"observation room", Room::Observation, game, false, 1, false},
             Case{"game records", Room::GameRecords, game, false, 11, false},
             Case{"topic, record tab shown", Room::Topics, game, true, 11, true},
             Case{"topic, record tab hidden", Room::Topics, game, false, 1, true},
         }) {
        SCOPED_TRACE(c.what);
        Files f;
        f.topicRecordTabVisible = c.topicTabVisible;
        GoBrowser* w = f.files.scanAndShowSGFstring(c.text, c.page);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(f.s.rooms.roomOf(*w), c.page);
        EXPECT_EQ(f.s.rooms.currentgobrowser(), w);
        EXPECT_EQ(moveNumber(w->current()), c.move);
        EXPECT_EQ(w->online.mayAct, c.mayAct);
        EXPECT_EQ(w->loadedText, c.text);
        // An empty text from checkInvariants is what the test takes as a consistent tree.
        EXPECT_EQ(w->checkInvariants(), "");
        // Observed records start in the SearchRecord phase with autoplay on and the observing
        // role, and their tab is captioned "-".
        if (c.page == Room::Observation) {
            EXPECT_EQ(w->online.phase, Phase::SearchRecord);
            EXPECT_TRUE(w->autoplay.on);
            EXPECT_EQ(w->role, Role::Observing);
            EXPECT_EQ(f.s.observation.tabs.tabs.at(0).caption, u"-");
        }
    }

    Files f;
    // For the pattern-search room a window is made and returned, but it belongs to no room.
    GoBrowser* loose = f.files.scanAndShowSGFstring(game, Room::PatternSearch);
    ASSERT_NE(loose, nullptr);
    EXPECT_FALSE(f.s.rooms.roomOf(*loose).has_value());
    // Text that is not a record gives null, sets the status line and opens no window.
    EXPECT_EQ(f.files.scanAndShowSGFstring("no record here", Room::Study), nullptr);
    EXPECT_EQ(f.s.shell.status, u"檔案格式錯誤！");
    EXPECT_EQ(f.s.rooms.windowCount(Room::Study), 0);
}

TEST(StudyFiles, RecordsForMarkingStandAtTheMoveAsked) {
    Files f;
    GoBrowser* w =
        f.files.scansgfgoto("(;SZ[19]PB[A]PW[B];B[aa];W[bb];B[cc];W[dd])", 3, Room::GameMarks);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(f.s.rooms.roomOf(*w), Room::GameMarks);
    EXPECT_EQ(moveNumber(w->current()), 3);
    EXPECT_FALSE(w->online.mayAct);
    EXPECT_EQ(f.files.scansgfgoto("nothing", 3, Room::GameMarks), nullptr);
    EXPECT_EQ(f.s.rooms.windowCount(Room::GameMarks), 1);
}

}  // namespace
}  // namespace veld
