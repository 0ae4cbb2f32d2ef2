// The judgement page against a joined client: the list as "JX" fills it, which commands the
// user's privilege and rank allow, what each command refuses and what it sends, a changed entry
// ("JO"), and opening and closing the page.
#include "play/judgements.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "client/lobby_harness.h"
#include "protocol/codepage.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"

namespace veld {
namespace {

using testing::FakeDialogs;
using testing::LobbyHarness;
using wire::JudgementPerson;
using Winner = JudgementDialogModel::Winner;

// The rank code the fixtures give an established player; the cases below swap it for the plain
// code 20 to make the same player not yet established, and the valid-game helper uses the same
// pair.
constexpr std::uint8_t kEstablished20 = 120;

// Stands in for the page that Judgements drives. It counts list resets, collects the rows reported
// as changed, keeps the last enabled state of each command, and stores a copy of every dialog
// model it is asked to show.
class FakeJudgementPage : public JudgementPagePort {
  public:
    void rowsReset() override { ++resets; }
    void rowChanged(int row) override { changedRows.push_back(row); }
    void setCommandEnabled(JudgementCommand command, bool enabled) override {
        enabled_[command] = enabled;
    }
    // The model is copied before `user` may fill it, so `shown` holds the dialog as Judgements
    // opened it. With no `user` set, the dialog answers Cancel.
    bool showJudgementDialog(JudgementDialogModel& model) override {
        shown.push_back(model);
        return user ? user(model) : false;
    }
    // A command that was never set reads as disabled, as does one set to false.
    bool enabled(JudgementCommand command) const {
        const auto found = enabled_.find(command);
        return found != enabled_.end() && found->second;
    }

    int resets = 0;
    std::vector<int> changedRows;
    std::vector<JudgementDialogModel> shown;
    // The user in the dialog: may fill it, answers OK (true) or Cancel.
    std::function<bool(JudgementDialogModel&)> user;

  private:
    // Holds the latest setCommandEnabled call per command, so each new list overwrites the earlier
    // state.
    std::map<JudgementCommand, bool> enabled_;
};

// The texts of an entry: black "kim" and white "lee" with their counts, then whoever else is
// given, each person as {name, rank, result}.
wire::JudgementTexts texts(std::map<JudgementPerson, std::array<std::string, 3>> others = {}) {
    // emplace does not overwrite, so a caller that passes Black or White replaces "kim" or "lee".
    // "decide as black" uses this to make the user the black player.
    others.emplace(JudgementPerson::Black, std::array<std::string, 3>{"kim", "3d", "B+5.5"});
    others.emplace(JudgementPerson::White, std::array<std::string, 3>{"lee", "3d*", "W+1.5"});
    wire::JudgementTexts t;
    for (const auto& [person, fields] : others)
        for (std::size_t f = 0; f < 3; ++f) t[wire::textOf(person, f)] = fields[f];
    return t;
}

// The harness base is built first, so `client`, `dialogs` and `shell` exist when `judgements`
// takes them. `page` is declared before `judgements` only to be in place for the attach in the
// constructor.
struct JudgementsTest : ::testing::Test, LobbyHarness {
    FakeJudgementPage page;
    Judgements judgements{client, dialogs, shell};

    // The user's own "W3" record must arrive before myEntry() can be given a rank. Attaching
    // counts as one page reset, which TheListFillsTheRowsWithTheirStages counts among its three.
    JudgementsTest() {
        joinServer();
        receive(Link::Game, "W3" + me().record());
        judgements.attach(&page);
        // A user who may judge and object, but not give verdicts.
        client.myRecord().privilege = 7;
        players().myEntry()->rankCode = kEstablished20;
        players().myEntry()->rankValue = 20;
        // Clears what joining sent and showed, so each test sees only its own traffic, boxes and
        // pages.
        net.clearSent();
        dialogs.boxes.clear();
        shell.shownPages.clear();
    }

