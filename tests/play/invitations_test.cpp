// Agreeing on a game against a joined client: the invitation dialog as the ranks fill it and as
// its rules change it, what OK sends, the checks before a dialog opens, the game request, a
// received proposal and each answer to it, and pairing.
#include "play/invitations.h"

#include <gtest/gtest.h>

#include "client/lobby_harness.h"
#include "fakes/fake_room.h"
#include "play/invitation_dialogs.h"
#include "play/valid_game.h"
#include "protocol/text_ids.h"
#include "wire/messages/invitations.h"
#include "wire/messages/peer.h"

namespace veld {
namespace {

using testing::FakeDialogs;
using testing::LobbyHarness;
using testing::PlayerWire;

// Drives Invitations through LobbyHarness with fake dialogs. The fixture joins the server, loads
// the user, Kim and Lee from one W3 listing and gives the user and Kim the same rank. It then
// clears sent frames, dialog boxes and the recorder, so each test sees only its own traffic.
// Dialog choices come from callbacks on FakeDialogs, which may edit the model and return OK,
// cancel or an answer. What Invitations sends is compared with frames built by toKim, proposal or
// packFrame, and incoming peer messages arrive through fromKim. The coin lambda reads the
// fixture's coin field, which chooses colours where ranks leave them open.
constexpr std::uint16_t kMe = 7;
constexpr std::uint16_t kKim = 3;
constexpr std::uint16_t kLee = 4;
constexpr std::uint8_t kEstablished = 120;
// Setting either player's rankCode to this changes the "+" wish check: on the user it refuses the
// game, on Kim it still allows it.
constexpr std::uint8_t kUnsettled = 20;

struct InvitationsFixture : LobbyHarness {
    bool coin = true;
    // The lambda reads coin each time Invitations calls it, so a test can change coin after
    // construction.
    Invitations invitations{client, dialogs, shell, [this] { return coin; }};
    UserRef me, kim, lee;
    // Attached to the game room by openGames only the first time it runs, so the room is bare in
    // tests that never open games.
    testing::FakeRoomTabs gameTabs;

    InvitationsFixture() {
        joinServer();
        PlayerWire kimWire, leeWire;
        kimWire.uid = kKim;
        kimWire.name = "kim";
        leeWire.uid = kLee;
        leeWire.name = "lee";
        // One W3 frame lists the user's own record, then Kim's and Lee's. After it, each can be
        // found by uid.
        receive(Link::Game,
                "W3" + LobbyHarness::me().record() + kimWire.record() + leeWire.record());
        me = players().myEntry();
        kim = players().findUserByuid(kKim);
        lee = players().findUserByuid(kLee);
        // Equal ranks with the same code make the default invitation an even, rated game with komi
        // 6.5.
        setRank(*me, 20, kEstablished);
        setRank(*kim, 20, kEstablished);
        // Clears what joining sent and showed, so expectations see only the test's own traffic.
        net.clearSent();
        dialogs.boxes.clear();
        recorder.clear();
    }

    static void setRank(Tuser& user, int value, std::uint8_t code) {
        user.rankValue = value;
        user.rankCode = code;
    }
    // A click on the player's row.
    void select(const UserRef& user) {
        // The row is found by the list index of the user's entry, selected, and then the click
        // handler runs as a real click would.
        players().list().selectRow(players().list().findlistviewindex(user.get()));
        players().playerClicked();
    }
    // Game windows in the game room (its tabs attached on first use).
    void openGames(int count, Role role, std::string_view roomLetter) {
        if (gameTabs.tabs.empty()) client.rooms().attachRoom(Room::Game, {}, &gameTabs, {});
        for (int i = 0; i < count; ++i) {
            auto window = client.rooms().newWindow();
            // The room letter decides whether mynumberofplay counts the window; "T" windows are
            // left out.
            window->online.roomLetter = roomLetter;
            client.rooms().createGoTab(std::move(window), u"game", TabKind::newIgame, role,
                                       Room::Game);
        }
    }

    // Wraps rest in a peer frame addressed to `to` from `from`.
    static std::string pp(std::uint16_t to, std::uint16_t from, std::string_view rest) {
        return wire::PeerFrame{to, from, std::string(rest)}.encode();
    }
    void fromKim(std::string_view rest) { receive(Link::Game, pp(kMe, kKim, rest)); }
    // The exact bytes expected on the game link when the user sends rest to Kim, framed as
    // net.sent records them.
    static std::string toKim(std::string_view rest) { return packFrame(pp(kKim, kMe, rest)); }

