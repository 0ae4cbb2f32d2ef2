// A joined client in the lobby with one other player, its game component on a recording game
// room, and the steps of a game: its start, the server's notices, the frames the client sent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/lobby_harness.h"
#include "fakes/fake_room.h"
#include "go/drawing/board_geometry.h"
#include "play/game_play.h"
#include "protocol/wire.h"
#include "wire/messages/invitations.h"
#include "wire/messages/play.h"

namespace veld::testing {

class FakeClockPanel : public ClockPanel {
  public:
    void setClockText(int row, std::u16string_view text) override { rows[row] = text; }
    void setClockColour(std::uint32_t c) override { colour = c; }
    std::map<int, std::u16string> rows;
    std::uint32_t colour = 0xFFFFFFFF;
};

class FakeGameControls : public GameRoomControls {
  public:
    void setButtonEnabled(PlayButton button, bool enabled) override { buttons[button] = enabled; }
    void setCountCaption(std::u16string_view caption) override { countCaption = caption; }
    void setNavigationVisible(bool visible) override { navigation = visible; }
    void checkChatAllowed(bool checked) override { chatAllowed = checked; }
    void showGameMenu(GoBrowser&, PixelPoint, std::span<const std::u16string>) override {}

    std::map<PlayButton, bool> buttons;
    std::u16string countCaption;
    bool navigation = false;
    bool chatAllowed = false;
};

struct GameHarness : LobbyHarness {
    static constexpr std::uint16_t kMe = 7;
    static constexpr std::uint16_t kKim = 8;
    static constexpr std::uint16_t kGid = 0x0102;

    FakeRoom room;
    FakeClockPanel clocks;
    FakeGameControls controls;
    GamePlay play{client, dialogs, shell};

    // Joined as abc (kMe), or as kim (kKim): the other player of the same games.
    explicit GameHarness(bool asKim = false) {
        client.rooms().attachRoom(Room::Game, room.views(), &room.tabs, Page::GameRoom);
        play.attach(&controls, &clocks);
        play.setCoinToss([this] { return coin; });
        if (asKim) {
            logIn(u"kim");
            receiveTwoServers();
            std::string reply = joinedReply();
            reply.replace(1, 2, wordToBytes(kKim));
            join(1, reply);
            recorder.clear();
        } else {
            joinServer();
        }
        PlayerWire kim;
        kim.uid = kKim;
        kim.name = "kim";
        receive(Link::Game, "W3" + me().record() + kim.record());
        // Allowed to speak.
        client.myRecord().privilege = 7;
    }

    static wire::Terms terms(std::uint16_t black, std::uint16_t white) {
        wire::Terms t;
        t.blackUid = black;
        t.whiteUid = white;
        return t;
    }

    void start(const wire::Terms& t, std::string record = {}) {
        receive(Link::Game,
                wire::GameStart{1, kGid, t, std::move(record), wire::kRatedGame}.encode());
        net.clearSent();
        recorder.clear();
    }

    GoBrowser* game() { return client.rooms().windowAt(Room::Game, 0); }
    int games() { return client.rooms().windowCount(Room::Game); }

    // The opponent's move (or the echo of one's own) as the server relays it.
    void moveFromServer(int x, int y, bool black, std::uint16_t mainSeconds = 600,
                        std::uint8_t period = 0) {
        receive(Link::Game, wire::GameMove{kGid, {{x, y}, black}, {mainSeconds, period}}.encode());
    }

    // The messages sent to the game server since the last clearSent, unframed.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        const std::string& bytes = net.sent(Link::Game);
        for (std::size_t at = 0; at + 2 <= bytes.size();) {
            const std::size_t n = bytesToWord(std::string_view(bytes).substr(at, 2));
            out.push_back(bytes.substr(at + 2, n));
            at += 2 + n;
        }
        return out;
    }

    static std::vector<std::string> only(std::string message) { return {std::move(message)}; }

    std::vector<std::u16string> log() const {
        std::vector<std::u16string> lines;
        for (const auto& line : room.textPane.lines) lines.push_back(line.text);
        return lines;
    }

    // A left click on the point of the shown game's board.
    void click(int x, int y) {
        const BoardGeometry g = BoardGeometry::layout(400, 19, 400);
        play.mouseDown(g, MouseButton::Left, g.pointToPixel(x, y));
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) client.tick();
    }

    bool coin = false;
};

}  // namespace veld::testing
