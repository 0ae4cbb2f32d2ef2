// The study room's rule for changed records: what counts as changed, and "關閉" asking first.
#include "study/unsaved_records.h"

#include <gtest/gtest.h>

#include "study/study_fixture.h"

namespace veld {
namespace {

struct Unsaved : ::testing::Test {
    test::StudyRooms s;
    UnsavedRecords unsaved{s.rooms};
    testing::FakeDialogs dialogs;
    int saves = 0;
    bool saveWorks = true;

    std::function<bool()> save() {
        return [this] {
            ++saves;
            return saveWorks;
        };
    }
};

TEST_F(Unsaved, AWindowIsChangedUntilMarkedAndAgainAfterAnEdit) {
    GoBrowser& w = s.open("(;SZ[9];B[cc])");
    EXPECT_TRUE(unsaved.changed(w)) << "never marked";
    unsaved.markSaved(w);
    EXPECT_FALSE(unsaved.changed(w));
    EXPECT_EQ(unsaved.count(), 0);
    w.playMove(4, 4, kWhite);
    EXPECT_TRUE(unsaved.changed(w));
    EXPECT_EQ(unsaved.count(), 1);
    unsaved.markSaved(w);
    EXPECT_EQ(unsaved.count(), 0);
}

TEST_F(Unsaved, ClosingAChangedRecordAsksAndKeepsItWhenTheSaveFails) {
    GoBrowser& w = s.open("(;SZ[9])");
    unsaved.markSaved(w);
    w.playMove(3, 3, kBlack);

    // Wants it saved, but the save fails (or is cancelled): it stays open.
    dialogs.answers.push_back(true);
    saveWorks = false;
    EXPECT_EQ(unsaved.closeShown(dialogs, save()), std::nullopt);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(s.rooms.windowCount(Room::Study), 1);

    // Does not want it saved: it closes unsaved.
    dialogs.answers.push_back(false);
    EXPECT_EQ(unsaved.closeShown(dialogs, save()), 0);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(s.rooms.windowCount(Room::Study), 0);
    EXPECT_EQ(unsaved.closeShown(dialogs, save()), std::nullopt) << "nothing left to close";
}

TEST_F(Unsaved, AnUnchangedRecordClosesWithoutAQuestion) {
    s.open("(;SZ[9])");
    GoBrowser& second = s.open("(;SZ[13])");
    unsaved.markSaved(second);
    EXPECT_EQ(unsaved.closeShown(dialogs, save()), 1);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(s.rooms.windowCount(Room::Study), 1);
}

}  // namespace
}  // namespace veld