    // The model of each invitation dialog as it opened; the dialog is cancelled.
    std::vector<InviteGameDialogModel> openInvitation() {
        std::vector<InviteGameDialogModel> shown;
        // Keeps a copy of the model as it was shown, then returns false, which cancels the dialog.
        dialogs.invitationUser = [&](InviteGameDialogModel& model) {
            shown.push_back(model);
            return false;
        };
        invitations.matchgamedlg(kim);
        return shown;
    }

    std::vector<FakeDialogs::Kind> boxKinds() const {
        std::vector<FakeDialogs::Kind> kinds;
        for (const auto& box : dialogs.boxes) kinds.push_back(box.kind);
        return kinds;
    }

    // A proposal from Kim: Kim black, me white unless told otherwise.
    static wire::Terms terms() {
        // Every other field keeps its default, the same terms a dialog opened with equal ranks and
        // coin true produces unchanged.
        wire::Terms t;
        t.blackUid = kKim;
        t.whiteUid = kMe;
        return t;
    }
    static std::string proposal(const wire::Terms& t, std::uint16_t type = wire::kRatedGame) {
        return wire::GameProposal{t, type}.encode();
    }
};

struct InvitationsTest : ::testing::Test, InvitationsFixture {};

// --- the dialog as the ranks fill it ---

TEST_F(InvitationsTest, TheRanksFillTheDialog) {
    struct Case {
        const char* name;
        int his, mine;
        bool coin;
        bool opponentBlack, coloursEnabled;
        std::u16string_view komi;
        bool komiEnabled;
        std::u16string_view handicap;
        bool validMode;
    };
    // Equal ranks keep komi 6.5 and let the coin pick colours. One rank apart gives 3.5. Three or
    // more apart fixes komi at 0.5, enables it and drops rated mode, and handicap text starts at 5
    // apart (2 stones) and reaches 12 stones at 30 apart. Where ranks differ, the weaker player
    // takes black. A missing rank on either side enables colours and komi at 6.5, lets the coin
    // decide, and leaves the game unrated.
    const Case cases[] = {
        {"equal, coin black", 20, 20, true, true, false, u"6.5", false, u"讓0子", true},
        {"equal, coin white", 20, 20, false, false, false, u"6.5", false, u"讓0子", true},
        {"he is 1 stronger", 21, 20, true, false, false, u"3.5", false, u"讓0子", true},
        {"he is 1 weaker", 19, 20, false, true, false, u"3.5", false, u"讓0子", true},
        {"3 apart", 23, 20, true, false, false, u"0.5", true, u"讓0子", false},
        {"5 apart", 25, 20, true, false, false, u"0.5", true, u"讓2子", false},
        {"he is 5 weaker", 15, 20, false, true, false, u"0.5", true, u"讓2子", false},
        {"30 apart", 30, 0, true, false, false, u"0.5", true, u"讓12子", false},
        {"he has no rank", kUnratedRankValue, 20, false, false, true, u"6.5", true, u"讓0子",
         false},
        {"I have no rank", 20, kUnratedRankValue, true, true, true, u"6.5", true, u"讓0子", false},
    };
    for (const Case& c : cases) {
        kim->rankValue = c.his;
        me->rankValue = c.mine;
        coin = c.coin;
        // Each case reopens the dialog from scratch with the ranks and coin just set; cancelling
        // leaves no state for the next case.
        const auto shown = openInvitation();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        const InviteGameDialogModel& m = shown[0];
        EXPECT_EQ(m.opponentBlack, c.opponentBlack) << c.name;
        EXPECT_EQ(m.coloursEnabled, c.coloursEnabled) << c.name;
        EXPECT_EQ(InviteGameDialogModel::komiItems()[m.komiItem], c.komi) << c.name;
        EXPECT_EQ(m.komiEnabled, c.komiEnabled) << c.name;
        EXPECT_TRUE(m.handicapEnabled) << c.name;
        EXPECT_EQ(m.handicap, c.handicap) << c.name;
        EXPECT_EQ(m.validMode, c.validMode) << c.name;
        EXPECT_EQ(m.background, c.validMode ? kRatedGameColour : kFriendlyGameColour) << c.name;
        EXPECT_EQ(m.gameType, row(c.validMode ? text::kRatedGame : text::kFriendlyGame)) << c.name;
        // The name is padded with trailing spaces to a fixed width.
        EXPECT_EQ(m.opponentName, u"kim       ") << c.name;
        EXPECT_TRUE(m.publicGame) << c.name;
    }
    // Every dialog in the loop was cancelled, so nothing went out.
    EXPECT_TRUE(net.sent(Link::Game).empty()) << "Cancel sends nothing";
}

TEST(InviteGameDialogModel, SizeAndHandicapRulesWhileOpen) {
    InviteGameDialogModel m;
    m.setvalid(true);
    m.komiItem = InviteGameDialogModel::kEvenKomiItem;
    m.handicap = u"讓3子";
    // Choosing 13 lines moves komi to the half-point item, clears the handicap and drops the rated
    // background even though the model started rated.
    m.chooseSize(3);  // 13
    EXPECT_EQ(m.size(), 13);
    EXPECT_EQ(m.komiItem, InviteGameDialogModel::kHalfPointKomiItem);
    EXPECT_EQ(m.handicap, u"讓0子");
    EXPECT_EQ(m.background, kFriendlyGameColour);
    // Going back to 19 lines restores rated, because setvalid(true) made the proposal rated to
    // begin with.
    m.chooseSize(0);
    EXPECT_EQ(m.background, kRatedGameColour);

    // Any handicap forces the half-point komi and locks it; a handicap of 0 unlocks it again.
    m.changeHandicap(u"讓4子");
    EXPECT_EQ(m.komiItem, InviteGameDialogModel::kHalfPointKomiItem);
    EXPECT_FALSE(m.komiEnabled);
    m.changeHandicap(u"讓0子");
    EXPECT_TRUE(m.komiEnabled);

    InviteGameDialogModel friendly;
    // This model was never set valid, so returning to 19 lines leaves it friendly.
    friendly.chooseSize(3);
    friendly.chooseSize(0);
    EXPECT_EQ(friendly.background, kFriendlyGameColour)
        << "19 is rated only when first proposed so";
}

TEST(InviteGameDialogModel, TypedTextsReadBackWithTheirFallBacks) {
    struct Case {
        std::u16string hours, minutes, length, count, handicap;
        int mainMinutes, periodSeconds, periods, stones;
    };
    // Hours and minutes add up: 2 and 15 give 135, and "1" without a unit with 5 minutes gives 65.
    // Empty or number-less fields fall back to 30 minutes, 30 seconds and 3 periods. 9 hours 99
    // minutes is capped at 255, 99 seconds reads as 70, and 25 seconds reads as 20. A handicap of
    // 1 counts as no stones, and an empty handicap as 0.
    const Case cases[] = {
        {u"0時", u"30分", u"30秒", u"3次", u"讓0子", 30, 30, 3, 0},
        {u"2時", u"15分", u"10秒", u"1次", u"讓2子", 135, 10, 1, 2},
        {u"", u"", u"", u"", u"讓25子", 30, 30, 3, 25},
        {u"x", u"y分", u"5秒", u"次", u"讓1子", 30, 30, 3, 0},  // typed, none a number
        {u"9時", u"99分", u"99", u"9次", u"", 255, 70, 9, 0},   // held to what the terms carry
        {u"1", u"5分", u"25秒", u"0", u"讓0子", 65, 20, 0, 0},
    };
    for (const Case& c : cases) {
        InviteGameDialogModel m;
        m.hours = c.hours;
        m.minutes = c.minutes;
        m.periodLength = c.length;
        m.periodCount = c.count;
        m.handicap = c.handicap;
        EXPECT_EQ(m.mainMinutes(), c.mainMinutes);
        EXPECT_EQ(m.periodSeconds(), c.periodSeconds);
        EXPECT_EQ(m.periods(), c.periods);
        EXPECT_EQ(m.handicapStones(), c.stones);
    }
    InviteGameDialogModel m;
    m.gameType = u"隨便";
    // Only the listed rated type maps to the rated word; any other text, typed or chosen, is sent
    // as friendly.
    EXPECT_EQ(m.gameTypeWord(), wire::kFriendlyGame) << "a typed game type is not rated";
}

TEST(ReceivedInvitationModel, ClosesItselfOnTheThirtyFirstTick) {
    ReceivedInvitationModel m;
    m.shown();
    // Thirty ticks after shown() keep the dialog open; only the thirty-first returns true.
    for (int i = 0; i < 30; ++i) ASSERT_FALSE(m.tick()) << i;
    EXPECT_TRUE(m.tick());
    // shown() restarts the count, so the next tick is again the first.
    m.shown();
    EXPECT_FALSE(m.tick()) << "a new show starts again";
}

// --- OK ---

TEST_F(InvitationsTest, OkSendsTheProposalToTheOpponent) {
    // OK on the untouched dialog sends the defaults that equal ranks and coin true produce.
    dialogs.invitationUser = [](InviteGameDialogModel&) { return true; };
    invitations.matchgamedlg(kim);
    // Kim black (the coin), me white, 19 lines, komi 6.5, 30 minutes, 3 x 30 s, no handicap, an
    // ordinary public game, rated.
    EXPECT_EQ(net.sent(Link::Game),
              toKim(std::string("GF\x00\x03\x00\x07\xE6\x1E\x1B\x05\x00\x00", 12)));

    net.clearSent();
    dialogs.invitationUser = [](InviteGameDialogModel& m) {
        m.opponentBlack = false;
        m.hours = u"1時";
        m.minutes = u"0分";
        m.periodLength = u"10秒";
        m.periodCount = u"1次";
        // Choosing 9 lines also moves komi to the half-point item, which is sent as komiDigit 0.
        m.chooseSize(5);  // 9
        m.publicGame = false;
        return true;
    };
    invitations.matchgamedlg(kim);
    wire::Terms t;
    t.blackUid = kMe;
    t.whiteUid = kKim;
    t.size = 9;
    t.komiDigit = 0;
    t.mainMinutes = 60;
    t.periodSeconds = 10;
    t.periods = 1;
    t.publicGame = false;
    // The rated type goes out unchanged even though the small board gave the dialog the friendly
    // background.
    EXPECT_EQ(net.sent(Link::Game), toKim(proposal(t, wire::kRatedGame)))
        << "the game type stays as chosen; the server decides what counts";
}

TEST_F(InvitationsTest, SmallBoardWithHandicapWarnsAndReopensAfresh) {
    std::vector<InviteGameDialogModel> shown;
    dialogs.invitationUser = [&](InviteGameDialogModel& m) {
        shown.push_back(m);
        // Only the first showing picks a 13-line board with handicap and presses OK. The reopened
        // dialog cancels, so the loop ends without sending.
        if (shown.size() > 1) return false;
        m.chooseSize(3);  // 13
        m.changeHandicap(u"讓3子");
        return true;
    };
    invitations.matchgamedlg(kim);
    using K = FakeDialogs::Kind;
    // The rejected OK shows one warning and then a fresh dialog, not the one with the user's
    // changes.
    EXPECT_EQ(boxKinds(), (std::vector{K::Invitation, K::Warning, K::Invitation}));
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"小棋盤是不讓子的!"});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].sizeItem, 0);
    // The reopened dialog is back to size item 0 and no handicap.
    EXPECT_EQ(shown[1].handicap, u"讓0子");
    EXPECT_TRUE(net.sent(Link::Game).empty());
}