    void receiveList(const std::vector<wire::JudgementEntry>& entries) {
        receive(Link::Game, wire::JudgementList{entries}.encode());
    }
    // One entry with these texts, selected.
    void selectOnly(const wire::JudgementTexts& t) {
        // The entry id is 41 and its key is 1001; the actions sent later carry 41, the id, not the
        // key.
        receiveList({{41, 1001, t}});
        judgements.table().select(0);
    }
    std::string sent() const { return net.sent(Link::Game); }
};

TEST_F(JudgementsTest, TheListFillsTheRowsWithTheirStages) {
    // A first list, which the next one must replace entirely rather than extend.
    receiveList({{99, 1, texts({{JudgementPerson::Objector, {"x", "1d", "B+2.5"}}})}});
    using P = JudgementPerson;
    // A judge name as wire bytes, checked below to come back as wide text through the codepage.
    const std::array<std::string, 3> judge{"\xA4\xFD", "5d", "B+3.5"};  // 王
    receiveList({
        {1, 101, texts()},
        {2, 102, texts({{P::Judge, judge}})},
        {3, 103, texts({{P::Judge, judge}, {P::Objector, {"ann", "6d", "W+0.5"}}})},
        {4, 104,
         texts({{P::Judge, judge},
                {P::Objector, {"ann", "6d", "W+0.5"}},
                {P::Verdict, {"sam", "7d", "B+1.5"}}})},
        // Only the result tells: a judge's name without his result is still waiting.
        {5, 70000, texts({{P::Judge, {"bob", "NA", ""}}})},
    });

    const auto& rows = judgements.table().rows();
    // Asserted first so the indexing below stays inside the rows; 5 rather than 6 shows the
    // earlier entry was dropped.
    ASSERT_EQ(rows.size(), 5u);  // the earlier list is gone
    // The stage follows the furthest person with a result: no judge result is Waiting, a judge
    // result is Judged, an objector's is Objected and a verdict's is Decided.
    const JudgementStage stages[] = {JudgementStage::Waiting, JudgementStage::Judged,
                                     JudgementStage::Objected, JudgementStage::Decided,
                                     JudgementStage::Waiting};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].stage, stages[i]) << i;
    EXPECT_EQ(rows[1].id, 2u);
    EXPECT_EQ(rows[1].key, 102u);
    // The caption is the key in decimal; 70000 shows keys wider than 16 bits survive.
    EXPECT_EQ(rows[4].caption, u"70000");
    EXPECT_EQ(rows[1].text(P::Judge, wire::kJudgementName), u"王");
    // The rank "NA" is shown as an empty text.
    EXPECT_EQ(rows[4].text(P::Judge, wire::kJudgementRank), u"");
    // The table as the page shows it: the caption, then the texts in their order.
    const JudgementTable& table = judgements.table();
    // cell(row, column): column 0 is the caption, column 1 black's name, and column 12 of row 1 is
    // the judge's result.
    EXPECT_EQ(table.cell(1, 0), u"102");
    EXPECT_EQ(table.cell(1, 1), u"kim");
    EXPECT_EQ(table.cell(1, 12), u"B+3.5");
    // A row past the five that exist reads as empty instead of failing.
    EXPECT_EQ(table.cell(9, 1), u"");
    EXPECT_EQ(JudgementTable::columnCaptions()[10], u"裁決者");
    EXPECT_EQ(JudgementTable::columnCaptions()[12], u"點空");

    EXPECT_EQ(page.resets, 3);  // attached, and two lists
    // A received list both makes the Rulings page visible and brings it to the front.
    EXPECT_TRUE(shell.pageVisible[Page::Rulings]);
    EXPECT_EQ(shell.shownPages.back(), Page::Rulings);
}

