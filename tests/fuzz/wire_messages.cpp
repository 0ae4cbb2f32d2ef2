// Every decoder of the shared message layouts on arbitrary bytes: none reads past its input, and
// what one decodes, encoded again, decodes to the same message.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "wire/messages/admin.h"
#include "wire/messages/friends.h"
#include "wire/messages/games.h"
#include "wire/messages/invitations.h"
#include "wire/messages/join.h"
#include "wire/messages/judgement.h"
#include "wire/messages/observe.h"
#include "wire/messages/peer.h"
#include "wire/messages/play.h"
#include "wire/messages/player_info.h"
#include "wire/messages/players.h"
#include "wire/messages/records.h"
#include "wire/messages/talk.h"
#include "wire/messages/teaching.h"
#include "wire/messages/topics.h"

using namespace veld::wire;

namespace {

// Same defaults to the message's operator==, so the plain form demands that every compared field
// survives encoding. Callers pass a narrower predicate where some fields are not expected to come
// back.
template <typename Message, typename Same = std::equal_to<Message>>
void roundTrip(std::string_view bytes, Same same = {}) {
    // An empty result means the bytes were refused, and nothing more is checked for this type.
    const auto first = Message::tryDecode(bytes);
    if (!first) return;
    // Whatever a decoder accepts must encode into bytes that the same decoder accepts again.
    const auto second = Message::tryDecode(first->encode());
    FUZZ_CHECK(second.has_value());
    // For example, a decoded message with uid 7 must decode from its own encoding with uid 7 as
    // well.
    FUZZ_CHECK(same(*first, *second));
}

// The same for the decoders that are told which code to read.
template <typename Message>
void roundTripCode(std::string_view bytes, std::string_view code) {
    // The same code is given to both decodes, so a message read as one code is checked as that
    // code.
    const auto first = Message::tryDecode(bytes, code);
    if (!first) return;
    const auto second = Message::tryDecode(first->encode(), code);
    FUZZ_CHECK(second.has_value());
    FUZZ_CHECK(*first == *second);
}

// The topic decoders are all run on the same bytes. Any that refuse simply skip their check.
void topicMessages(std::string_view bytes) {
    // Compares two messages by their encodings rather than by fields. TopicContents is checked
    // this way.
    const auto sameBytes = [](const auto& a, const auto& b) { return a.encode() == b.encode(); };
    roundTrip<TopicRequest>(bytes);
    roundTrip<TopicContents>(bytes, sameBytes);
    roundTrip<TopicPost>(bytes);
    roundTrip<TopicAdded>(bytes);
    roundTrip<MailPost>(bytes);
    roundTrip<TopicCounters>(bytes);
    // "TZ" appears in both this list and the next, so the same bytes are tried as an id message
    // and as a pair message.
    for (const char* code : {"TD", "TY", "TZ", "P3", "TX"})
        roundTripCode<TopicIdMessage>(bytes, code);
    for (const char* code : {"TI", "TR", "TV", "TF", "TZ"})
        roundTripCode<TopicPairMessage>(bytes, code);
    for (const char* code : {"TJ", "TP"}) roundTripCode<TopicTextMessage>(bytes, code);
    roundTrip<TopicMoveBefore>(bytes);
    roundTrip<TopicOwner>(bytes);
    roundTrip<TopicCopied>(bytes);
    roundTrip<TopicTitle>(bytes);
    // TopicMembers has two decoders, each with its own round trip. Results are compared as whole
    // optionals, so the second decode must also succeed.
    if (const auto m = TopicMembers::tryDecodeStore(bytes))
        FUZZ_CHECK(TopicMembers::tryDecodeStore(m->encode()) == m);
    // The list form is checked only when it decoded at least one name. An empty list is not
    // round-tripped.
    if (const auto m = TopicMembers::tryDecodeList(bytes); m && !m->names.empty())
        FUZZ_CHECK(TopicMembers::tryDecodeList(m->encode()) == m);
    roundTrip<MemberBroadcastRequest>(bytes);
    roundTrip<MemberBroadcast>(bytes);
    roundTrip<Poll>(bytes);
    roundTrip<Vote>(bytes);
}

// Each code is passed explicitly to the shared decoder types. "XQ" is tried both as a bare command
// and as a code with text.
void adminMessages(std::string_view bytes) {
    // For every code, BareCommand must read back exactly what it wrote.
    for (const char* code : {"SE", "AA", "XQ", "UD"}) roundTripCode<BareCommand>(bytes, code);
    for (const char* code : {"UQ", "QA", "CC", "BI", "XQ"}) roundTripCode<CodeText>(bytes, code);
    for (const char* code : {"UB", "SB", "RT"}) roundTripCode<CodeUnits>(bytes, code);
    // The start time is a double as sent: a NaN equals nothing, so the bytes are compared.
    roundTrip<SystemReport>(bytes,
                            [](const auto& a, const auto& b) { return a.encode() == b.encode(); });
    // The remaining admin messages use their own equality.
    roundTrip<ListColours>(bytes);
    roundTrip<LanguageChange>(bytes);
    roundTrip<ActivityCounts>(bytes);
    roundTrip<DummyExit>(bytes);
    roundTrip<DeleteGame>(bytes);
}

}  // namespace