TEST_F(InvitationsTest, TheOpponentsWishOnOk) {
    // "-": a rated choice between close ranks goes out friendly.
    kim->playWish = "-";
    // Kim is two ranks above the user: close enough that the dialog still offers a rated game with
    // Kim white and komiDigit 0.
    kim->rankValue = 22;
    dialogs.invitationUser = [](InviteGameDialogModel& m) {
        // The dialog still shows the rated type; the wish only changes what OK sends.
        EXPECT_EQ(m.gameType, u"升降賽");
        return true;
    };
    invitations.matchgamedlg(kim);
    wire::Terms t = terms();
    t.blackUid = kMe;  // he is stronger
    t.whiteUid = kKim;
    t.komiDigit = 0;
    EXPECT_EQ(net.sent(Link::Game), toKim(proposal(t, wire::kFriendlyGame)));

    // "+": not on a small board; the dialog opens again.
    net.clearSent();
    kim->playWish = "+";
    int opened = 0;
    dialogs.invitationUser = [&](InviteGameDialogModel& m) {
        m.chooseSize(1);
        // OK is pressed on the first showing only. The "+" wish rejects the small board, warns and
        // reopens, and the second showing cancels.
        return ++opened == 1;
    };
    invitations.matchgamedlg(kim);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"kim只下有效棋局"});
    EXPECT_TRUE(net.sent(Link::Game).empty());
}

