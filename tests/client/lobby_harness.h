// A joined client with a recording lobby port, and the player records as the server sends them.
#pragma once

#include <string>
#include <vector>

#include "client/login_harness.h"
#include "lobby/lobby_ports.h"
#include "protocol/fields.h"
#include "wire/messages/players.h"

namespace veld::testing {

class FakeLobbyPort : public LobbyPort {
  public:
    void setPlayerTotal(std::u16string_view text) override { playerTotal = text; }
    void setGameTotal(std::u16string_view text) override { gameTotal = text; }
    void checkPlayWish(std::string_view marker) override { checkedWish = marker; }
    void setObserveEnabled(bool enabled) override { observeEnabled = enabled; }
    void hidePrivateChat(bool clearText) override {
        ++chatHidden;
        chatCleared = chatCleared || clearText;
    }
    bool showCertificate(const std::vector<std::u16string>& lines) override {
        certificates.push_back(lines);
        return true;
    }
    std::optional<std::u16string> inputBox(std::u16string_view, std::u16string_view prompt,
                                           std::u16string_view initial) override {
        prompts.emplace_back(prompt);
        initials.emplace_back(initial);
        return inputAnswer;
    }

    std::u16string playerTotal, gameTotal;
    std::string checkedWish = "-none-";
    std::optional<bool> observeEnabled;
    int chatHidden = 0;
    bool chatCleared = false;
    std::vector<std::u16string> prompts, initials;
    std::vector<std::vector<std::u16string>> certificates;
    std::optional<std::u16string> inputAnswer;
};

// The fields of one player as "W1", "W2" and "W3" carry them.
// A player as the server describes him, with the defaults these tests use.
struct PlayerWire : wire::PlayerRecord {
    PlayerWire() {
        address = std::string("\x01\x00\x00\x7F", 4);
        rankCode = 26;
        languageId = 1028;
    }
    // A 35-byte record of "W2"/"W3".
    std::string record() const { return encodeListRecord(); }
    // The "W1" message, 38 bytes once framed.
    std::string w1() const { return wire::PlayerArrived{*this}.encode(); }
};

struct LobbyHarness : LoginHarness {
    FakeLobbyPort port;

    LobbyHarness() { client.players().setPort(&port); }

    Players& players() { return client.players(); }

    // Logged in and joined as uid 7 ("abc"), the lobby not yet built.
    void joinServer() {
        logIn(u"abc", "A");
        receiveTwoServers();
        join(1);
        recorder.clear();  // the welcome
    }

    static PlayerWire me() {
        PlayerWire w;
        w.uid = 7;
        w.name = "abc";
        return w;
    }

    std::vector<std::u16string> rowNames() {
        std::vector<std::u16string> names;
        for (const auto& user : players().list().rows()) names.push_back(user->displayName);
        return names;
    }
};

}  // namespace veld::testing