// Traced through the cases: privilege 7 needs an established rank and rank value 20 to judge or
// object, and 26 to give verdicts. Privilege 6, or privilege 9 unestablished at rank 0, enables
// nothing. Privilege 10 enables all three even when unrated and unestablished.
TEST_F(JudgementsTest, PrivilegeAndRankEnableTheCommands) {
    struct Case {
        std::uint16_t privilege;
        bool established;
        int rankValue;
        bool judge, verdict;
    };
    const Case cases[] = {
        {6, true, 30, false, false},  {7, true, 19, false, false},
        {7, false, 30, false, false}, {7, true, 20, true, false},
        {7, true, 25, true, false},   {7, true, 26, true, true},
        {9, false, 0, false, false},  {10, false, kUnratedRankValue, true, true},
    };
    for (const Case& c : cases) {
        client.myRecord().privilege = c.privilege;
        players().myEntry()->rankCode = c.established ? kEstablished20 : 20;
        players().myEntry()->rankValue = c.rankValue;
        // The commands are re-evaluated when a list arrives, so an empty list is enough to apply
        // the changed privilege and rank.
        receiveList({});
        SCOPED_TRACE(::testing::Message() << c.privilege << " " << c.rankValue);
        EXPECT_EQ(page.enabled(JudgementCommand::Judge), c.judge);
        EXPECT_EQ(page.enabled(JudgementCommand::Object), c.judge);
        EXPECT_EQ(page.enabled(JudgementCommand::Verdict), c.verdict);
        // Judgements' own answer must agree with what it told the page.
        EXPECT_EQ(judgements.commandEnabled(JudgementCommand::Verdict), c.verdict);
    }
}

TEST_F(JudgementsTest, EachCommandRefusesWhatTheRowOrTheUserDoesNotAllow) {
    using P = JudgementPerson;
    // "abc" is the user's own name; with an empty result it leaves the stage unchanged, so only
    // the name itself can bar the user.
    const std::array<std::string, 3> meNamed{"abc", "5d", ""};
    const std::array<std::string, 3> judged{"bob", "5d", "B+3.5"};
    const std::array<std::string, 3> objected{"ann", "6d", "W+0.5"};
    struct Case {
        const char* name;
        JudgementCommand command;
        wire::JudgementTexts texts;
    };
    const Case cases[] = {
        {"judge a judged game", JudgementCommand::Judge, texts({{P::Judge, judged}})},
        {"judge my own game", JudgementCommand::Judge, texts({{P::White, meNamed}})},
        // A name without a result leaves the row waiting; the name alone bars the user.
        {"judge as the objector", JudgementCommand::Judge, texts({{P::Objector, meNamed}})},
        {"object before a judgement", JudgementCommand::Object, texts()},
        {"object to my own judgement", JudgementCommand::Object,
         texts({{P::Judge, {"abc", "5d", "B+3.5"}}})},
        {"object to an objection", JudgementCommand::Object,
         texts({{P::Judge, judged}, {P::Objector, objected}})},
        {"decide a decided game", JudgementCommand::Verdict,
         texts({{P::Verdict, {"sam", "7d", "B+1.5"}}})},
        {"decide as the objector", JudgementCommand::Verdict,
         texts({{P::Judge, judged}, {P::Objector, {"abc", "6d", "W+0.5"}}})},
        {"decide as black", JudgementCommand::Verdict, texts({{P::Black, meNamed}})},
    };
    // Privilege 10 enables every command, so each refusal below comes from the row and not from
    // the user's rights.
    client.myRecord().privilege = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh one-entry list with its row selected.
        selectOnly(c.texts);
        recorder.clear();
        judgements.run(c.command);
        // A refused command plays only the error sound and opens no dialog.
        EXPECT_EQ(sounds(), std::vector<std::string>{"error.wav"});
        EXPECT_TRUE(page.shown.empty());
    }

    // No row selected, and a command the user's rank does not enable.
    receiveList({{41, 1001, texts()}});
    recorder.clear();
    judgements.run(JudgementCommand::Judge);
    // Privilege 7 with rank 20 does not enable Verdict, so it is refused even with a row selected.
    client.myRecord().privilege = 7;
    receiveList({{41, 1001, texts()}});
    judgements.table().select(0);
    judgements.run(JudgementCommand::Verdict);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"error.wav", "error.wav"}));
    EXPECT_TRUE(page.shown.empty());
    EXPECT_EQ(sent(), "");
}