TEST_F(InvitationsTest, AnOpponentWhoLeftWhileTheDialogWasOpenGetsNothing) {
    dialogs.invitationUser = [&](InviteGameDialogModel&) {
        // Kim's departure arrives while the dialog is up, so the OK that follows finds no opponent
        // to send to.
        receive(Link::Game, "WX" + wordToBytes(kKim));
        return true;
    };
    invitations.matchgamedlg(kim);
    EXPECT_TRUE(net.sent(Link::Game).empty());
}

// --- before the dialog ---

TEST_F(InvitationsTest, CountsTheGamesStillPlayedInTheGameRoom) {
    openGames(2, Role::Playing, "R");
    openGames(1, Role::Playing, "D");
    openGames(1, Role::Finished, "R");
    openGames(1, Role::Playing, "T");  // a teaching room
    // Two "R" games and one "D" game in play make 3. Finished games and the "T" room are not
    // counted.
    EXPECT_EQ(invitations.mynumberofplay(), 3);
}

// Each case changes the fresh fixture, selects Kim (unless it says otherwise) and double clicks.
struct CheckCase {
    const char* name;
    std::function<void(InvitationsFixture&)> setUp;
    // The warning shown; empty: none. kOpens: no warning, the dialog opens.
    std::u16string_view warning;
    // Cases that neither warn nor open list kNothing and leave opens false: the double click is
    // ignored silently.
    bool opens = false;
};

