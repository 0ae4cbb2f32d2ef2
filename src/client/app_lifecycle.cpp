/*
 * Drives the main window's life for the desktop, which calls these methods from its window events
 * and gets back decisions or sizes rather than touching widgets itself. formCreate must run first:
 * it sets up the interface texts, hides the on-line-only menus and pages, picks the language and
 * checks the program folder. formActivate runs the login once, and later page changes, resizes and
 * the close box read and change the Client's settings, servers, friend lists and event log through
 * the Shell and Dialogs ports.
 */
#include "client/app_lifecycle.h"

#include <algorithm>
#include <array>

#include "client/client.h"
#include "client/online_pages.h"
#include "client/program_folder.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/language.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"

namespace veld {

namespace {

// Besides the on-line pages, a new window hides the event list (shown by its first event) and
// the help page (shown by the help commands).
constexpr std::array kPagesShownLater = {Page::Events, Page::Help};

// Hidden by formCreate before any login; HelpMenu is hidden once more on the first activation.
constexpr std::array kMenusHiddenAtStart = {
    Command::QueryMenu,
    Command::SetupMenu,
    Command::KeysMenu,
    Command::HelpMenu,
};

// Passed to setPageImage to take a page's picture away, as the new-event picture that
// Client::addEvent puts on "事件".
constexpr int kNoPageImage = -1;

// The four pages whose coming to the front is passed on to the room listener.
bool isRoomPage(Page page) {
    return page == Page::StudyRoom || page == Page::GameRoom || page == Page::ObservationRoom ||
           page == Page::Topics;
}

}  // namespace

AppLifecycle::AppLifecycle(Client& client, Dialogs& dialogs, Shell& shell)
    : client_(client), dialogs_(dialogs), shell_(shell) {
    // Nothing removes this listener from the client's tick signal, so this object has to outlive
    // every later tick.
    client_.events().tick.subscribe([this] { shell_.showsystime(client_.clock().timeOfDay()); });
}

bool AppLifecycle::formCreate(const std::filesystem::path& programFolder, int systemId) {
    Assingunistring(shell_, client_.texts());
    for (const Command menu : kMenusHiddenAtStart) shell_.setCommandVisible(menu, false);
    for (const Page page : kOnLineOnlyPages) shell_.setPageVisible(page, false);
    for (const Page page : kPagesShownLater) shell_.setPageVisible(page, false);
    // The language is chosen before the folder check, so the folder warning below can already use
    // the chosen texts.
    client_.language().testLanguage(shell_, client_.texts(), systemId);
    switch (checkProgramFolder(programFolder)) {
        case FolderCheck::Ready:
            return true;
        case FolderCheck::NoDocFolder:
            dialogs_.showWarning(client_.texts().uiText(text::kNoDocFolder));
            // Only a missing doc folder ends the application; formCreate then returns false.
            shell_.terminate();
            return false;
        case FolderCheck::NoGamesFolder:
            // Only saving finished games and the file dialogs' first folder need it: said, and
            // the program goes on.
            dialogs_.showWarning(u"Cannot create " +
                                 utf8ToWide((programFolder / "games").string()));
            return true;
    }
    return true;
}

void AppLifecycle::formActivate() {
    // The flag is set before the login starts, so an activation that comes while the login runs
    // does nothing.
    if (activated_) return;
    activated_ = true;
    shell_.setPageImage(Page::Events, kNoPageImage);
    shell_.setCommandVisible(Command::HelpMenu, false);
    shell_.showPage(Page::Community);
    client_.login().logintocom();
}

void AppLifecycle::pageControl1Change(Page page) {
    // The file menu is shown on the study room only, and hidden again for any other page.
    shell_.setCommandVisible(Command::FileMenu, page == Page::StudyRoom);
    shell_.showStatus(u"");
    GameServers& servers = client_.gameServers();
    // The community page while the game servers are not on line restarts the login and skips the
    // rest, including the room listener.
    if (page == Page::Community && !servers.onLine()) {
        client_.login().logintocom();
        return;
    }
    // A listener that returned true has asked for the tree, and the page pictures are left alone
    // until that reply.
    if (page == Page::Topics && topicPageListener_ && topicPageListener_()) return;
    shell_.setPageImage(Page::Events, kNoPageImage);
    shell_.setPageImage(Page::Topics, kNoPageImage);
    if (isRoomPage(page) && roomPageListener_) roomPageListener_(page);
}

std::optional<int> AppLifecycle::formResize(int width, int height) {
    // Before the login is complete the size is neither stored nor used, and the caller keeps the
    // panel as it is.
    if (!client_.login().loginComplete()) return std::nullopt;
    client_.settings().writeInt("veldwindowwidth", width);
    client_.settings().writeInt("veldwindowheight", height);
    // For example, a width of 1000 gives (1000 - 150) * 618 / 1000 = 525, while
    // lobbyPanelWidthMaximized(1000) gives 618.
    return (width - 150) * 618 / 1000;
}

bool AppLifecycle::toggleWindowSize() {
    const bool maximize = maximizeNext_;
    maximizeNext_ = !maximizeNext_;
    // The first call returns false (normal size) and the calls then alternate true, false, and so
    // on.
    return maximize;
}

bool AppLifecycle::formCloseQuery() {
    // The lists are saved before the question, so they go out even when the user answers No, and
    // always before exitVeldnet closes the community link they need.
    client_.friends().saveLists();
    if (!dialogs_.confirm(client_.texts().uiText(text::kConfirmClose))) return false;
    if (client_.gameServers().onLine()) client_.gameServers().exitGoServer();
    client_.gameServers().exitVeldnet();
    shell_.terminate();
    return true;
}

std::optional<int> AppLifecycle::topicTreeWidth() const {
    const std::string text = client_.settings().readString("panel33w");
    if (text.empty()) return std::nullopt;
    // For example, "120" gives 200, "400" gives 400, and a text that is not a number gives the
    // default of 350.
    return std::max(kMinTopicTreeWidth, toIntDef(text, kDefaultTopicTreeWidth));
}

void AppLifecycle::eventDoubleClicked(std::size_t row) {
    if (row >= client_.eventLog().rows().size()) return;
    // The sender's name is copied, and the lobby's player with that display name is looked for;
    // null rows are skipped and the first match wins.
    const std::u16string from = client_.eventLog().rows()[row].from;
    PlayerList& list = client_.players().list();
    for (const UserRef& user : list.rows()) {
        if (user && user->displayName == from) {
            shell_.showPage(Page::Lobby);
            client_.players().locateuser(user);
            return;
        }
    }
    dialogs_.showMessage(from + client_.texts().uiText(text::kNotOnLine));
}

}  // namespace veld