// Each command opens its own captioned dialog, asks to confirm the result followed by "?", and on
// Yes sends an action with the letter A, B or C, the entry id 41 and the result. The chosen points
// get ".5" appended, so "12" for black becomes "B+12.5".
TEST_F(JudgementsTest, EachCommandSendsTheConfirmedResult) {
    using P = JudgementPerson;
    const std::array<std::string, 3> judged{"bob", "5d", "B+3.5"};
    struct Case {
        JudgementCommand command;
        wire::JudgementTexts texts;
        Winner winner;
        std::u16string points;
        std::u16string caption;
        std::string message;
    };
    // The objection W+3.5 differs from the judge's B+3.5 and is allowed; the verdict may repeat
    // the judge's result.
    const Case cases[] = {
        {JudgementCommand::Judge, texts(), Winner::Black, u"12", u"Judgment",
         wire::JudgementAction{'A', 41, "B+12.5"}.encode()},
        {JudgementCommand::Object, texts({{P::Judge, judged}}), Winner::White, u"3", u"Objection",
         wire::JudgementAction{'B', 41, "W+3.5"}.encode()},
        {JudgementCommand::Verdict, texts({{P::Judge, judged}}), Winner::Black, u"3", u"判決",
         wire::JudgementAction{'C', 41, "B+3.5"}.encode()},
    };
    client.myRecord().privilege = 10;
    for (const Case& c : cases) {
        selectOnly(c.texts);
        net.clearSent();
        page.shown.clear();
        // Captures `c` by reference; this is valid because run() calls it within the same loop
        // pass.
        page.user = [&](JudgementDialogModel& m) {
            m.winner = c.winner;
            (c.winner == Winner::Black ? m.blackPoints : m.whitePoints) = c.points;
            return true;
        };
        // The Yes to the confirmation box.
        dialogs.answers = {true};
        judgements.run(c.command);
        ASSERT_EQ(page.shown.size(), 1u);
        EXPECT_EQ(page.shown[0].caption, c.caption);
        // The dialog opens with no winner and both edits empty each time.
        EXPECT_EQ(page.shown[0].winner, Winner::None);
        EXPECT_TRUE(page.shown[0].blackPoints.empty() && page.shown[0].whitePoints.empty());
        EXPECT_EQ(sent(), packFrame(c.message));
        // Every action encodes to 14 bytes whatever the result's length: "B+12.5" and "W+3.5" take
        // the same 7 bytes after 3 and 4.
        EXPECT_EQ(c.message.size(), 3u + 4u + 7u);
    }
    EXPECT_EQ(boxTexts(FakeDialogs::Kind::Confirmation),
              (std::vector<std::u16string>{u"B+12.5?", u"W+3.5?", u"B+3.5?"}));
    EXPECT_EQ(sounds(), std::vector<std::string>{});
}

// On cancel, on no usable result, or when the user says No, nothing is sent and no sound plays.
// Only an objection equal to the judge's result plays the error sound, and only after the dialog
// has been shown.
TEST_F(JudgementsTest, NothingGoesOutWithoutAResultAndAYes) {
    client.myRecord().privilege = 10;
    const std::array<std::string, 3> judged{"bob", "5d", "B+3.5"};
    selectOnly(texts({{JudgementPerson::Judge, judged}}));
    const auto choose = [](Winner w, std::u16string black, std::u16string white) {
        return [=](JudgementDialogModel& m) {
            m.winner = w;
            m.blackPoints = black;
            m.whitePoints = white;
            return true;
        };
    };
    // Cancel; the chosen side's edit empty; no side chosen.
    page.user = nullptr;
    judgements.run(JudgementCommand::Verdict);
    // The white edit holds only spaces, which trim to empty, so there is no result although black
    // has points.
    page.user = choose(Winner::White, u"5", u"   ");
    judgements.run(JudgementCommand::Verdict);
    page.user = choose(Winner::None, u"5", u"5");
    judgements.run(JudgementCommand::Verdict);
    // The user says No.
    page.user = choose(Winner::Black, u"1", u"");
    dialogs.answers = {false};
    judgements.run(JudgementCommand::Verdict);
    EXPECT_EQ(sounds(), std::vector<std::string>{});
    // An objection that repeats the judge ("003" is 3) is refused.
    page.user = choose(Winner::Black, u"003", u"");
    judgements.run(JudgementCommand::Object);
    EXPECT_EQ(sounds(), std::vector<std::string>{"error.wav"});
    EXPECT_EQ(page.shown.size(), 5u);
    EXPECT_EQ(sent(), "");
}

