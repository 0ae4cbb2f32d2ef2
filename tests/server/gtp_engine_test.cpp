// The engine driver against a scripted engine: answers in order, errors, and an engine that
// hangs or dies failing what waits without blocking anything.
#include "server/bot/gtp_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace veld::server {
namespace {

using namespace std::chrono_literals;

// Answers "name", echoes "genmove" with D4, refuses "bad", hangs on "hang" and exits on "die".
constexpr const char* kEngine = R"(
while read -r cmd arg; do
  case "$cmd" in
    name) printf '= fake\n\n' ;;
    genmove) printf '= D4\n\n' ;;
    bad) printf '? unknown command\n\n' ;;
    hang) sleep 30 ;;
    die) exit 0 ;;
    *) printf '=\n\n' ;;
  esac
done
)";

// The script file name includes the process id so concurrent test processes do not overwrite each
// other. answers records replies in the order their callbacks ran.
struct GtpEngineTest : ::testing::Test {
    asio::io_context io;
    std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("fake-gtp-" + std::to_string(::getpid()) + ".sh");
    std::vector<std::optional<std::string>> answers;

    void SetUp() override { std::ofstream(script) << kEngine; }
    void TearDown() override { std::filesystem::remove(script); }

    // On failure the EXPECT reports the error text and a null engine is returned.
    std::shared_ptr<GtpEngine> start() {
        std::string error;
        auto engine = GtpEngine::start(io, "sh " + script.string(), error);
        EXPECT_TRUE(engine) << error;
        return engine;
    }
    // The nullopt that marks a failed command is stored too, so counts include failures.
    GtpEngine::Reply keep() {
        return [this](std::optional<std::string> a) { answers.push_back(std::move(a)); };
    }
    // The io_context runs in 50 ms slices, at most 400 of them (about 20 s), until `count` answers
    // have arrived. restart lets run_for work again after a previous run returned because it ran
    // out of work.
    void runUntil(std::size_t count) {
        for (int i = 0; i < 400 && answers.size() < count; ++i) {
            io.restart();
            io.run_for(50ms);
        }
    }
};

// All four commands are queued before the io_context runs. A "?" reply becomes nullopt, while a
// "=" with no text becomes an empty string, which differs from nullopt.
TEST_F(GtpEngineTest, AnswersComeInOrderAndErrorsAreNoAnswer) {
    auto engine = start();
    engine->send("name", 5s, keep());
    engine->send("bad", 5s, keep());
    engine->send("genmove b", 5s, keep());
    engine->send("boardsize 9", 5s, keep());
    runUntil(4);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0], "fake");
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(answers[2], "D4");
    EXPECT_EQ(answers[3], "");
    EXPECT_TRUE(engine->alive());
}

TEST_F(GtpEngineTest, AHungOrDeadEngineFailsWhatWaitsAndIsDead) {
    auto hung = start();
    // "hang" sleeps 30 s, past its 200 ms budget. That timeout also fails the queued "name" and
    // leaves the engine dead.
    hung->send("hang", 200ms, keep());
    hung->send("name", 5s, keep());
    runUntil(2);
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
    EXPECT_FALSE(hung->alive());

    answers.clear();
    auto dead = start();
    // The script exits on "die", so the pending command gets nullopt.
    dead->send("die", 5s, keep());
    runUntil(1);
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_FALSE(dead->alive());
    // Later commands fail at once.
    dead->send("name", 5s, keep());
    runUntil(2);
    EXPECT_EQ(answers.size(), 2u);

    std::string error;
    // A program that cannot be run makes start return null, with the program named in the error
    // text.
    EXPECT_FALSE(GtpEngine::start(io, "no-such-engine-here --gtp", error));
    EXPECT_NE(error.find("no-such-engine-here"), std::string::npos);
}

TEST_F(GtpEngineTest, GnuGoAnswersAMoveOnASmallBoard) {
    std::string error;
    // Debian installs it outside root's PATH.
    const std::string program =
        std::filesystem::exists("/usr/games/gnugo") ? "/usr/games/gnugo" : "gnugo";
    auto engine = GtpEngine::start(io, program + " --mode gtp --level 1", error);
    // The test is skipped when gnugo cannot be started. genmove gets 20 s, and its reply must
    // parse as a point on the 9x9 board.
    if (!engine) GTEST_SKIP() << error;
    engine->send("boardsize 9", 5s, keep());
    engine->send("clear_board", 5s, keep());
    engine->send("play b E5", 5s, keep());
    engine->send("genmove w", 20s, keep());
    runUntil(4);
    ASSERT_EQ(answers.size(), 4u);
    ASSERT_TRUE(answers[3]);
    EXPECT_TRUE(pointOfGtpVertex(*answers[3], 9)) << *answers[3];
}

TEST(GtpVertex, PointsAndVerticesSkipTheLetterI) {
    EXPECT_EQ(gtpVertex(4, 16, 19), "D4");
    EXPECT_EQ(gtpVertex(9, 1, 19), "J19");
    EXPECT_EQ(gtpVertex(0, 0, 19), "pass");
    EXPECT_EQ(pointOfGtpVertex("J19", 19), (std::pair{9, 1}));
    // Letters are read case-insensitively: "d4" on 9 gives row 9-4+1=6, so (4, 6). "K10" is column
    // 10 and row 10, both past 9, so it fails.
    EXPECT_EQ(pointOfGtpVertex("d4", 9), (std::pair{4, 6}));
    EXPECT_FALSE(pointOfGtpVertex("PASS", 19));
    EXPECT_FALSE(pointOfGtpVertex("K10", 9));
    EXPECT_FALSE(pointOfGtpVertex("A0", 9));
}

}  // namespace
}  // namespace veld::server
