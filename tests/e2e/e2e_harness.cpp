/*
 * Provides headless players and control of a server child process for end-to-end tests. Each
 * Player logs every frame its client receives, with the link it came on, in arrival order. All of
 * the Player queries are filters over that one log. EndToEnd drives logins, joins, proposals and
 * moves by sending wire messages and then waiting, bounded by kWait, for the frames that answer
 * them. runAdmin runs the server program's admin mode in a forked child and captures what it
 * prints.
 */
#include "e2e/e2e_harness.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/text_table.h"
#include "server/store/open_storage.h"
#include "wire/messages/invitations.h"
#include "wire/messages/play.h"
#include "wire/messages/players.h"

namespace veld::e2e {

const std::u16string& row(int k) {
    return TextTable::builtIn().uiText(k);
}

// The settings must point at the community server before `logIn` starts the login that reads them.
// The frame observer fills `frames_`, which every query below reads.
Player::Player(headless::EventLoop& loop, std::uint16_t communityPort) : net(loop.io()) {
    settings.values["comhost"] = "127.0.0.1";
    settings.values["comport"] = std::to_string(communityPort);
    client.rooms().attachRoom(Room::Game, gameRoom.views(), &gameRoom.tabs, std::nullopt);
    client.rooms().attachRoom(Room::Observation, observationRoom.views(), &observationRoom.tabs,
                              std::nullopt);
    talk.chat.setPanel(&chatPanel);
    talk.bulletins.setPane(&bulletinPane);
    events_.setFrameObserver(
        [this](Link link, std::string_view frame) { frames_.emplace_back(link, frame); });
}

void Player::answerLogin(std::u16string name, std::u16string password) {
    // Answers queue at the back, so several logins consume them in the order they were scripted.
    dialogs.loginAnswers.push_back(LoginDialogModel{std::move(name), std::move(password), false});
}

void Player::logIn(std::u16string name, std::u16string password) {
    // The answer is queued before the login starts, so the dialog finds it when it is shown.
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
        // Frames that are not part of a player list fail to decode and are skipped. Names are
        // trimmed because the wire pads them with spaces.
        if (const auto part = wire::PlayerListPart::tryDecode(frameRest(frame, 3)))
            for (const wire::PlayerRecord& record : part->players)
                players.emplace_back(record.uid, std::string(trimSpaces(record.name)));
    }
    return players;
}

bool Player::sawArrival(std::uint16_t uid, std::string_view name) const {
    for (const std::string& frame : framesWith(Link::Game, "W1")) {
        const auto arrived = wire::PlayerArrived::tryDecode(frameRest(frame, 3));
        // Both uid and trimmed name must match, so an arrival of another player with the same uid
        // does not count.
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
    // Port "0" lets the server pick ephemeral ports. `communityPort()` reads the one it chose.
    std::vector<std::string> arguments = {
        "--data", data_.path().string(), "--community-port",     "0", "--game-ports",
        "0",      "--server-name",       wideToUtf8(kServerName)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ASSERT_TRUE(server_.start(VELD_SERVER_PROGRAM, arguments, 1, kWait, error)) << error;
}

void EndToEnd::joinAs(Player& player, std::u16string name, std::u16string password) {
    player.logIn(std::move(name), std::move(password));
    ASSERT_TRUE(waitFor([&] { return player.loggedIn(); })) << "no server list";
    // A successful login shows exactly one game server, named kServerName. Entry 0 is that server.
    ASSERT_EQ(player.shell.serverItems, std::vector<std::u16string>{std::u16string(kServerName)});
    player.client.gameServers().serverClicked(0);
    ASSERT_TRUE(waitFor([&] { return player.onLine(); })) << "not joined";
    // The player list follows the join reply.
    ASSERT_TRUE(waitFor([&] { return !player.framesWith(Link::Game, "W3").empty(); }));
}

bool EndToEnd::seeEachOther(Player& a, Player& b) {
    return waitFor([&] {
        return a.client.players().findUserByuid(b.client.myRecord().uid) != nullptr &&
               b.client.players().findUserByuid(a.client.myRecord().uid) != nullptr;
    });
}

std::uint16_t EndToEnd::startGame(Player& black, Player& white, bool publicGame) {
    const std::uint16_t b = black.client.myRecord().uid, w = white.client.myRecord().uid;
    // Counts taken before the proposal, so frames from earlier games cannot satisfy the waits
    // below.
    const std::size_t proposals = white.framesWith(Link::Game, "PP").size();
    const std::size_t before = white.framesWith(Link::Game, "G9").size();
    wire::GameProposal proposal;
    proposal.terms.blackUid = b;
    proposal.terms.whiteUid = w;
    proposal.terms.mainMinutes = 10;
    proposal.terms.publicGame = publicGame;
    black.client.ptop(w, b, proposal.encode());
    // EXPECT rather than ASSERT, so a failed start still reaches the return and yields gid 0.
    EXPECT_TRUE(waitFor([&] { return white.framesWith(Link::Game, "PP").size() > proposals; }));
    white.client.sendToServer(wire::GameAcceptance{proposal.terms, proposal.gameType}.encode());
    EXPECT_TRUE(waitFor([&] { return white.framesWith(Link::Game, "G9").size() > before; }));
    const auto started = white.framesWith(Link::Game, "G9");
    // `substr(2)` drops the length prefix. The last G9 is taken as the newest game.
    return started.size() > before ? wire::GameStart::tryDecode(started.back().substr(2))->gid : 0;
}

// `played` is cumulative. For example, the third move of a game waits until each player holds at
// least three PG frames.
void EndToEnd::move(Player& mover, Player& other, std::uint16_t gid, int x, int y, bool black,
                    std::size_t played) {
    mover.client.sendToServer(wire::GameMove{gid, {{x, y}, black}, {}}.encode());
    ASSERT_TRUE(waitFor([&] {
        return mover.framesWith(Link::Game, "PG").size() >= played &&
               other.framesWith(Link::Game, "PG").size() >= played;
    }));
}

std::unique_ptr<server::Storage> EndToEnd::openStore() {
    std::string error;
    auto storage = server::openStorage("sqlite:" + (dataFolder() / "veld.db").string(), error);
    EXPECT_TRUE(storage) << error;
    return storage;
}

bool EndToEnd::setPrivilege(server::Storage& storage, const char* name, int privilege) {
    auto account = storage.findAccount(name);
    if (!account) return false;
    account->privilege = privilege;
    return storage.updateAccount(*account);
}

std::pair<int, std::string> EndToEnd::runAdmin(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{VELD_SERVER_PROGRAM, "--data", dataFolder().string(), "admin"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {-1, ""};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (pid < 0) {
        ::close(pipeEnds[0]);
        return {-1, ""};
    }
    // The parent closed its write end above, so `read` returns 0 once the child and its copies
    // close the pipe.
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
        // The time left is recomputed each pass. Once the deadline has passed, `poll` is not
        // called and `ready` is 0.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{pipeEnds[0], POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&wait, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        // On a timeout or a poll error, the child is killed. `waitpid` then reports a signalled
        // status, which becomes -1.
        if (ready <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // `n == 0` is end of file: the child has finished writing.
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a normal exit yields its code. For example, a child killed at the deadline gives {-1,
    // whatever was read}.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace veld::e2e
