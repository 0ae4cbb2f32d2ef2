#include "client/login.h"

#include "client/client.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/language.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/friends.h"
#include "wire/messages/join.h"

namespace veld {

namespace {

constexpr std::size_t kMinPasswordBytes = 2;
constexpr std::size_t kMaxPasswordBytes = 10;
constexpr std::size_t kMaxNameBytes = 10;
constexpr std::size_t kMinNameChars = 2;

// Without the blanks and control characters at both ends. In code page 950 these bytes are
// never part of a double-byte character.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// Characters, a surrogate pair counting as one.
std::size_t characterCount(std::u16string_view s) {
    std::size_t n = 0;
    for (const char16_t c : s) n += c >= 0xDC00 && c <= 0xDFFF ? 0 : 1;
    return n;
}

std::string loginMessage(const OwnRecord& me, std::string_view password, int languageId) {
    wire::LoginRequest login;
    login.name = me.rawName;
    login.password = std::string(password);
    login.languageId = static_cast<std::uint32_t>(languageId);
    login.clientBuild = Login::kClientBuild;
    return login.encode();
}

}  // namespace

Login::Login(Client& client, Net& net, Dialogs& dialogs, Shell& shell, SettingsStore& settings,
             const TextTable& texts, OwnRecord& myRecord)
    : client_(client),
      net_(net),
      dialogs_(dialogs),
      shell_(shell),
      settings_(settings),
      texts_(texts),
      myRecord_(myRecord) {}

void Login::registerHandlers(Dispatcher& dispatcher) {
    dispatcher.add("PX", [this](std::string_view frame, Link) { processPX(frame); });
    dispatcher.add("US", [this](std::string_view frame, Link) { processUS(frame); });
}

void Login::warn(int row) {
    dialogs_.showWarning(texts_.uiText(row));
}

// A refusal of the community server sounds the error before its box.
void Login::refuse(int row) {
    client_.sounds().play(Sound::Error);
    warn(row);
}

int Login::refusalOf(const LoginDialogModel& model, int languageId) const {
    if (isForbiddenLoginName(model.name, languageId, texts_)) return text::kIndecentName;
    const std::string password = wideToBig5(model.password);
    if (password.size() < kMinPasswordBytes || password.size() > kMaxPasswordBytes)
        return text::kPasswordLength;
    const std::string big5Name = wideToBig5(model.name);
    const std::string_view name = trimBlanks(big5Name);
    if (name.size() > kMaxNameBytes) return text::kNameTooLong;
    // Counted on the name as typed, blanks and all; the server refuses a name that is shorter
    // once trimmed and converted.
    if (characterCount(model.name) < kMinNameChars) return text::kNameTooShort;
    if (name == "sys" || name == "NA") return text::kLoginFailed;
    return 0;
}

void Login::logintocom() {
    const int languageId = client_.language().languageId;
    if (languageId != kTraditionalChinese) Language::translateStep2(shell_);

    LoginDialogModel model;
    model.name = big5ToWide(settings_.readString("username"), &dialogs_);
    model.password = big5ToWide(settings_.readString("password"), &dialogs_);
    model.remember = !model.password.empty();
    // After a refusal the dialog comes back with what was typed, until the input passes or the
    // user cancels: a refused dialog that did not come back would leave no way to log in.
    for (;;) {
        if (!dialogs_.showLogin(model)) {
            shell_.terminate();
            return;
        }
        const int refusal = refusalOf(model, languageId);
        if (refusal == 0) break;
        warn(refusal);
    }
    remember_ = model.remember;
    storedPassword_ = wideToBig5(model.password);
    myRecord_.name = std::string(trimBlanks(wideToBig5(model.name)));
    myRecord_.rawName = padRight(myRecord_.name, kMaxNameBytes);

    client_.newContext(Link::Community, loginMessage(myRecord_, storedPassword_, languageId));
    awaitingLoginReply_ = true;
    connectToCom(kHostNameChoice);
}

std::string Login::communityHostName() const {
    std::string host = settings_.readString("comhost");
    return host.empty() ? defaultHostName_ : host;
}

void Login::connectToCom(int choice) {
    net_.close(Link::Community);
    serverChoice_ = choice < 0 ? 0 : choice;
    switch (serverChoice_) {
        case 0:
            warnNoCommunityAndEnd();
            return;
        case 1:
            openedHost_ = kSecondDefaultAddress;
            break;
        case 2:
            openedHost_ = kFirstDefaultAddress;
            break;
        default:
            openedHost_ = communityHostName();
            break;
    }
    const int port = settings_.readInt("comport");
    net_.open(Link::Community, openedHost_,
              port > 0 && port <= 0xFFFF ? static_cast<std::uint16_t>(port) : kDefaultPort);
}

void Login::warnNoCommunityAndEnd() {
    dialogs_.showWarning(texts_.uiText(text::kCannotConnect) + u"\r\n" +
                         texts_.uiText(text::kServerBusy) + u"\r\n" +
                         texts_.uiText(text::kCheckNetworkTryLater));
    shell_.terminate();
}

std::u16string Login::getservername() const {
    switch (serverChoice_) {
        case 0:
            return u"LOCAL";
        case 1:
            return texts_.uiText(text::kSecondDefaultServerName);
        case 2:
            return texts_.uiText(text::kFirstDefaultServerName);
        case 3:
            return texts_.uiText(text::kSettingsHostServerName);
        default:
            return texts_.uiText(text::kOtherServerName);
    }
}

void Login::comclientSocketConnect() {
    // Only the login waits for an answer: a request sent later on a reconnected link may get
    // none, and its status would stay.
    if (awaitingLoginReply_ && !shell_.isPageActive(Page::Lobby))
        shell_.showStatus(texts_.uiText(text::kHostFoundWaiting));
}

void Login::comclientSocketError(NetError error) {
    if (error == NetError::HostNotFound) {
        // Nothing else is tried: a misspelt host name is the user's to correct.
        dialogs_.showWarning(u"Could not resolve host: " + utf8ToWide(openedHost_));
        return;
    }
    // While on line the community link is only used for requests on demand; their failure
    // must not end the session.
    if (client_.gameServers().onLine()) return;
    connectToCom(serverChoice_ - 1);
}

void Login::processPX(std::string_view frame) {
    // The reply ends the wait that the status panel told of.
    if (awaitingLoginReply_) {
        awaitingLoginReply_ = false;
        shell_.showStatus(u"");
    }
    const wire::LoginReply reply =
        wire::LoginReply::tryDecode(frameRest(frame, 3)).value_or(wire::LoginReply{});
    switch (reply.result) {
        case '1':
            refuse(text::kNameInUse);
            shell_.terminate();
            return;
        case '2':
        case '3':
            refuse(text::kLoginFailed);
            logintocom();
            return;
        case '4':
            refuse(text::kNoCommunityOnLine);
            shell_.terminate();
            return;
        case '7':
            refuse(text::kSystemMaintenance);
            shell_.terminate();
            return;
        case 'C':
            refuse(text::kTemporaryAccountsClosed);
            shell_.terminate();
            return;
        default:
            break;
    }

    myRecord_.accountClass =
        reply.accountClass ? std::string(1, *reply.accountClass) : std::string();
    if (myRecord_.isTemporaryAccount())
        dialogs_.showInformation(texts_.uiText(text::kDearPlayer) + u"\r\n" +
                                 texts_.uiText(text::kTemporaryAccount));
    settings_.writeString("username", myRecord_.name);
    settings_.writeString("password", remember_ ? storedPassword_ : std::string());
    loginComplete_ = true;
    client_.events().loggedIn.notify();
    if (!myRecord_.isTemporaryAccount()) {
        client_.sendToCom(wire::NameListQuery{wire::NameListKind::Blocked}.encode());
        client_.sendToCom(wire::NameListQuery{wire::NameListKind::Friends}.encode());
    }
}

void Login::changePassword() {
    PasswordDialogModel model;
    for (;;) {
        if (!dialogs_.showPasswordChange(model)) return;
        const std::string newPassword = wideToBig5(model.newPassword);
        const std::string_view trimmedNew = trimBlanks(newPassword);
        if (trimBlanks(wideToBig5(model.oldPassword)) != trimBlanks(storedPassword_)) {
            warn(text::kWrongOldPassword);
        } else if (model.newPassword != model.newPasswordAgain) {
            warn(text::kNewPasswordsDiffer);
        } else if (trimmedNew.empty()) {
            warn(text::kEnterPassword);
        } else if (trimmedNew.size() < kMinPasswordBytes || trimmedNew.size() > kMaxPasswordBytes) {
            warn(text::kPasswordLength);
        } else {
            // Sent as checked: untrimmed blanks could push the password past its 10 bytes.
            client_.sendToCom(
                wire::PasswordChange{myRecord_.rawName, std::string(trimmedNew)}.encode());
            return;
        }
    }
}

void Login::processUS(std::string_view frame) {
    // A reply cut short is no answer: its password would not be the one the server stored.
    const auto change = wire::PasswordChange::tryDecode(frameRest(frame, 3));
    if (!change) return;
    storedPassword_ = change->password;
    warn(text::kPasswordChanged);
    if (remember_) settings_.writeString("password", storedPassword_);
}

}  // namespace veld
