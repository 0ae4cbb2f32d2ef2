// A joined client (abc, uid 7) with kim (8), lee (9) and park (10) on the player list, its game
// and observing components on recording game and observation rooms, and the steps of watching a
// game: its announcement, the server's "OX", peer messages.
#pragma once

#include <optional>
#include <string>

#include "observe/observing.h"
#include "play/game_harness.h"
#include "wire/messages/games.h"
#include "wire/messages/observe.h"
#include "wire/messages/peer.h"

namespace veld::testing {

// Keeps only each row's name, so tests compare the list as a list of names.
class FakeObserverList : public ObserverListView {
  public:
    void clearRows() override { rows.clear(); }
    void addRow(const ObserverRow& row) override { rows.push_back(row.name); }
    void removeRow(int index) override { rows.erase(rows.begin() + index); }
    void setCaption(std::u16string_view text) override { caption = text; }

    std::vector<std::u16string> rows;
    std::u16string caption;
};

// playStop stays empty until the component sets it, so a test can tell "never set" from false.
class FakeObservationControls : public ObservationControls {
  public:
    void setPlayStopEnabled(bool enabled) override { playStop = enabled; }
    std::optional<bool> playStop;
};

// The uids under which the constructor adds lee and park.
inline constexpr std::uint16_t kLee = 9, kPark = 10;

struct ObserveHarness : GameHarness {
    FakeRoom obRoom;
    FakeObserverList gameRoomList, obList;
    FakeObservationControls obControls;
    FakeClockPanel obClocks;
    // Built from the base harness's client, dialogs, shell and play, which are constructed before
    // any member declared here.
    Observing observing{client, dialogs, shell, play};

    // Wires the observation room and both observer lists into the client. It gives Observing a
    // record opener that loads text into a new window and opens it as an observing tab with
    // autoplay on, returning null when the text does not load. Lee and park then arrive as player
    // messages, and sent messages are cleared so each test sees only its own.
    ObserveHarness() {
        client.rooms().attachRoom(Room::Observation, obRoom.views(), &obRoom.tabs,
                                  Page::ObservationRoom);
        observing.attachGameRoom(&gameRoomList);
        observing.attachObservationRoom(&obList, &obControls, &obClocks);
        observing.setRecordOpener([this](std::string_view text) -> GoBrowser* {
            std::unique_ptr<GoBrowser> w = client.rooms().newWindow();
            if (!w->loadFromText(text)) return nullptr;
            GoBrowser& opened = client.rooms().createGoTab(std::move(w), u"", TabKind::obgame,
                                                           Role::Observing, Room::Observation);
            opened.online.phase = Phase::SearchRecord;
            opened.autoplay.on = true;
            return &opened;
        });
        for (const auto& [uid, name] : {std::pair{kLee, "lee"}, std::pair{kPark, "park"}}) {
            PlayerWire w;
            w.uid = uid;
            w.name = name;
            receive(Link::Game, w.w1());
        }
        net.clearSent();
    }

    // A game of lee (black) and park (white) in the game list, selected there.
    // A public rated game unless the terms byte says otherwise.
    GameRef announce(std::uint16_t gid, std::uint8_t terms = (2 << 1) | 1,
                     std::uint16_t black = kLee, std::uint16_t white = kPark) {
        receive(Link::Game, wire::GameChanged{{static_cast<std::uint16_t>(gid + 1), gid, black,
                                               white, terms, std::nullopt}}
                                .encode());
        // The game is selected in the list so that observeSelectedGame acts on it.
        const GameRef game = client.games().findGameByGID(gid);
        GameList& list = client.games().list();
        list.selectRow(list.findgamelistviewindex(game.get()));
        return game;
    }

    static wire::GamePosition position(std::uint16_t gid) {
        // A fixed answer to "OX": komi digit 6, which the window shows as 6.5, and black with 600
        // seconds of main time. White has no main time, two periods left and 30 seconds per
        // period. Three stones are placed, two black and one white.
        wire::GamePosition p;
        p.gid = gid;
        p.komiDigit = 6;
        p.black = {600, 0};
        p.white = {0, 2};
        p.periodSeconds = 30;
        p.periods = 3;
        p.stones = {{{4, 4}, true}, {{16, 16}, false}, {{4, 16}, true}};
        return p;
    }

    // The server's answer to "OX" for the game.
    void openWatch(std::uint16_t gid) {
        announce(gid);
        receive(Link::Game, position(gid).encode());
    }

    void peer(std::uint16_t addressee, std::uint16_t sender, const std::string& content) {
        receive(Link::Game, wire::PeerFrame{addressee, sender, content}.encode());
    }
    static std::string peerFrame(std::uint16_t addressee, std::uint16_t sender,
                                 const std::string& content) {
        return wire::PeerFrame{addressee, sender, content}.encode();
    }
    static std::string permission(std::uint16_t gid, std::optional<std::uint16_t> second = {}) {
        // second names the player still to be asked; without it the message is the permission
        // itself.
        return wire::ObservePermission{gid, second}.encode();
    }

    // i is the tab index in the observation room.
    GoBrowser* watch(int i = 0) { return client.rooms().windowAt(Room::Observation, i); }
    int watches() { return client.rooms().windowCount(Room::Observation); }
    std::u16string text(int row) const { return client.texts().uiText(row); }
};

}  // namespace veld::testing
