#include "e2e/e2e_harness.h"

#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/text_table.h"
#include "wire/messages/players.h"

namespace veld::e2e {

const std::u16string& row(int k) {
    return TextTable::builtIn().uiText(k);
}

Player::Player(headless::EventLoop& loop, std::uint16_t communityPort) : net(loop.io()) {
    settings.values["comhost"] = "127.0.0.1";
    settings.values["comport"] = std::to_string(communityPort);
    client.rooms().attachRoom(Room::Game, gameRoom.views(), &gameRoom.tabs, std::nullopt);
    events_.setFrameObserver(
        [this](Link link, std::string_view frame) { frames_.emplace_back(link, frame); });
}

void Player::answerLogin(std::u16string name, std::u16string password) {
    dialogs.loginAnswers.push_back(LoginDialogModel{std::move(name), std::move(password), false});
}

void Player::logIn(std::u16string name, std::u16string password) {
    answerLogin(std::move(name), std::move(password));
    client.login().logintocom();
}

std::vector<std::u16string> Player::warnings() const {
    std::vector<std::u16string> texts;
    for (const auto& box : dialogs.boxes)
        if (box.kind == testing::FakeDialogs::Kind::Warning) texts.push_back(box.text);
    return texts;
}

std::vector<std::string> Player::framesWith(Link link, std::string_view code) const {
    std::vector<std::string> found;
    for (const auto& [on, frame] : frames_)
        if (on == link && frame.substr(2, 2) == code) found.push_back(frame);
    return found;
}

std::vector<std::pair<std::uint16_t, std::string>> Player::playerList() const {
    std::vector<std::pair<std::uint16_t, std::string>> players;
    for (const auto& [link, frame] : frames_) {
        if (link != Link::Game) continue;
        if (const auto part = wire::PlayerListPart::tryDecode(frameRest(frame, 3)))
            for (const wire::PlayerRecord& record : part->players)
                players.emplace_back(record.uid, std::string(trimSpaces(record.name)));
    }
    return players;
}

bool Player::sawArrival(std::uint16_t uid, std::string_view name) const {
    for (const std::string& frame : framesWith(Link::Game, "W1")) {
        const auto arrived = wire::PlayerArrived::tryDecode(frameRest(frame, 3));
        if (arrived && arrived->player.uid == uid && trimSpaces(arrived->player.name) == name)
            return true;
    }
    return false;
}

bool Player::sawLeaving(std::uint16_t uid) const {
    for (const std::string& frame : framesWith(Link::Game, "WX")) {
        const auto left = wire::PlayerLeft::tryDecode(frameRest(frame, 3));
        if (left && left->uid == uid) return true;
    }
    return false;
}

void EndToEnd::startServer(const std::vector<std::string>& extra) {
    std::string error;
    std::vector<std::string> arguments = {
        "--data", data_.path().string(), "--community-port",     "0", "--game-ports",
        "0",      "--server-name",       wideToUtf8(kServerName)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ASSERT_TRUE(server_.start(VELD_SERVER_PROGRAM, arguments, 1, kWait, error)) << error;
}

void EndToEnd::joinAs(Player& player, std::u16string name, std::u16string password) {
    player.logIn(std::move(name), std::move(password));
    ASSERT_TRUE(waitFor([&] { return player.loggedIn(); })) << "no server list";
    ASSERT_EQ(player.shell.serverItems, std::vector<std::u16string>{std::u16string(kServerName)});
    player.client.gameServers().serverClicked(0);
    ASSERT_TRUE(waitFor([&] { return player.onLine(); })) << "not joined";
    // The player list follows the join reply.
    ASSERT_TRUE(waitFor([&] { return !player.framesWith(Link::Game, "W3").empty(); }));
}

}  // namespace veld::e2e
