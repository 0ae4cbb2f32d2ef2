// Teaching rooms (教棋). A teacher opens a room on the game server ("G1" with kind "T"; the
// server's "G9" names him as both players) and gets a board on a tab of the game room with the
// teaching tool bar; pupils enter through him (peer "OR", his client answers "OB" with the room's
// record) and get a copy of the board in the observation room. Every change of the board goes to
// the server as a board command ("YZ" + room id + "XY" + two digits + arguments), which relays it
// to the rest of the room; processXY applies it to a window. The teacher may hand the board to a
// pupil ("XY12"), play against one ("XY13"), ask the audience a question ("XY21", answered with
// peer "QQ"), copy study records onto the board ("XY01") and close the room ("G0"). The server
// tells who is at the board ("TM"). "研究" copies a game window's record into the study room.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "go/window/go_browser.h"
#include "go/window/rooms.h"
#include "lobby/user.h"
#include "ports/ports.h"
#include "teach/teach_ports.h"

namespace veld {

class Client;
class GamePlay;
class Observing;
class StudyHooks;
class TextTable;

struct PeerMessage;

// The questions of the observer list's right-click menu, in menu order.
inline constexpr std::u16string_view kTeachingQuestions[] = {
    u"誰要擺譜?", u"誰要對下?", u"誰有問題?", u"聽到我的聲音嗎?", u"聲音清楚嗎?",
};

// What a record copied to the teaching board does when its message would be too long.
inline constexpr std::u16string_view kVoiceTooLong =
    u"棋譜的語音太長，無法一次送出（一則訊息約可容納 14 秒的語音）。要送出不含語音的棋譜嗎？";
inline constexpr std::u16string_view kRecordTooLong = u"棋譜太長，無法送出！";

class Teaching {
  public:
    // How records were copied to the teaching board: none, one record, or the study room's
    // records one after another (the teaching autoplay goes on with the next at the end of one).
    enum class CopyMode { None = 0, Single = 1, Several = 2 };

    // Registers "YZ" and "TM" and the peer sub-codes "OR", "OB" and "QQ", takes the room windows
    // GamePlay opens on "G9", and follows the players who leave.
    Teaching(Client& client, Dialogs& dialogs, Shell& shell, GamePlay& play, Observing& observing);
    Teaching(const Teaching&) = delete;
    Teaching& operator=(const Teaching&) = delete;

    // The game room's teaching controls (null: nothing is shown). They must outlive the
    // component or be detached first.
    void attach(TeachingControls* controls) { controls_ = controls; }
    // Navigation on the teaching board (the study room's hooks send its board commands); none:
    // the board's navigation does nothing.
    void setStudyHooks(StudyHooks* hooks) { hooks_ = hooks; }
    // Opens a record text as a new record of the study room (scanAndShowSGFstring); null when
    // the text holds no record. Without one, "研究" does nothing.
    void setStudyOpener(std::function<GoBrowser*(std::string_view record)> open) {
        openStudy_ = std::move(open);
    }

    // ----- the user -----
    // "教棋": asks the server for a room, unless a game or a watched game is running.
    void openRoom();
    // "關閉" of the teaching tool bar: the room ends ("G0").
    void closeRoom();
    // The navigation bar under a teaching board the user has (the teacher's own, or the one a
    // pupil was handed): steps back (< 0) or forward (> 0), and the rest of the room follows.
    // False, nothing done, for any other window.
    bool navigate(GoBrowser& window, int steps);
    // The observer list's right-click menu: question `index` of kTeachingQuestions goes to the
    // audience and the answers start again from none.
    void askQuestion(int index);
    // A left click on an observer row of the teacher's open room: "擺譜" (the board to him) and
    // "對下" (he plays the teacher). Row -1: nothing selected.
    void handBoard(int row);
    void playAgainst(int row);
    // The record of the window goes onto the teaching board and to the pupils (Single).
    void copyRecord(GoBrowser& window);
    // The study room's records go onto the teaching board one after another (Several).
    void copyRecords(const std::vector<GoBrowser*>& windows);
    // "研究": the window's record as a new study record, at its current move number; the study
    // room is shown. Nothing for a window whose record may not be studied.
    void study(GoBrowser& window);

    // ----- state -----
    // The id of the user's open room; nullopt when none is open (or it has ended).
    std::optional<std::uint16_t> teachingRoomId() const;
    // The user's open room window; null when none.
    GoBrowser* roomWindow() const;
    CopyMode recordCopyMode() const { return copyMode_; }
    int answerCount() const { return answers_; }
    // A window whose "研究" is disabled (teaching rooms and broadcast games watched).
    static bool noStudy(const GoBrowser& window);

    // ----- the study room's teaching hooks -----
    void setTeachingAutoplay(GoBrowser& window, bool on);
    void endMultiRecordMode();
    // In the Several mode, the next record onto the board and to the pupils: true. Otherwise
    // false.
    bool loadNextRecord(GoBrowser& window);

    // ----- receiving -----
    // A board command of the window's room.
    void processXY(GoBrowser& window, std::string_view command);
    void processTeachmasterchange(GoBrowser& window, std::uint16_t uid);
    void processTeachmutualplay(GoBrowser& window, char colour, std::uint16_t uid);

  private:
    void roomOpened(GoBrowser& window);
    void processYZ(std::string_view frame);
    void processTM(std::string_view frame);
    void playVoice(const GoBrowser& w);
    void processOR(const PeerMessage& message);
    void processOB(const PeerMessage& message);
    void processQQ(const PeerMessage& message);
    void playerLeft(const Tuser& user);
    void windowShown(GoBrowser& window, Room room);
    // The question box of a pupil's window; Yes answers the owner.
    void question(GoBrowser& window, std::string_view units);
    // A record as it goes to the pupils: with its voice when it has any, and without.
    struct RecordTexts {
        std::string voiced;  // empty for a record without voice
        std::string plain;
    };
    static RecordTexts textsOf(GoBrowser& source);
    // Loads the record into the board and sends it ("XY01"); a record too long for one message
    // goes without its voice after the user's Yes, or not at all. False when nothing was sent.
    bool sendRecord(GoBrowser& room, const RecordTexts& record);
    // The observer of a row of the teacher's list, checked for "擺譜" and "對下"; null after the
    // warning.
    UserRef observerAt(int row);
    void send(const GoBrowser& window, std::string_view command);
    std::u16string text(int row) const;
    std::u16string nameOf(std::uint16_t uid) const;
    std::uint16_t myUid() const;
    bool anyRunning() const;

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    GamePlay& play_;
    Observing& observing_;
    Rooms& rooms_;
    const TextTable& texts_;
    TeachingControls* controls_ = nullptr;
    StudyHooks* hooks_ = nullptr;
    std::function<GoBrowser*(std::string_view)> openStudy_;
    std::optional<std::uint16_t> roomId_;
    CopyMode copyMode_ = CopyMode::None;
    // The records still to come in the Several mode.
    std::deque<RecordTexts> nextRecords_;
    bool teachingAutoplay_ = false;
    int answers_ = 0;
};

}  // namespace veld