constexpr std::u16string_view kNothing;

// Lets gtest print a case by its name in failure output instead of its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

struct DoubleClickChecks : InvitationsTest, ::testing::WithParamInterface<CheckCase> {};

TEST_P(DoubleClickChecks, WarnOrOpen) {
    const CheckCase& c = GetParam();
    select(kim);
    c.setUp(*this);
    invitations.playerDoubleClicked();
    // Either no warning at all, or exactly the one the case names.
    EXPECT_EQ(warnings(), c.warning.empty() ? std::vector<std::u16string>{}
                                            : std::vector{std::u16string(c.warning)});
    // A case that opens shows exactly one invitation dialog; every other case shows none.
    EXPECT_EQ(boxTexts(FakeDialogs::Kind::Invitation).size(), c.opens ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Invitations, DoubleClickChecks,
    ::testing::Values(
        CheckCase{"allowed", [](InvitationsFixture&) {}, kNothing, true},
        CheckCase{"myself", [](InvitationsFixture& t) { t.select(t.me); }, kNothing},
        CheckCase{"I teach", [](InvitationsFixture& t) { t.me->playStatus = "T"; }, kNothing},
        CheckCase{"a dummy", [](InvitationsFixture& t) { t.kim->userType = "D"; }, kNothing},
        CheckCase{"he left", [](InvitationsFixture& t) { t.kim->playStatus = "X"; }, kNothing},
        CheckCase{"he accepts none", [](InvitationsFixture& t) { t.kim->playWish = "X"; },
                  u"kim目前不接受對局"},
        CheckCase{"he teaches", [](InvitationsFixture& t) { t.kim->playStatus = "T"; },
                  u"kim目前不接受對局"},
        CheckCase{"I blocked him", [](InvitationsFixture& t) { t.kim->friendMark = "X"; },
                  u"kim設定為拒絕往來！"},
        CheckCase{"ten games running",
                  [](InvitationsFixture& t) { t.openGames(10, Role::Playing, "R"); },
                  u"最多同時下10局"},
        CheckCase{"nine games and a teaching room",
                  [](InvitationsFixture& t) {
                      // Nine games in play plus a teaching room stay under the limit of ten
                      // because the teaching room is not counted.
                      t.openGames(9, Role::Playing, "R");
                      t.openGames(1, Role::Playing, "T");
                  },
                  kNothing, true},
        CheckCase{"even games only, 1 apart",
                  [](InvitationsFixture& t) {
                      // With "=", a single rank of difference already refuses; equal ranks pass.
                      t.kim->playWish = "=";
                      t.kim->rankValue = 21;
                  },
                  u"kim只下分先棋"},
        CheckCase{"even games only, equal", [](InvitationsFixture& t) { t.kim->playWish = "="; },
                  kNothing, true},
        CheckCase{"stronger only, equal", [](InvitationsFixture& t) { t.kim->playWish = ">"; },
                  u"kim只與等級比他高的下"},
        CheckCase{"stronger only, I am",
                  [](InvitationsFixture& t) {
                      // With ">", equal ranks refuse; the user must rank above Kim, here 21
                      // against 20.
                      t.kim->playWish = ">";
                      t.me->rankValue = 21;
                  },
                  kNothing, true},
        CheckCase{"weaker only, I am stronger",
                  [](InvitationsFixture& t) {
                      t.kim->playWish = "<";
                      t.me->rankValue = 21;
                  },
                  u"kim只與等級比他低的下"},
        CheckCase{"valid only, 3 apart",
                  [](InvitationsFixture& t) {
                      // With "+", three ranks apart refuses, matching the dialog, which drops
                      // rated mode at that distance.
                      t.kim->playWish = "+";
                      t.kim->rankValue = 23;
                  },
                  u"kim只下有效棋局"},
        CheckCase{"valid only, my rank unsettled",
                  [](InvitationsFixture& t) {
                      t.kim->playWish = "+";
                      // An unsettled rank code on the user refuses under "+"; the same code on Kim
                      // does not.
                      t.me->rankCode = kUnsettled;
                  },
                  u"kim只下有效棋局"},
        CheckCase{"valid only, his rank unsettled",
                  [](InvitationsFixture& t) {
                      t.kim->playWish = "+";
                      t.kim->rankCode = kUnsettled;
                  },
                  kNothing, true}));

TEST_F(InvitationsTest, NothingWithoutASelectedPlayer) {
    // With no row selected, neither command shows a dialog or sends anything.
    invitations.playerDoubleClicked();
    invitations.gameRequestCommand();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(net.sent(Link::Game).empty());
}

// --- the game request "FG" ---

TEST_F(InvitationsTest, GameRequestIsSentWithAStatusLine) {
    kim->rankText = "5k";
    select(kim);
    invitations.gameRequestCommand();
    EXPECT_EQ(net.sent(Link::Game), toKim("FG"));
    // The status line quotes Kim's name and rank text.
    EXPECT_EQ(shell.status, u" 邀請 kim 5k  對局");

    struct Case {
        const char* name;
        std::function<void(Tuser&)> change;
        std::u16string_view warning;
    };
    const Case refused[] = {
        {"accepts none", [](Tuser& u) { u.playWish = "X"; }, kNothing},
        {"teaches", [](Tuser& u) { u.playStatus = "T"; }, kNothing},
        {"blocked", [](Tuser& u) { u.friendMark = "X"; }, kNothing},
        {"even games only", [](Tuser& u) { u.playWish = "=", u.rankValue = 24; }, u"kim只下分先棋"},
    };
    for (const Case& c : refused) {
        net.clearSent();
        dialogs.boxes.clear();
        // Kim's record is copied before each change and restored after it, so one refusal does not
        // carry into the next case.
        Tuser saved = *kim;
        c.change(*kim);
        invitations.gameRequestCommand();
        EXPECT_TRUE(net.sent(Link::Game).empty()) << c.name;
        EXPECT_EQ(warnings(), c.warning.empty() ? std::vector<std::u16string>{}
                                                : std::vector{std::u16string(c.warning)})
            << c.name;
        *kim = saved;
    }
}

TEST_F(InvitationsTest, AnsweringAGameRequest) {
    dialogs.answers = {true};
    dialogs.invitationUser = [](InviteGameDialogModel&) { return true; };
    fromKim("FG");
    // The first box asks whether to play; answering yes opens the invitation dialog.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, u"kim要求對局");
    EXPECT_EQ(dialogs.boxes[1].kind, FakeDialogs::Kind::Invitation);
    // Unchanged OK sends default terms with Kim black, the same as proposal(terms()).
    EXPECT_EQ(net.sent(Link::Game), toKim(proposal(terms())));

    net.clearSent();
    dialogs.answers = {false};
    fromKim("FG");
    // Answering no sends Kim a refusal message instead of a proposal.
    EXPECT_EQ(net.sent(Link::Game), toKim("FM" + wideToUnits(u"暫時無法與您對局！")));

    net.clearSent();
    dialogs.boxes.clear();
    kim->friendMark = "X";
    fromKim("FG");
    // A request from a blocked player is dropped before any box is shown.
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(net.sent(Link::Game).empty());
}

// --- a received proposal ---

TEST_F(InvitationsTest, ProposalsThatAreIgnored) {
    wire::Terms others = terms();
    others.whiteUid = kLee;
    wire::Terms unknown = terms();
    unknown.blackUid = 99;
    wire::Terms teaching = terms();
    // Kind 'T' marks a teaching room, which this path ignores.
    teaching.kind = 'T';
    struct Case {
        const char* name;
        std::function<void(InvitationsFixture&)> setUp;
        std::string message;
        bool event;
    };
    const Case cases[] = {
        {"he left", [](InvitationsFixture& t) { t.kim->playStatus = "X"; }, proposal(terms()),
         false},
        {"he is blocked", [](InvitationsFixture& t) { t.kim->friendMark = "X"; }, proposal(terms()),
         true},
        {"a dialog is up", [](InvitationsFixture& t) { t.client.setDialogBusy(true); },
         proposal(terms()), true},
        {"I teach", [](InvitationsFixture& t) { t.me->playStatus = "T"; }, proposal(terms()), true},
        {"a player unknown", [](InvitationsFixture&) {}, proposal(unknown), true},
        {"a game of others", [](InvitationsFixture&) {}, proposal(others), true},
        {"a teaching room", [](InvitationsFixture&) {}, proposal(teaching), true},
        {"cut short", [](InvitationsFixture&) {}, proposal(terms()).substr(0, 11), true},
    };
    for (const Case& c : cases) {
        // Each case gets its own fixture, so a setup such as a busy dialog or a blocked mark
        // cannot reach the next case.
        InvitationsFixture fresh;
        c.setUp(fresh);
        fresh.fromKim(c.message);
        EXPECT_TRUE(fresh.dialogs.boxes.empty()) << c.name;
        EXPECT_TRUE(fresh.net.sent(Link::Game).empty()) << c.name;
        // Only a proposer who has left is dropped without an event log row; every other ignored
        // proposal is still logged once.
        EXPECT_EQ(fresh.client.eventLog().rows().size(), c.event ? 1u : 0u) << c.name;
    }
}

TEST_F(InvitationsTest, FriendsOnlyAnswersOthersWithARefusal) {
    me->playWish = "%";
    fromKim(proposal(terms()));
    // The "%" wish answers a non-friend with a refusal message and shows no dialog.
    EXPECT_EQ(net.sent(Link::Game), toKim("HI" + wideToUnits(u"只接受好友邀局")));
    EXPECT_TRUE(dialogs.boxes.empty());

    net.clearSent();
    kim->friendMark = "O";
    fromKim(proposal(terms()));
    // Once Kim is marked "O", the same proposal opens the received dialog.
    EXPECT_EQ(boxTexts(FakeDialogs::Kind::ReceivedInvitation).size(), 1u);
}

TEST_F(InvitationsTest, TheReceivedDialogShowsTheTerms) {
    kim->rankText = "3d";
    me->rankText = "2d";
    kim->wins = 12;
    kim->losses = 5;
    std::vector<ReceivedInvitationModel> shown;
    dialogs.receivedInvitationUser = [&](ReceivedInvitationModel& m) {
        shown.push_back(m);
        return InvitationAnswer::Timeout;
    };
    wire::Terms small = terms();
    small.size = 9;
    small.handicap = 4;
    small.komiDigit = 0;
    small.mainMinutes = 10;
    small.periodSeconds = 20;
    small.periods = 5;
    small.publicGame = false;
    fromKim(proposal(small, wire::kRatedGame));
    fromKim(proposal(terms(), wire::kRatedGame));
    fromKim(proposal(terms(), wire::kFriendlyGame));

    ASSERT_EQ(shown.size(), 3u);
    // Row 7 shows 0 because a handicap of 4 on 9 lines is not shown. komiDigit 0 reads as 0.5, and
    // Kim's wins and losses fill the last row.
    const std::array<std::u16string, 12> rows = {
        u"",       u"黑 kim  3d", u"白 abc  2d", u"", u"時限 10分鐘",   u"讀秒 20秒5次", u"",
        u"讓子 0", u"貼目 0.5",   u"9路棋盤",    u"", u"戰績 12勝  5敗"};
    EXPECT_EQ(shown[0].rows, rows);
    EXPECT_EQ(shown[0].caption, u"kim對局邀請");
    // The column caption joins the game type with public or private; the background colour follows
    // the type.
    EXPECT_EQ(shown[0].columnCaption, u"友誼賽(私密)");
    EXPECT_EQ(shown[0].listColour, kFriendlyGameColour);
    EXPECT_EQ(shown[1].columnCaption, u"升降賽(公開)");
    EXPECT_EQ(shown[1].listColour, kRatedGameColour);
    EXPECT_EQ(shown[1].rows[7], u"讓子 0");
    EXPECT_EQ(shown[2].columnCaption, u"友誼賽(公開)");
    // Each of the three proposals beeps once.
    EXPECT_EQ(shell.beeps, 3);
    EXPECT_EQ(client.eventLog().rows().back().event, u"對局邀請");
    // A timeout answers nothing.
    EXPECT_TRUE(net.sent(Link::Game).empty()) << "a timeout answers nothing";
}

TEST_F(InvitationsTest, AcceptSendsTheProposalToTheServer) {
    dialogs.receivedInvitationUser = [](ReceivedInvitationModel&) {
        return InvitationAnswer::Accept;
    };
    fromKim(std::string("GF\x00\x03\x00\x07\xE6\x1E\x1B\x05\x00\x01", 12));
    EXPECT_EQ(net.sent(Link::Game),
              packFrame(std::string("G1\x00\x03\x00\x07\xE6\x1E\x1B\x05\x00\x01", 12)));
}

TEST_F(InvitationsTest, AnswersToAProposal) {
    struct Case {
        InvitationAnswer answer;
        std::string sent;
        std::vector<FakeDialogs::Kind> boxes;
    };
    using K = FakeDialogs::Kind;
    const Case cases[] = {
        {InvitationAnswer::Decline,
         toKim("FM" + wideToUnits(u"暫時無法與您對局！")),
         {K::ReceivedInvitation}},
        {InvitationAnswer::Timeout, "", {K::ReceivedInvitation}},
        {InvitationAnswer::Closed, "", {K::ReceivedInvitation}},
        // A counter-proposal: a fresh dialog, no refusal.
        {InvitationAnswer::Modify, "", {K::ReceivedInvitation, K::Invitation}},
    };
    for (const Case& c : cases) {
        // A fresh fixture per answer, so boxes and sent frames start empty each time.
        InvitationsFixture t;
        // The case is captured by reference; the callback runs before the loop moves on.
        t.dialogs.receivedInvitationUser = [&](ReceivedInvitationModel&) { return c.answer; };
        std::vector<InviteGameDialogModel> counter;
        t.dialogs.invitationUser = [&](InviteGameDialogModel& m) {
            counter.push_back(m);
            return false;
        };
        t.fromKim(proposal(terms()));
        EXPECT_EQ(t.net.sent(Link::Game), c.sent) << static_cast<int>(c.answer);
        EXPECT_EQ(t.boxKinds(), c.boxes) << static_cast<int>(c.answer);
        if (!counter.empty()) {
            // A counter-proposal opens the invitation dialog against the proposer; it is cancelled
            // here, so nothing is sent.
            EXPECT_EQ(counter[0].opponentName, u"kim       ");
        }
    }
}

TEST_F(InvitationsTest, RefusingContactBlocksTheProposer) {
    dialogs.receivedInvitationUser = [](ReceivedInvitationModel&) {
        return InvitationAnswer::RefuseContact;
    };
    fromKim(proposal(terms()));
    EXPECT_EQ(kim->friendMark, "X");
    // Refusing contact both marks Kim blocked and adds Kim's name to the blocked list; no refusal
    // message is sent.
    EXPECT_EQ(players().friendNames().blockedNames, std::vector<std::u16string>{u"kim"});
    EXPECT_TRUE(net.sent(Link::Game).empty());
}

TEST_F(InvitationsTest, AProposerWhoLeftMeanwhileCannotBeAccepted) {
    dialogs.receivedInvitationUser = [&](ReceivedInvitationModel&) {
        // Kim leaves while the dialog is up, so the later Accept only warns.
        kim->playStatus = "X";
        return InvitationAnswer::Accept;
    };
    fromKim(proposal(terms()));
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"kim已經離開了！"});
    EXPECT_TRUE(net.sent(Link::Game).empty());
}

TEST_F(InvitationsTest, DialogBusyOnlyWhileTheDialogIsUp) {
    bool busy = false;
    dialogs.receivedInvitationUser = [&](ReceivedInvitationModel&) {
        // Read from inside the dialog callback, while the received dialog is still open.
        busy = client.dialogBusy();
        return InvitationAnswer::Timeout;
    };
    fromKim(proposal(terms()));
    EXPECT_TRUE(busy);
    EXPECT_FALSE(client.dialogBusy());
}

// --- pairing ---

TEST_F(InvitationsTest, PairingAsksTheServerWithAClick) {
    invitations.pairingCommand(true);
    invitations.pairingCommand(false);
    // true asks the server with GPV and false with GPX; each sends its own frame and plays a
    // click.
    EXPECT_EQ(net.sent(Link::Game), packFrame("GPV") + packFrame("GPX"));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"click.wav", "click.wav"}));
    // A request waits for its game: "配對" is off until the user is idle again.
    EXPECT_FALSE(shell.commandEnabled[Command::Pairing]);
}

}  // namespace
}  // namespace veld
