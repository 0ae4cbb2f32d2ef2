// The judgement list on the server: who may judge, object and decide, decided from the stored
// entry and the sender's record; the list and the changed entry go to the sender alone, and the
// verdict settles the game's result and the players' standings.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "server/game/judgements.h"
#include "wire/messages/judgement.h"

namespace veld::server {
namespace {

using testing::GameServiceFixture;

JudgementRow row(std::string judge, std::string objection, std::string verdict) {
    JudgementRow r;
    r.texts[0] = "kim";
    r.texts[2] = "B+3.5";
    r.texts[3] = "lee";
    r.texts[5] = "W+1.5";
    r.texts[9] = judge.empty() ? "" : "sato";
    r.texts[11] = judge;
    r.texts[12] = objection.empty() ? "" : "ito";
    r.texts[14] = objection;
    r.texts[6] = verdict.empty() ? "" : "mori";
    r.texts[8] = verdict;
    return r;
}

TEST(MayJudge, StagePrivilegeRankAndPersons) {
    const JudgementRow waiting = row("", "", "");
    const JudgementRow judged = row("B+2.5", "", "");
    const JudgementRow objected = row("B+2.5", "W+0.5", "");
    const JudgementRow settled = row("B+2.5", "", "W+0.5");
    // 3d* (code 128) has rank value 28; 1d* (126) 26; 5k* (121) 21; 2d without the star 27.
    struct Case {
        char action;
        const JudgementRow* on;
        const char* name;
        int privilege, rank;
        const char* result;
        bool allowed;
    };
    const Case cases[] = {
        {'A', &waiting, "abe", 7, 121, "B+2.5", true},
        {'A', &waiting, "abe", 6, 128, "B+2.5", false},   // privilege 6 is too low
        {'A', &waiting, "abe", 7, 27, "B+2.5", false},    // rank not established
        {'A', &waiting, "abe", 10, 50, "B+2.5", true},    // staff judge whatever the rank
        {'A', &waiting, "kim", 13, 128, "B+2.5", false},  // a player of the game
        {'A', &judged, "abe", 7, 128, "B+2.5", false},    // judged already
        {'A', &waiting, "abe", 7, 128, "B+2", false},     // not a half-point result
        {'A', &waiting, "abe", 7, 128, "X+2.5", false},
        {'B', &judged, "abe", 7, 128, "W+0.5", true},
        {'B', &judged, "abe", 7, 128, "B+2.5", false},    // the judge's own result
        {'B', &judged, "sato", 10, 128, "W+0.5", false},  // the judge himself
        {'B', &waiting, "abe", 7, 128, "W+0.5", false},
        {'C', &objected, "abe", 7, 126, "W+0.5", true},
        {'C', &objected, "abe", 7, 121, "W+0.5", false},   // a verdict needs above 25
        {'C', &objected, "ito", 13, 128, "W+0.5", false},  // the objector
        {'C', &waiting, "abe", 10, 50, "W+10.5", true},
        {'C', &settled, "abe", 13, 128, "W+0.5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayJudge(c.action, *c.on, c.name, c.privilege, c.rank, c.result), c.allowed)
            << c.action << " by " << c.name << " " << c.privilege << "/" << c.rank << " "
            << c.result;
}

class JudgementService : public GameServiceFixture {
  protected:
    // A disputed game between kim and lee in the store, as the end of a game leaves it.
    std::uint32_t disputedGame() {
        const auto kim = storage_->findAccount("kim");
        const auto lee = storage_->findAccount("lee");
        FinishedGame g;
        g.blackId = kim->id;
        g.whiteId = lee->id;
        g.blackName = "kim";
        g.whiteName = "lee";
        g.blackRank = g.whiteRank = 127;
        g.result = "E+R";
        g.scoreFlag = '1';
        g.counts = std::array<std::string, 2>{"B+3.5", "W+1.5"};
        return storage_->storeFinishedGame(g)->key;
    }
};

TEST_F(JudgementService, TheListTheJudgementAndTheVerdict) {
    const auto kim = join("kim", false, [](Account& a) { a.rankCode = 127; });
    const auto lee = join("lee", false, [](Account& a) { a.rankCode = 127; });
    const auto judge = join("sato", false, [](Account& a) {
        a.rankCode = 128;
        a.privilege = 7;
    });
    const std::uint32_t key = disputedGame();
    const std::uint32_t id = storage_->judgements().at(0).id;

    judge.handler->onBytes(packFrame(wire::JudgementListRequest{}.encode()));
    const auto lists = judge.link->with("JX");
    ASSERT_EQ(lists.size(), 1u);
    const auto list = wire::JudgementList::tryDecode(lists[0]);
    ASSERT_TRUE(list && list->entries.size() == 1);
    EXPECT_EQ(list->entries[0].key, key);
    EXPECT_EQ(list->entries[0].texts[2], "B+3.5");

    // A player of the game may not judge it: nothing changes and nobody hears of it.
    kim.handler->onBytes(packFrame(wire::JudgementAction{'A', id, "B+9.5"}.encode()));
    EXPECT_TRUE(kim.link->with("JO").empty());
    EXPECT_EQ(storage_->judgement(id)->texts[9], "");

    judge.handler->onBytes(packFrame(wire::JudgementAction{'A', id, "B+2.5"}.encode()));
    const auto changed = judge.link->with("JO");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(wire::JudgementChanged::tryDecode(changed[0])->texts[9], "sato");
    EXPECT_EQ(wire::JudgementChanged::tryDecode(changed[0])->texts[10], "3d*");
    EXPECT_TRUE(lee.link->with("JO").empty()) << "the changed entry goes to the sender alone";

    const auto chief = join("boss", false, [](Account& a) { a.privilege = 13; });
    chief.handler->onBytes(packFrame(wire::JudgementAction{'C', id, "W+0.5"}.encode()));
    ASSERT_EQ(chief.link->with("JO").size(), 1u);
    EXPECT_EQ(storage_->gameRecord(key)->result, "W+0.5");
    EXPECT_EQ(storage_->findAccount("lee")->wins, 1);
    EXPECT_EQ(storage_->findAccount("kim")->losses, 1);
    // A second verdict is refused.
    chief.handler->onBytes(packFrame(wire::JudgementAction{'C', id, "B+0.5"}.encode()));
    EXPECT_EQ(chief.link->with("JO").size(), 1u);
    EXPECT_EQ(storage_->findAccount("lee")->wins, 1);
}

}  // namespace
}  // namespace veld::server
