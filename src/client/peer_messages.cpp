/*
 * Relays messages that clients send each other through the game server and hands each one to the
 * component that owns its sub-code. registerHandlers hooks "PP" into the dispatcher and routes the
 * sub-codes handled here; other components add their own through route. processPP decodes the
 * frame and finds the handler by a 16-bit key made from the two sub-code characters. It then looks
 * up the addressee and sender in the player list and calls the handler only when both are found.
 * The handlers here answer version queries through client_.ptop, show notices and warnings through
 * dialogs_, or play a sound.
 */
#include "client/peer_messages.h"

#include <stdexcept>

#include "client/client.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "wire/messages/peer.h"

namespace veld {

namespace {

// processSW shows each warning this many times in a row.
constexpr int kWarningRepeats = 3;

// Packs two characters into one key, first character in the high byte: "P6" gives 0x50 << 8 | 0x36
// = 0x5036. Going through unsigned char stops bytes of 0x80 and above from sign-extending into the
// high byte. It reads code[0] and code[1] unchecked, so route and routes test the size first.
std::uint16_t key(std::string_view code) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(code[0]) << 8 |
                                      static_cast<unsigned char>(code[1]));
}

}  // namespace

PeerMessages::PeerMessages(Client& client, Dialogs& dialogs, OwnRecord& myRecord)
    : client_(client), dialogs_(dialogs), myRecord_(myRecord) {}

void PeerMessages::registerHandlers(Dispatcher& dispatcher) {
    dispatcher.add("PP", [this](std::string_view frame, Link) { processPP(frame); });
    route(wire::PeerNotice::kCode, [this](const PeerMessage& m) { processFM(m); });
    // Friend requests are not handled here; only the sender goes on to Friends.
    route("FF", [this](const PeerMessage& m) { client_.friends().processFF(m.sender); });
    route(wire::PeerSound::kCode, [this](const PeerMessage& m) { processVS(m); });
    route("P6", [this](const PeerMessage& m) { processP6(m); });
    route(wire::VersionAnswer::kCode, [this](const PeerMessage& m) { processP7(m); });
    route(wire::VersionExchange::kCode, [this](const PeerMessage& m) { processP8(m); });
    route(wire::PeerWarning::kCode, [this](const PeerMessage& m) { processSW(m); });
}

void PeerMessages::route(std::string_view subCode, Handler handler) {
    if (subCode.size() != 2) throw std::logic_error("peer sub-codes have two characters");
    // emplace leaves an existing entry untouched and reports false, so a second owner throws
    // instead of replacing the first.
    if (!routes_.emplace(key(subCode), std::move(handler)).second)
        throw std::logic_error("peer sub-code routed twice: " + std::string(subCode));
}

bool PeerMessages::routes(std::string_view subCode) const {
    // The size test comes first, so key never reads past a short code.
    return subCode.size() == 2 && routes_.contains(key(subCode));
}

void PeerMessages::processPP(std::string_view frame) {
    const auto peer = wire::PeerFrame::tryDecode(frameRest(frame, 3));
    // An undecodable frame is dropped without any message.
    if (!peer) return;
    const auto route = routes_.find(key(peer->subCode()));
    // An unowned sub-code is dropped before any player lookup is made.
    if (route == routes_.end()) return;
    const Players& players = client_.players();
    PeerMessage message{players.findUserByuid(peer->addressee), players.findUserByuid(peer->sender),
                        peer->subCode(), peer->body(), peer->content};
    // After this check, handlers can dereference m.sender and m.addressee without testing them.
    if (!message.addressee || !message.sender) return;
    // A copy: a handler that routes a sub-code while it runs must not pull itself away.
    const Handler handler = route->second;
    // The views in message point into frame, so a handler must copy anything it keeps after
    // returning.
    handler(message);
}

void PeerMessages::processFM(const PeerMessage& m) {
    const auto notice = wire::PeerNotice::tryDecode(m.content);
    if (notice) dialogs_.showInformation(m.sender->displayName + unitsToWide(notice->text));
}

void PeerMessages::processP6(const PeerMessage& m) {
    // A "P6" question is answered to its sender with a "P7" answer, sent under the own uid.
    client_.ptop(m.sender->uid, myRecord_.uid, wire::VersionAnswer{}.encode());
}

void PeerMessages::processP7(const PeerMessage& m) {
    const auto answer = wire::VersionAnswer::tryDecode(m.content);
    if (!answer) return;
    const std::string number = std::to_string(answer->version);
    // The digits are ASCII, so widening each char gives the same characters: version 3 shows
    // "Version = 3".
    dialogs_.showMessage(u"Version = " + std::u16string(number.begin(), number.end()));
}

void PeerMessages::processP8(const PeerMessage& m) {
    // Only a question is answered, so two clients never keep answering each other's answers.
    const auto exchange = wire::VersionExchange::tryDecode(m.content);
    if (!exchange || exchange->version) return;
    // The reply carries this client's protocol version, which the asker's processP8 then drops as
    // an answer.
    client_.ptop(m.sender->uid, myRecord_.uid,
                 wire::VersionExchange{wire::kProtocolVersion}.encode());
}

void PeerMessages::processSW(const PeerMessage& m) {
    const auto warning = wire::PeerWarning::tryDecode(m.content);
    if (!warning) return;
    const std::u16string text = unitsToWide(warning->text);
    for (int i = 0; i < kWarningRepeats; ++i) dialogs_.showWarning(text);
}

void PeerMessages::processVS(const PeerMessage& m) {
    // The body names one of the sound effects; any other name plays nothing.
    const auto sound = wire::PeerSound::tryDecode(m.content);
    if (!sound) return;
    // ".wav" is appended to the body text, so a body "applaud" looks up "applaud.wav".
    if (const auto effect = soundNamed(sound->text + ".wav")) client_.sounds().play(*effect);
}

}  // namespace veld
