// The real veld-server program on 127.0.0.1 (a child process with ephemeral ports and a
// temporary data folder) and headless players: the real client core over TCP, with its boxes and
// its login dialog answered by script. Everything runs on the test's thread; waits are bounded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/client.h"
#include "fakes/fake_ports.h"
#include "fakes/fake_room.h"
#include "fakes/fake_talk.h"
#include "fakes/temp_folder.h"
#include "headless/client_events.h"
#include "headless/event_loop.h"
#include "headless/server_process.h"
#include "headless/tcp_net.h"
#include "observe/observing.h"
#include "play/game_play.h"
#include "play/invitations.h"
#include "poll/voting.h"
#include "profile/profile.h"
#include "records/game_records.h"
#include "server/store/storage.h"
#include "talk/talk.h"
#include "teach/teaching.h"
#include "topics/topic_board.h"

namespace veld::e2e {

using namespace std::chrono_literals;

// How long a test waits for something the servers should do at once. Generous: a login hashes
// its password with the production cost, and the sanitizers slow everything down.
inline constexpr std::chrono::milliseconds kWait = 10s;

// The name of the one game server, as its list entry shows it.
inline constexpr std::u16string_view kServerName = u"甲";

const std::u16string& row(int k);

// One player: the client core on a TcpNet, with fake boxes, shell and settings. The settings
// point the login at the test's community server.
class Player {
  public:
    Player(headless::EventLoop& loop, std::uint16_t communityPort);

    // Scripts the login dialog's answer (in order, after the earlier ones) and starts the
    // login as the desktop does on its first activation.
    void logIn(std::u16string name, std::u16string password);
    void answerLogin(std::u16string name, std::u16string password);

    bool loggedIn() const { return !shell.serverItems.empty(); }
    bool onLine() { return client.gameServers().onLine(); }
    bool ended() const { return shell.terminations > 0; }
    std::vector<std::u16string> warnings() const;

    // The frames of this code received on the link so far, whole (length prefix included).
    std::vector<std::string> framesWith(Link link, std::string_view code) const;
    // The uids and names in the player list the game server sent at the join ("W2"... "W3").
    std::vector<std::pair<std::uint16_t, std::string>> playerList() const;
    // Whether a "W1" announced this uid and name.
    bool sawArrival(std::uint16_t uid, std::string_view name) const;
    // Whether a "WX" announced that this uid left.
    bool sawLeaving(std::uint16_t uid) const;

    headless::TcpNet net;
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    testing::FakeSettingsStore settings;
    Client client{net, dialogs, shell, settings};
    // The user's games, on a recording game room.
    testing::FakeRoom gameRoom;
    GamePlay play{client, dialogs, shell};
    Invitations invitations{client, dialogs, shell};
    // The games the user watches, on a recording observation room.
    testing::FakeRoom observationRoom;
    Observing observing{client, dialogs, shell, play};
    // Private chat, calls, broadcasts and the bulletin, on recording panels and dialogs; no
    // phrase list.
    // Teaching rooms, without the study room (its navigation and records).
    Teaching teaching{client, dialogs, shell, play, observing};
    // Stored games and statistics, without pages; player information, introductions, marks and
    // rank commands, without the dialog, the marks page and the editor.
    GameRecords records{client, dialogs, shell};
    Profile profile{client, dialogs, shell};
    // The topic board and mail, and the poll, without their pages.
    TopicBoard topics{client, dialogs, shell};
    Voting voting{client, dialogs, shell};
    testing::FakeChatPanel chatPanel;
    testing::FakeTalkDialogs talkDialogs;
    testing::FakeBulletinPane bulletinPane;
    testing::TempFolder programFolder;
    Talk talk{client,
              dialogs,
              shell,
              talkDialogs,
              programFolder.path(),
              [](std::u16string_view, std::string_view) {}};

  private:
    std::vector<std::pair<Link, std::string>> frames_;
    headless::ClientEvents events_{net, client};
};

class EndToEnd : public ::testing::Test {
  protected:
    // Starts veld-server on the data folder (the same one after a stop); the ports change.
    // With the server's own options after the usual ones (a bot, for example).
    void startServer(const std::vector<std::string>& extra = {});
    // Sends the signal and waits for the end; the exit status as ServerProcess::stop gives it.
    std::optional<int> stopServer(int signal) { return server_.stop(signal, kWait); }
    bool serverRunning() const { return server_.running(); }
    std::uint16_t communityPort() const { return server_.communityPort(); }
    // The server's data folder (the store is veld.db in it).
    const std::filesystem::path& dataFolder() const { return data_.path(); }
    // The store of the stopped server, opened; null, with a failure of the test, when it cannot
    // be opened.
    std::unique_ptr<server::Storage> openStore();
    // Gives the stored account this privilege; false when there is no such account.
    static bool setPrivilege(server::Storage& storage, const char* name, int privilege);
    // Runs the operators' shell, "veld-server --data DIR admin ARGUMENTS...", on the server's
    // data folder and waits for it: its exit code (-1 when it could not run or did not end)
    // and what it printed.
    std::pair<int, std::string> runAdmin(const std::vector<std::string>& arguments);

    bool waitFor(const std::function<bool()>& done) { return loop_.runUntil(done, kWait); }
    // Logs the player in and joins the game server.
    void joinAs(Player& player, std::u16string name, std::u16string password);
    // Both players are in each other's player list.
    bool seeEachOther(Player& a, Player& b);
    // Black proposes a game of 10 minutes to white (who must see him), white accepts. The gid;
    // 0 when the game did not start.
    std::uint16_t startGame(Player& black, Player& white, bool publicGame = true);
    // A move of `mover`, once both players have been told of it: the game's `played`-th.
    void move(Player& mover, Player& other, std::uint16_t gid, int x, int y, bool black,
              std::size_t played);

    headless::EventLoop loop_;

  private:
    headless::TemporaryFolder data_;
    headless::ServerProcess server_;
};

}  // namespace veld::e2e