// Every decoder in the program sees the same input, so one input can exercise many layouts at
// once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of the input's own size, so that a read past its end is caught.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Only the player field has to survive, and the other fields of the arrival are free to
    // change.
    roundTrip<PlayerArrived>(bytes,
                             [](const auto& a, const auto& b) { return a.player == b.player; });
    // A list part must keep its last flag and its players. Nothing else is compared.
    roundTrip<PlayerListPart>(bytes, [](const auto& a, const auto& b) {
        return a.last == b.last && a.players == b.players;
    });
    // Only the uid is required to come back.
    roundTrip<PlayerLeft>(bytes, [](const auto& a, const auto& b) { return a.uid == b.uid; });
    roundTrip<RankChanged>(bytes);
    roundTrip<PlayWishChange>(bytes);
    roundTrip<LevelChange>(bytes);
    // Dates are doubles: compared by their bytes, so that a NaN read back is the same NaN.
    const auto sameBytes = [](const auto& a, const auto& b) { return a.encode() == b.encode(); };
    // From here on, types with a double field are compared through sameBytes.
    roundTrip<SelfRank>(bytes);
    roundTrip<RankAssessment>(bytes);
    roundTrip<Expulsion>(bytes);
    roundTrip<ProfileChange>(bytes);
    roundTrip<Disconnection>(bytes);
    roundTrip<RecordsRequest>(bytes);
    // Compared by encoding because a record page carries dates.
    roundTrip<RecordsPage>(bytes, sameBytes);
    roundTrip<OwnerlessRecords>(bytes, sameBytes);
    roundTrip<WinRateRequest>(bytes);
    roundTrip<WinRates>(bytes);
    roundTrip<OpponentGamesRequest>(bytes);
    roundTrip<OpponentGames>(bytes, sameBytes);
    roundTrip<RecordRequest>(bytes);
    roundTrip<RecordReply>(bytes);
    roundTrip<RiseAndFall>(bytes);
    roundTrip<ConnectionLogRequest>(bytes);
    // The connection log also holds dates, so it is compared by bytes too.
    roundTrip<ConnectionLog>(bytes, sameBytes);
    roundTrip<InfoRequest>(bytes);
    // Player info is compared by bytes for the same reason.
    roundTrip<PlayerInfo>(bytes, sameBytes);
    roundTrip<IntroductionRequest>(bytes);
    roundTrip<IntroductionStore>(bytes);
    roundTrip<Introduction>(bytes);
    roundTrip<MarksMessage>(bytes);
    // Five login fields must survive; any other field may differ after the round trip.
    roundTrip<LoginRequest>(bytes, [](const auto& a, const auto& b) {
        return a.version == b.version && a.name == b.name && a.password == b.password &&
               a.languageId == b.languageId && a.clientBuild == b.clientBuild;
    });
    // A join request needs only its name, language and account class to come back.
    roundTrip<JoinRequest>(bytes, [](const auto& a, const auto& b) {
        return a.name == b.name && a.languageId == b.languageId && a.accountClass == b.accountClass;
    });
    // A join reply must keep its result, uid, privilege and home topic.
    roundTrip<JoinReply>(bytes, [](const auto& a, const auto& b) {
        return a.result == b.result && a.uid == b.uid && a.privilege == b.privilege &&
               a.homeTopicId == b.homeTopicId;
    });
    roundTrip<LoginReply>(bytes);
    roundTrip<ServerList>(bytes);
    roundTrip<PasswordChange>(bytes);
    roundTrip<ServerNotice>(bytes);
    roundTrip<NameListQuery>(bytes);
    roundTrip<NameListStore>(bytes);
    roundTrip<NameListReply>(bytes);
    // Peer and room messages from here on use full equality.
    roundTrip<PeerFrame>(bytes);
    roundTrip<RoomCommand>(bytes);
    roundTrip<BoardHandover>(bytes);
    roundTrip<TeachingGame>(bytes);
    roundTrip<TeachingNotice>(bytes);
    roundTrip<RoomEntry>(bytes);
    roundTrip<GameProposal>(bytes);
    roundTrip<GameAcceptance>(bytes);
    roundTrip<PairingRequest>(bytes);
    roundTrip<GameStart>(bytes);
    roundTrip<GameMove>(bytes);
    roundTrip<GamePass>(bytes);
    roundTrip<GameChat>(bytes);
    roundTrip<ChatPermission>(bytes);
    roundTrip<GameResult>(bytes);
    roundTrip<GameClocks>(bytes);
    roundTrip<GameTitle>(bytes);
    roundTrip<PictureChosen>(bytes);
    roundTrip<PlayerPicture>(bytes);
    roundTrip<PlayerBack>(bytes);
    roundTrip<GameLogLine>(bytes);
    roundTrip<GameObservers>(bytes);
    roundTrip<DeadStoneMark>(bytes);
    roundTrip<GameChatCleared>(bytes);
    roundTrip<GameEnded>(bytes);
    roundTrip<GameDecision>(bytes);
    roundTrip<GamePosition>(bytes);
    roundTrip<CountingSignal>(bytes);
    roundTrip<ResumeRequest>(bytes);
    // Judgement messages use their own equality.
    roundTrip<JudgementListRequest>(bytes);
    roundTrip<JudgementList>(bytes);
    roundTrip<JudgementChanged>(bytes);
    roundTrip<JudgementAction>(bytes);
    roundTrip<PeerNotice>(bytes);
    roundTrip<PeerWarning>(bytes);
    roundTrip<PeerSound>(bytes);
    roundTrip<VersionAnswer>(bytes);
    roundTrip<VersionExchange>(bytes);
    roundTrip<ObservePermission>(bytes);
    roundTrip<PeerRefusal>(bytes);
    roundTrip<ObserveRequest>(bytes);
    roundTrip<StopObserving>(bytes);
    roundTrip<ObserverChange>(bytes);
    roundTrip<ObserverCounts>(bytes);
    // Broadcast, chat, call and bulletin messages follow, all with full equality.
    roundTrip<BroadcastRecord>(bytes);
    roundTrip<BroadcastGame>(bytes);
    roundTrip<ChatControl>(bytes);
    roundTrip<ChatLine>(bytes);
    roundTrip<Call>(bytes);
    roundTrip<BroadcastFrame>(bytes);
    roundTrip<PublicBroadcast>(bytes);
    roundTrip<Report>(bytes);
    roundTrip<BulletinPage>(bytes);
    roundTrip<BulletinNotice>(bytes);
    roundTrip<BulletinAdd>(bytes);
    roundTrip<BulletinStored>(bytes);
    roundTrip<BulletinDelete>(bytes);
    roundTrip<BulletinList>(bytes);
    // A record without the observer count is sent with 0.
    const auto sameGame = [](const GameRecord& a, const GameRecord& b) {
        // Two game records match when their fields are equal and their observer counts agree after
        // a missing count is treated as 0. For example, a missing count and a count of 0 count as
        // equal.
        return a.number == b.number && a.gid == b.gid && a.blackUid == b.blackUid &&
               a.whiteUid == b.whiteUid && a.terms == b.terms &&
               a.observers.value_or(0) == b.observers.value_or(0);
    };
    // A changed game is judged only on its record, through sameGame.
    roundTrip<GameChanged>(bytes,
                           [&](const auto& a, const auto& b) { return sameGame(a.game, b.game); });
    // The list part is compared with GameRecord's own equality, not through sameGame.
    roundTrip<GameListPart>(bytes, [](const auto& a, const auto& b) { return a.games == b.games; });
    roundTrip<GameTitles>(bytes, [](const auto& a, const auto& b) { return a.titles == b.titles; });
    roundTrip<GameTitleChanged>(bytes);
    // Stricter than a round trip: a list record that decodes must re-encode to the exact input
    // bytes.
    if (const auto record = PlayerRecord::tryDecodeListRecord(bytes))
        FUZZ_CHECK(record->encodeListRecord() == bytes);
    // The topic and admin groups run last, on the same copy of the input.
    topicMessages(bytes);
    adminMessages(bytes);
    // Failures stop through FUZZ_CHECK, so the return value is always 0.
    return 0;
}