// result() reads only the chosen side. It trims spaces and drops leading zeros, turns "000" into
// 0, and keeps three digits, so "1234" gives "W+123.5". With no winner, or the chosen side empty,
// there is no result.
TEST_F(JudgementsTest, TheDialogGivesTheResultOfTheChosenSide) {
    struct Case {
        Winner winner;
        std::u16string black, white;
        std::optional<std::string> result;
    };
    const Case cases[] = {
        {Winner::None, u"1", u"1", std::nullopt}, {Winner::Black, u"", u"4", std::nullopt},
        {Winner::Black, u" 7 ", u"", "B+7.5"},    {Winner::White, u"", u"007", "W+7.5"},
        {Winner::Black, u"000", u"", "B+0.5"},    {Winner::White, u"", u"1234", "W+123.5"},
    };
    for (const Case& c : cases) {
        JudgementDialogModel m;
        m.winner = c.winner;
        m.blackPoints = c.black;
        m.whitePoints = c.white;
        // The edits are converted to UTF-8 only to label a failure.
        EXPECT_EQ(m.result(), c.result) << wideToUtf8(c.black) << "/" << wideToUtf8(c.white);
    }
}

// "JO" finds its row by key (102). It replaces the texts and restages the row while keeping the
// id, reports row 1 to the page and shows the thanks box.
TEST_F(JudgementsTest, AChangedEntryReplacesItsRowAndThanksTheUser) {
    receiveList({{1, 101, texts()}, {2, 102, texts()}});
    const std::array<std::string, 3> judged{"abc", "1d", "W+2.5"};
    receive(Link::Game,
            wire::JudgementChanged{102, texts({{JudgementPerson::Judge, judged}})}.encode());
    const JudgementRow& changed = judgements.table().rows()[1];
    EXPECT_EQ(changed.stage, JudgementStage::Judged);
    EXPECT_EQ(changed.text(JudgementPerson::Judge, wire::kJudgementResult), u"W+2.5");
    EXPECT_EQ(changed.id, 2u);
    EXPECT_EQ(page.changedRows, std::vector<int>{1});
    EXPECT_EQ(boxTexts(FakeDialogs::Kind::Information),
              std::vector<std::u16string>{row(text::kThanksForHelp)});

    // An entry that is not on the list changes nothing and thanks nobody.
    receive(Link::Game, wire::JudgementChanged{555, texts()}.encode());
    EXPECT_EQ(page.changedRows.size(), 1u);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

// openPage requests the list when none is held and waits for it before showing the page. With a
// list, privilege 7 shows the page at once, while privilege 10 requests it again. Leaving the
// server clears the rows and disables the commands, and openPage then sends nothing.
TEST_F(JudgementsTest, TheMenuAsksForTheListOrShowsThePage) {
    const std::string request = packFrame(wire::JudgementListRequest{}.encode());
    // No list yet: asked for, and the answer shows the page.
    judgements.openPage();
    EXPECT_EQ(sent(), request);
    EXPECT_TRUE(shell.shownPages.empty());
    receiveList({{1, 101, texts()}});
    net.clearSent();
    shell.shownPages.clear();

    // A list: shown as it is.
    judgements.openPage();
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(shell.shownPages, std::vector<Page>{Page::Rulings});
    // Those who give verdicts always see it fresh.
    client.myRecord().privilege = 10;
    judgements.openPage();
    EXPECT_EQ(sent(), request);

    judgements.closePage();
    // Closing hides the Rulings page and returns to the lobby page.
    EXPECT_FALSE(shell.pageVisible[Page::Rulings]);
    EXPECT_EQ(shell.shownPages.back(), Page::Lobby);

    // The list goes with the server; off line the menu does nothing.
    client.gameServers().exitGoServer();
    EXPECT_TRUE(judgements.table().rows().empty());
    EXPECT_FALSE(judgements.commandEnabled(JudgementCommand::Judge));
    net.clearSent();
    judgements.openPage();
    EXPECT_EQ(sent(), "");
}

}  // namespace
}  // namespace veld
