/*
 * Runs teaching rooms: game-room windows with room letter "T" whose owner, the teacher, drives the
 * board while observers follow. The teacher's actions go to the server as room commands such as
 * "XY01" and "XY21" and come back as "YZ" frames, which processXY replays on the window with the
 * matching game id; "TM" notices announce who holds the board. Observers enter by peer request:
 * the owner answers "OR" with an "OB" carrying the current record, from which the observer builds
 * its own window. roomId_ ties the teacher's window to this object, and copyMode_ with
 * nextRecords_ drives copying one or several records into the room.
 */
#include "teach/teaching.h"

#include <algorithm>

#include "client/client.h"
#include "go/model/tree.h"
#include "go/window/board_mouse.h"
#include "observe/observing.h"
#include "play/game_play.h"
#include "protocol/codepage.h"
#include "protocol/frame.h"
#include "protocol/frame_fields.h"
#include "protocol/points.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "study/navigation.h"
#include "study/study_hooks.h"
#include "wire/messages/invitations.h"
#include "wire/messages/observe.h"
#include "wire/messages/play.h"
#include "wire/messages/teaching.h"

namespace veld {

namespace {

// The room letter of a teaching board.
constexpr std::string_view kTeachingRoom = "T";
// The header of a board command that carries a record: "YZ" + room id + "XY01".
constexpr std::size_t kRecordCommandHead = 2 + 2 + 4;

std::u16string ascii(std::string_view s) {
    // Each byte becomes one code unit, which gives the right text only for ASCII input such as
    // digits.
    return {s.begin(), s.end()};
}

bool isTeachingBoard(const GoBrowser& window) {
    return window.online.roomLetter == kTeachingRoom;
}

// A two-byte count of a board command; nullopt when it is cut off.
std::optional<int> countOf(std::string_view args) {
    if (args.size() < 2) return std::nullopt;
    // Fewer than two bytes give nullopt instead of reading past the end.
    return bytesToWord(args.substr(0, 2));
}

// The point at the start of a board command's arguments; nullopt when it is cut off or off
// the board.
std::optional<BoardPoint> pointOf(std::string_view args, const GoBrowser& window) {
    if (args.size() < 2) return std::nullopt;
    // The first byte gives the column and the second the row; a point off the board yields
    // nullopt, and callers act only on a present point.
    const int x = letterToNumber(args[0]);
    const int y = letterToNumber(args[1]);
    if (!window.board().isOnBoard(x, y)) return std::nullopt;
    return BoardPoint{x, y};
}

}  // namespace

Teaching::Teaching(Client& client, Dialogs& dialogs, Shell& shell, GamePlay& play,
                   Observing& observing)
    : client_(client),
      dialogs_(dialogs),
      shell_(shell),
      play_(play),
      observing_(observing),
      rooms_(client.rooms()),
      texts_(client.texts()) {
    Dispatcher& dispatcher = client.dispatcher();
    dispatcher.add("YZ", [this](std::string_view frame, Link) { processYZ(frame); });
    dispatcher.add("TM", [this](std::string_view frame, Link) { processTM(frame); });
    PeerMessages& peers = client.peerMessages();
    peers.route(wire::RoomEntryRequest::kCode, [this](const PeerMessage& m) { processOR(m); });
    peers.route(wire::RoomEntry::kCode, [this](const PeerMessage& m) { processOB(m); });
    peers.route(wire::QuestionAnswer::kCode, [this](const PeerMessage& m) { processQQ(m); });
    // roomOpened, which records roomId_, is reached only through this listener.
    play_.setRoomListener([this](GoBrowser& window) { roomOpened(window); });
    rooms_.addShownListener([this](GoBrowser& window, Room room) { windowShown(window, room); });
    // playerLeft ends the observation windows whose teacher left.
    client.events().playerLeft.subscribe([this](const Tuser& user) { playerLeft(user); });
}

std::u16string Teaching::text(int row) const {
    return texts_.uiText(row);
}

std::uint16_t Teaching::myUid() const {
    return client_.myRecord().uid;
}

std::u16string Teaching::nameOf(std::uint16_t uid) const {
    const UserRef user = client_.players().findUserByuid(uid);
    return user ? user->displayName : std::u16string();
}

void Teaching::send(const GoBrowser& window, std::string_view command) {
    // An empty message from roomCommandMessage is not sent.
    if (const std::string message = roomCommandMessage(window, command); !message.empty())
        client_.sendToServer(message);
}

// ----- state -----

GoBrowser* Teaching::roomWindow() const {
    // roomId_ stays set after the window is gone; the window is looked up again on each call and
    // must still be a teaching board in the game room, so a stale id gives null.
    if (!roomId_) return nullptr;
    GoBrowser* w = play_.findGame(*roomId_);
    return w && rooms_.roomOf(*w) == Room::Game && isTeachingBoard(*w) ? w : nullptr;
}

std::optional<std::uint16_t> Teaching::teachingRoomId() const {
    // The server's "G0" ends the window, and with it the room.
    return roomWindow() ? roomId_ : std::nullopt;
}

// Observers of teaching boards and of "B" rooms may not open a study copy.
bool Teaching::noStudy(const GoBrowser& window) {
    return window.role == Role::Observing &&
           (isTeachingBoard(window) || window.online.roomLetter == "B");
}

bool Teaching::anyRunning() const {
    // Any window of the game or observation room that is not finished counts as running.
    for (const Room room : {Room::Game, Room::Observation})
        for (int i = 0; i < rooms_.windowCount(room); ++i)
            if (rooms_.windowAt(room, i)->role != Role::Finished) return true;
    return false;
}

// ----- opening and closing -----

void Teaching::openRoom() {
    if (anyRunning()) {
        dialogs_.showWarning(text(text::kPlayingOrWatching));
        return;
    }
    const UserRef& me = client_.players().myEntry();
    // Nothing is sent when the user has no list entry yet or is of type "D".
    if (!me || me->userType == "D") return;
    client_.sendToServer(
        wire::GameAcceptance{wire::teachingRoomTerms(myUid()), std::nullopt}.encode());
}

void Teaching::roomOpened(GoBrowser& w) {
    // All per-room state is reset first, so a new room does not inherit copy mode, queued records,
    // autoplay or the answer count from the last one.
    roomId_ = bytesToWord(w.online.gameId);
    copyMode_ = CopyMode::None;
    nextRecords_.clear();
    teachingAutoplay_ = false;
    answers_ = 0;
    w.online.chatOpen = true;
    w.online.hideChat = false;
    play_.enterState(w, Role::Playing);
    play_.enterStatex(w, Phase::OwnsBoard);
    w.online.mayAct = true;
    rooms_.updateTabicon(w, kTabIconActive);
    // Calls windowShown directly so the controls switch to the teaching bar for this window.
    windowShown(w, Room::Game);
    observing_.showoblist(w);
    // The teacher joins his own observer list once his entry exists.
    if (const UserRef& me = client_.players().myEntry()) observing_.addoblist(w, me);
}

void Teaching::closeRoom() {
    GoBrowser* w = roomWindow();
    if (!w || w->role == Role::Finished) return;
    w->autoplay.on = false;
    copyMode_ = CopyMode::None;
    nextRecords_.clear();
    if (controls_) controls_->showTeachingBar(false);
    // Autoplay and copying stop before the server is told; then the window becomes finished and
    // its observer list is redrawn.
    client_.sendToServer(wire::GameEnded{*roomId_, std::nullopt}.encode());
    play_.enterState(*w, Role::Finished);
    observing_.showoblist(*w);
}

void Teaching::windowShown(GoBrowser& window, Room room) {
    if (room != Room::Game || !controls_) return;
    // A finished teaching board gets the play bar and the "RESP" caption back.
    const bool teaching = isTeachingBoard(window) && window.role != Role::Finished;
    controls_->showTeachingBar(teaching);
    controls_->setAnswerCaption(teaching ? text(text::kAnswers) : u"RESP");
    if (teaching) controls_->checkShowChat(!window.online.hideChat);
}

void Teaching::playerLeft(const Tuser& user) {
    for (int i = 0; i < rooms_.windowCount(Room::Observation); ++i) {
        GoBrowser& w = *rooms_.windowAt(Room::Observation, i);
        // Only unfinished teaching observation windows whose owner, stored as blackUid, is the
        // leaving player are ended.
        if (w.role == Role::Finished || !isTeachingBoard(w) || w.online.blackUid != user.uid)
            continue;
        w.appendMessage(kTextRed, text(text::kTeachingEnded));
        play_.enterState(w, Role::Finished);
    }
}

// ----- the teacher's commands -----

bool Teaching::navigate(GoBrowser& window, int steps) {
    GoBrowser* w = &window;
    // Works only on a teaching board the user owns, with hooks attached; false means nothing was
    // done.
    if (!hooks_ || !isTeachingBoard(*w) || w->role == Role::Finished ||
        w->online.phase != Phase::OwnsBoard)
        return false;
    // Steps map to commands: -999 or less goes to the first node, other negatives to Previous, 999
    // or more to the last, and 0 to 998 to Next. Example: steps 5 gives Next, just as steps 1
    // does.
    NavCommand command = NavCommand::Next;
    if (steps <= -999) {
        command = NavCommand::First;
    } else if (steps < 0) {
        command = NavCommand::Previous;
    } else if (steps >= 999) {
        command = NavCommand::Last;
    }
    veld::navigate(w, command, *hooks_);
    return true;
}

void Teaching::askQuestion(int index) {
    GoBrowser* w = roomWindow();
    if (!w || index < 0 || index >= static_cast<int>(std::size(kTeachingQuestions))) return;
    // The count is reset and every observer row's cell blanked before the question goes out, so
    // processQQ counts this question's answers from zero.
    answers_ = 0;
    if (controls_ && w->view.isShown) {
        const int rows = static_cast<int>(observing_.observersOf(*w).size());
        for (int row = 0; row < rows; ++row) controls_->setAnswer(row, u" ");
        controls_->setAnswerCaption(text(text::kAnswers));
    }
    // On the observers' side processXY hands command 21 to question, which asks with a confirm
    // box.
    send(*w, "XY21" + wideToUnits(kTeachingQuestions[index]));
}

UserRef Teaching::observerAt(int row) {
    GoBrowser* w = roomWindow();
    if (!w) return nullptr;
    const std::vector<UserRef> observers = observing_.observersOf(*w);
    // Rows outside the list warn; so do users whose play status is "X" or who are no longer on the
    // player list.
    if (row < 0 || row >= static_cast<int>(observers.size())) {
        dialogs_.showWarning(u"Please select a user");
        return nullptr;
    }
    const UserRef& user = observers[static_cast<std::size_t>(row)];
    if (user->playStatus == "X" || !client_.players().findUserByuid(user->uid)) {
        dialogs_.showWarning(u"The selected user is not online");
        return nullptr;
    }
    return user;
}

void Teaching::handBoard(int row) {
    const UserRef user = observerAt(row);
    GoBrowser* w = roomWindow();
    if (!user || !w) return;
    send(*w, wire::BoardHandover{user->uid}.encode());
    // The teacher's window switches locally right after the command is sent.
    processTeachmasterchange(*w, user->uid);
}

void Teaching::playAgainst(int row) {
    const UserRef user = observerAt(row);
    GoBrowser* w = roomWindow();
    if (!user || !w) return;
    // Choosing oneself as the opponent falls back to handing the board to oneself.
    if (user->uid == myUid()) {
        handBoard(row);
        return;
    }
    // The pupil takes the colour to move next.
    const int last = w->current().colour;
    // A nonzero colour on the current node decides by its sign, a negative one giving the pupil
    // black; at a node with colour 0 the side to play decides.
    const bool black = last != 0 ? last < 0 : w->toPlay == kBlack;
    const char colour = black ? 'B' : 'W';
    send(*w, wire::TeachingGame{colour, user->uid}.encode());
    processTeachmutualplay(*w, colour, user->uid);
}

// ----- records -----

Teaching::RecordTexts Teaching::textsOf(GoBrowser& source) {
    RecordTexts texts;
    // The voiced text is made only when the source has voice, the plain text in every case.
    if (source.info.hasVoice) texts.voiced = source.recordText(SgfWriteMode::WithVoice);
    texts.plain = source.recordText(SgfWriteMode::Normal);
    return texts;
}

bool Teaching::sendRecord(GoBrowser& room, const RecordTexts& record) {
    const auto fits = [](const std::string& text) {
        return kRecordCommandHead + text.size() <= kMaxMessageBytes;
    };
    // The voiced record is preferred. If it does not fit kMaxMessageBytes with the eight-byte
    // header, the user may take the plain one instead, and when neither fits the copy is refused.
    // Example: a 95-byte record needs 103 bytes with the header.
    const std::string* chosen = record.voiced.empty() ? &record.plain : &record.voiced;
    if (!fits(*chosen)) {
        if (record.voiced.empty() || !fits(record.plain)) {
            dialogs_.showWarning(kRecordTooLong);
            return false;
        }
        if (!dialogs_.confirm(kVoiceTooLong)) return false;
        chosen = &record.plain;
    }
    // The teacher's window loads the record first; a record it cannot load is not sent.
    if (!room.loadFromText(*chosen)) return false;
    const std::u16string event = text(text::kTeaching);
    room.info.setEventName(event);
    // The event name is stored both as text and in hex form.
    room.info.eventWritten = wideToHex(event);
    if (room.view.isShown) {
        room.redrawAll();
        room.goToStart();
    }
    send(room, "XY01" + *chosen);
    return true;
}

void Teaching::copyRecord(GoBrowser& window) {
    GoBrowser* room = roomWindow();
    // Copying the room into itself, or while the teacher does not own the board, is ignored.
    if (!room || room == &window || room->online.phase != Phase::OwnsBoard) return;
    nextRecords_.clear();
    // Single mode is set only when the record was sent.
    if (sendRecord(*room, textsOf(window))) copyMode_ = CopyMode::Single;
}

void Teaching::copyRecords(const std::vector<GoBrowser*>& windows) {
    GoBrowser* room = roomWindow();
    if (!room || room->online.phase != Phase::OwnsBoard) return;
    nextRecords_.clear();
    // Null entries and the room itself are skipped. The texts are taken now, so later changes to
    // the sources do not reach the queue.
    for (GoBrowser* w : windows)
        if (w && w != room) nextRecords_.push_back(textsOf(*w));
    copyMode_ = CopyMode::Several;
    // The first record is sent at once; when none could be sent, the mode goes back to None.
    if (!loadNextRecord(*room)) copyMode_ = CopyMode::None;
}

void Teaching::setTeachingAutoplay(GoBrowser& window, bool on) {
    if (&window == roomWindow()) teachingAutoplay_ = on;
}

void Teaching::endMultiRecordMode() {
    if (copyMode_ == CopyMode::Several) copyMode_ = CopyMode::None;
    nextRecords_.clear();
}

bool Teaching::loadNextRecord(GoBrowser& window) {
    // A record that cannot be sent is dropped and the next one tried, so one oversized record does
    // not end the series.
    if (copyMode_ != CopyMode::Several || &window != roomWindow()) return false;
    while (!nextRecords_.empty()) {
        const RecordTexts next = std::move(nextRecords_.front());
        nextRecords_.pop_front();
        if (sendRecord(window, next)) return true;
    }
    return false;
}

void Teaching::study(GoBrowser& window) {
    if (!openStudy_ || noStudy(window)) return;
    // The move number is taken before the record text is made; the copy is moved to its start and
    // then forward by that many moves, so it shows the same position.
    const int moves = moveNumber(window.current());
    window.loadedText = window.recordText(SgfWriteMode::Normal);
    GoBrowser* opened = openStudy_(window.loadedText);
    if (!opened) return;
    opened->moveBy(-999);
    if (moves > 0) opened->moveBy(moves);
    shell_.showPage(Page::StudyRoom);
}

// ----- receiving -----

void Teaching::processYZ(std::string_view frame) {
    const auto command = wire::RoomCommand::tryDecode(frameRest(frame, 3));
    if (!command) return;
    // Frames for a game id without a local window are dropped.
    if (GoBrowser* w = play_.findGame(command->gid)) processXY(*w, command->command);
}

// The teacher's voice on a node his steps reached: the pupil hears it as the teacher does.
void Teaching::playVoice(const GoBrowser& w) {
    if (hooks_) hooks_->playVoice(w.current());
}

void Teaching::processXY(GoBrowser& w, std::string_view command) {
    const std::optional<int> number = wire::boardCommandNumber(command);
    if (!number) return;
    // The arguments follow the four-byte command code.
    const std::string_view args = command.substr(4);
    // Forward steps make their sound and voice only in the current window.
    const bool current = rooms_.currentgobrowser() == &w;
    switch (*number) {
        case 0:
            if (const auto size = countOf(args)) w.resetRecord(*size);
            break;
        case 1:
            if (!w.loadFromText(args)) return;
            w.info.setEventName(text(text::kOnlineObserving));
            if (w.view.isShown) {
                w.redrawAll();
                w.goToStart();
            }
            break;
        case 2: {
            const auto point = pointOf(args, w);
            // The third byte gives the colour: 'B' plays black, any other byte white.
            if (!point || args.size() < 3) return;
            play_.playBoardMove(w, point->x, point->y, args[2] == 'B' ? kBlack : kWhite);
            break;
        }
        case 3:
            if (const auto point = pointOf(args, w); point && args.size() >= 3)
                w.addSetupStone(point->x, point->y, args.substr(2, 1));
            break;
        case 4:
            if (const auto point = pointOf(args, w); point && args.size() >= 3)
                w.addLabel(point->x, point->y, big5ToWide(args.substr(2)));
            break;
        // Forward steps (5) sound and play voice in the current window; backward steps (6) are
        // silent.
        case 5:
            if (const auto n = countOf(args)) {
                w.moveBy(*n);
                if (current) {
                    client_.sounds().play(Sound::Stone);
                    playVoice(w);
                }
            }
            break;
        case 6:
            if (const auto n = countOf(args)) w.moveBy(-*n);
            break;
        case 7:
            w.switchVariation(true);
            break;
        case 8:
            if (const auto point = pointOf(args, w)) w.addMark(point->x, point->y);
            break;
        case 9:
            if (const auto point = pointOf(args, w)) w.deleteAt(point->x, point->y);
            break;
        case 11:
            w.nextBranch();
            // After moving to the next branch, the stone sounds only when the node has a parent;
            // voice also needs the current window.
            if (w.current().parent) {
                client_.sounds().play(Sound::Stone);
                if (current) playVoice(w);
            }
            break;
        case wire::BoardHandover::kNumber:
            if (const auto handover = wire::BoardHandover::tryDecode(command))
                processTeachmasterchange(w, handover->uid);
            break;
        case wire::TeachingGame::kNumber:
            if (const auto game = wire::TeachingGame::tryDecode(command))
                processTeachmutualplay(w, game->colour, game->uid);
            break;
        // Commands 15 and 16 swap between the chat and the comments in the window.
        case 15:
            w.online.chatOpen = true;
            w.view.showComments = false;
            w.redrawAll();
            break;
        case 16:
            w.online.chatOpen = false;
            w.view.showComments = true;
            w.redrawAll();
            break;
        case 17:
            if (const auto n = countOf(args)) {
                // The count is clamped to 0..kMaxNumberedMoves and stored in the rooms' drawing
                // settings, not in the window.
                rooms_.drawing().shownodenumber =
                    std::clamp(*n, 0, DrawingSettings::kMaxNumberedMoves);
                w.redrawAll();
            }
            break;
        case 18:
            if (args.empty()) return;
            // Any first byte other than '0' opens the chat.
            w.online.chatOpen = args[0] != '0';
            break;
        case 21:
            question(w, args);
            break;
        // Unknown numbers, and cases that return early on bad arguments, leave the tab icon as it
        // was.
        default:
            return;
    }
    rooms_.updateTabicon(w, kTabIconActive);
}

void Teaching::question(GoBrowser& window, std::string_view units) {
    const std::uint16_t owner = window.online.blackUid;
    // The teacher asks; his own window has nothing to answer.
    if (owner == myUid() || !client_.players().findUserByuid(owner)) return;
    // The answer goes to the owner over the peer route, where processQQ counts it.
    if (!dialogs_.confirm(unitsToWide(units))) return;
    client_.ptop(owner, myUid(), wire::QuestionAnswer{}.encode());
}

void Teaching::processTeachmasterchange(GoBrowser& w, std::uint16_t uid) {
    // A finished window is only put into the finished state again.
    if (w.role == Role::Finished) {
        play_.enterState(w, Role::Finished);
        return;
    }
    // Everyone first drops to watching; only the new holder gets the board, the right to act and
    // the play tool back.
    play_.enterStatex(w, Phase::Watching);
    w.online.mayAct = false;
    rooms_.updateTabicon(w, kTabIconWaiting);
    if (uid == myUid()) {
        play_.enterStatex(w, Phase::OwnsBoard);
        w.online.mayAct = true;
        rooms_.updateTabicon(w, kTabIconActive);
        w.tool = Tool::Play;
    }
    const std::u16string name = nameOf(uid);
    // An unknown uid gives an empty name and no message.
    if (!name.empty())
        dialogs_.showInformation(text(text::kNowAtBoard) + name + text(text::kLaysOutBoard));
}

void Teaching::processTeachmutualplay(GoBrowser& w, char colour, std::uint16_t uid) {
    const UserRef pupil = client_.players().findUserByuid(uid);
    const std::uint16_t owner = w.online.blackUid;
    // Skipped when the pupil is not on the player list or the owner uid is 0.
    if (w.role == Role::Finished || !pupil || owner == 0) return;
    play_.enterStatex(w, Phase::Watching);
    w.online.mayAct = false;
    rooms_.updateTabicon(w, kTabIconWaiting);
    const bool pupilBlack = colour == 'B';
    const bool player = owner == myUid() || uid == myUid();
    // The teacher follows without acting; the pupil follows with acting allowed and his side to
    // play set from the colour; anyone else stays watching.
    if (owner == myUid()) {
        w.tool = Tool::Play;
        play_.enterStatex(w, Phase::Following);
        w.online.mayAct = false;
    } else if (uid == myUid()) {
        w.toPlay = pupilBlack ? kBlack : kWhite;
        w.tool = Tool::Play;
        play_.enterStatex(w, Phase::Following);
        w.online.mayAct = true;
        rooms_.updateTabicon(w, kTabIconActive);
    }
    const std::u16string teacher = nameOf(owner);
    std::u16string box = text(text::kNowAtBoard) + pupil->displayName;
    // The two players see who holds which colour; other observers see only the two names.
    if (player) {
        const std::u16string black = text(text::kHoldsBlack), white = text(text::kHoldsWhite);
        box += (pupilBlack ? black : white) + text(text::kAnd) + teacher +
               (pupilBlack ? white : black);
    } else {
        box += text(text::kAnd) + teacher;
    }
    dialogs_.showInformation(box + text(text::kPlaysAgainst));
}

void Teaching::processTM(std::string_view frame) {
    const auto notice = wire::TeachingNotice::tryDecode(frameRest(frame, 3));
    if (!notice) return;
    const std::u16string first = nameOf(notice->first);
    if (first.empty()) return;
    const std::u16string now = text(text::kNowAtBoard);
    // Kind '3' names one player who now holds the board. For any other kind, the first player
    // holds black and the second white; '1' only puts the first player's name first.
    if (notice->kind == '3') {
        // The board is the teacher's again (the pupil who had it left): he may use it at once,
        // not only after handing it to himself.
        GoBrowser* room = roomWindow();
        if (room && notice->first == myUid() && room->role != Role::Finished &&
            room->online.phase != Phase::OwnsBoard) {
            processTeachmasterchange(*room, myUid());
            return;
        }
        dialogs_.confirm(now + first + text(text::kLaysOutBoard));
        return;
    }
    const std::u16string second = nameOf(notice->second);
    if (second.empty()) return;
    const std::u16string holds = text(text::kHolds), black = text(text::kResultBlack),
                         white = text(text::kResultWhite), with = text(text::kAnd);
    const std::u16string box = notice->kind == '1'
                                   ? now + first + holds + black + with + second + holds + white
                                   : now + second + holds + white + with + first + holds + black;
    dialogs_.confirm(box + text(text::kPlaysAgainst));
}

// ----- entering a room -----

void Teaching::processOR(const PeerMessage& message) {
    GoBrowser* w = roomWindow();
    // Answered only by the owner of an open, unfinished teaching room whose game is still known;
    // players already in the observer list get no answer.
    if (!w || w->role == Role::Finished || !client_.games().findGameByGID(*roomId_)) return;
    const std::vector<UserRef> observers = observing_.observersOf(*w);
    if (std::ranges::any_of(observers,
                            [&](const UserRef& u) { return u->uid == message.sender->uid; }))
        return;
    // The teacher's room is public: whoever asks comes in.
    wire::RoomEntry entry;
    // Comments are left out of the record unless autoplay is on.
    entry.record =
        w->recordText(w->autoplay.on ? SgfWriteMode::Normal : SgfWriteMode::WithoutComments);
    entry.gid = *roomId_;
    entry.size = static_cast<std::uint8_t>(w->boardSize());
    // A negative sequence number is sent as 0.
    entry.node = static_cast<std::uint16_t>(std::max(w->current().sequenceNumber, 0));
    entry.showComments = w->view.showComments ? 1 : 0;
    entry.numberedMoves = static_cast<std::uint16_t>(rooms_.drawing().shownodenumber);
    entry.chatOpen = w->online.chatOpen ? 1 : 0;
    client_.ptop(message.sender->uid, myUid(), entry.encode());
}

void Teaching::processOB(const PeerMessage& message) {
    const auto entry = wire::RoomEntry::tryDecode(message.content);
    if (!entry) return;
    const GameRef game = client_.games().findGameByGID(entry->gid);
    // Dropped when the game or its black player is unknown, or when a window for this game id
    // already exists, so a second "OB" opens no duplicate.
    if (!game || !game->black || play_.findGame(entry->gid)) return;
    // Only the room's owner lets anyone in.
    if (game->black->uid != message.sender->uid) return;
    const UserRef owner = game->black;
    std::unique_ptr<GoBrowser> window = rooms_.newWindow();
    GoBrowser& w = *window;
    w.newRecord(entry->size);
    // A record that cannot be loaded at the sent node abandons the new window before any shared
    // state, such as the watch count, changes.
    if (!w.loadAndGoto(entry->record, entry->node)) return;
    w.info.setBlackName(owner->displayName);
    // Both colours carry the owner's name and rank, and both uids below are his; playerLeft
    // matches the owner through blackUid.
    w.info.setWhiteName(owner->displayName);
    w.info.setBlackRank(big5ToWide(owner->rankText));
    w.info.setWhiteRank(big5ToWide(owner->rankText));
    const std::u16string event = text(text::kOnlineObserving);
    w.info.setEventName(event + u"#" + ascii(gameNumberText(game->gameNumber)));
    w.info.eventWritten = wideToHex(event);
    OnlineState& online = w.online;
    online.gameId = wordToBytes(entry->gid);
    online.roomLetter = std::string(kTeachingRoom);
    online.blackUid = owner->uid;
    online.whiteUid = owner->uid;
    online.localUid = myUid();
    online.chatOpen = entry->chatOpen != 0;
    w.view.showComments = entry->showComments != 0;
    // The owner's numbered-move count overwrites the shared drawing setting, capped at
    // kMaxNumberedMoves.
    rooms_.drawing().shownodenumber =
        std::min<int>(entry->numberedMoves, DrawingSettings::kMaxNumberedMoves);
    w.updateToPlay();
    ++game->watchCount;
    GoBrowser& opened =
        rooms_.createGoTab(std::move(window), owner->displayName + text(text::kTeaching),
                           TabKind::obgame, Role::Observing, Room::Observation);
    play_.enterState(opened, Role::Observing);
    play_.enterStatex(opened, Phase::Watching);
    opened.online.mayAct = false;
    opened.redrawAll();
    observing_.showoblist(opened);
    // The server is told of the new observer last, after the tab exists.
    client_.sendToServer(wire::ObserveRequest{entry->gid, myUid()}.encode());
}

void Teaching::processQQ(const PeerMessage& message) {
    GoBrowser* w = roomWindow();
    if (!w) return;
    const std::vector<UserRef> observers = observing_.observersOf(*w);
    const auto found = std::ranges::find_if(
        observers, [&](const UserRef& u) { return u->uid == message.sender->uid; });
    // Answers from players not in the observer list are ignored; each further answer from the same
    // observer counts again.
    if (found == observers.end()) return;
    ++answers_;
    if (!controls_ || !w->view.isShown) return;
    // The cell's row is the sender's position in the list from observersOf.
    controls_->setAnswer(static_cast<int>(found - observers.begin()), u"O");
    controls_->setAnswerCaption(text(text::kAnswers) + u" " + ascii(std::to_string(answers_)));
}

}  // namespace veld
