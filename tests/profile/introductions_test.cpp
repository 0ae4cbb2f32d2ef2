/*
 * Exercises Introductions over the community link. A reply to a request fills the named player's
 * record and the information dialog, or a scratch record when that player is not on line; the
 * user's own reply goes into the editor instead. Saving the own text sends it cut to 500 UTF-16
 * units without splitting a surrogate pair, unless the user type is "D". Personal-data choices
 * rewrite one field of the user's pxCode and publish the new code, and the menu tags must decode
 * back to their own captions.
 */
#include <gtest/gtest.h>

#include "lobby/user_fields.h"
#include "profile/profile_harness.h"
#include "protocol/frame_fields.h"
#include "wire/messages/player_info.h"
#include "wire/messages/players.h"

namespace veld::testing {
namespace {

struct IntroductionsTest : ::testing::Test, ProfileHarness {
    // A reference into the harness's profile, so every call acts on the same Introductions the
    // messages reach.
    Introductions& intros = profile.introductions;

    void introductionOf(std::string name, std::u16string_view text) {
        receive(Link::Community, wire::Introduction{std::move(name), wideToUnits(text)}.encode());
    }
};

TEST_F(IntroductionsTest, AnotherPlayersIntroductionShowsInTheInformationDialog) {
    select(kKim);
    intros.requestSelectedIntroduction();
    EXPECT_EQ(sent(Link::Community), framed(wire::IntroductionRequest{"kim"}.encode()));
    infoDialog.shown.clear();
    // The reply is stored on kim's record and shown as a single dialog line.
    introductionOf("kim", u"我是金");
    EXPECT_EQ(user(kKim)->introduction, u"我是金");
    ASSERT_EQ(infoDialog.shown.size(), 1u);
    EXPECT_EQ(infoDialog.shown[0].lines, std::vector<std::u16string>{u"我是金"});
    // A player off line: the scratch record holds it.
    introductionOf("gone", u"bye");
    EXPECT_EQ(intros.scratchUser().name, "gone");
    EXPECT_EQ(infoDialog.shown.back().lines, std::vector<std::u16string>{u"bye"});
    EXPECT_EQ(editor.shows, 0);
}

TEST_F(IntroductionsTest, SelfIntroductionFetchesTheOwnTextIntoTheEditor) {
    intros.selfIntroduction();
    EXPECT_EQ(editor.shows, 1);
    EXPECT_EQ(sent(Link::Community), framed(wire::IntroductionRequest{"abc"}.encode()));
    introductionOf("abc", u"hello");
    EXPECT_EQ(editor.text, u"hello");
    // The user's own introduction fills the editor and marks its content, rather than opening the
    // dialog.
    EXPECT_EQ(editor.contentNow, EditorContent::Introduction);
    EXPECT_TRUE(infoDialog.shown.empty());
    // Once the editor holds it, the command only shows the page again.
    net.clearSent();
    intros.selfIntroduction();
    EXPECT_EQ(sent(Link::Community), "");
    // Over the phrase list, it shows the phrase list.
    editor.contentNow = EditorContent::PhraseList;
    intros.selfIntroduction();
    EXPECT_EQ(editor.phraseLists, 1);
}

TEST_F(IntroductionsTest, AModeratorEditsWithoutFetching) {
    // A harness joined at privilege 10 opens the editor directly without requesting the text.
    ProfileHarness moderator(joinAt(10));
    moderator.profile.introductions.selfIntroduction();
    EXPECT_EQ(moderator.sent(Link::Community), "");
    EXPECT_EQ(moderator.editor.contentNow, EditorContent::Introduction);
}

TEST_F(IntroductionsTest, TheOwnIntroductionIsStoredCutTo500Units) {
    const std::u16string text(600, u'字');
    ASSERT_TRUE(intros.saveIntroduction(text));
    EXPECT_EQ(players().myEntry()->introduction, text);
    // The first 3 bytes of the frame are skipped before decoding the stored introduction.
    const auto store = wire::IntroductionStore::tryDecode(frameRest(sent(Link::Community), 3));
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->dummy);
    // 1000 encoded units for the 500 kept characters, two for each.
    EXPECT_EQ(store->units.size(), 1000u);
    EXPECT_EQ(unitsToWide(store->units), text.substr(0, 500));
}

TEST_F(IntroductionsTest, TheCutNeverSplitsACharacterOfTwoUnits) {
    std::u16string text(499, u'a');
    // Keeping 500 units would cut this pair in half, so the whole character is dropped and 499
    // units remain.
    text += u"𠀀";  // units 500 and 501
    intros.saveIntroduction(text);
    const auto store = wire::IntroductionStore::tryDecode(frameRest(sent(Link::Community), 3));
    ASSERT_TRUE(store);
    EXPECT_EQ(unitsToWide(store->units), std::u16string(499, u'a'));
}

TEST_F(IntroductionsTest, ADummyUsersIntroductionIsStoredWhole) {
    // User type "D" sets the dummy flag, and the text is stored without the 500-unit cut.
    players().myEntry()->userType = "D";
    const std::u16string text(600, u'x');
    intros.saveIntroduction(text);
    const auto store = wire::IntroductionStore::tryDecode(frameRest(sent(Link::Community), 3));
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->dummy);
    EXPECT_EQ(unitsToWide(store->units), text);
}

TEST_F(IntroductionsTest, PersonalDataSetsItsOwnBitsAndIsPublished) {
    const UserRef me = players().myEntry();
    me->pxCode = 0x3084B;  // age 3, sex 1, region 2, job 1, icon 3
    struct Case {
        PersonalField field;
        int value;
        std::uint32_t code;
    };
    // Each choice rewrites only its own field of the code left by the case before, so the codes
    // build on each other; the icon bits stay at 3 throughout.
    for (const Case& c :
         {Case{PersonalField::Sex, 2, 0x30853}, Case{PersonalField::Age, 0, 0x30850},
          Case{PersonalField::Region, 38, 0x30CD0}, Case{PersonalField::Job, 15, 0x37CD0}}) {
        net.clearSent();
        intros.choosePersonalData(c.field, c.value);
        EXPECT_EQ(me->pxCode, c.code);
        EXPECT_EQ(intros.ownPersonalData(c.field), c.value);
        // Every choice publishes the whole new code for the user.
        EXPECT_EQ(sent(), framed(wire::ProfileChange{false, kMe, c.code}.encode()));
    }
    EXPECT_EQ(me->regionText, u"加拿大");
    EXPECT_EQ(me->jobText, u"退休");
    // Age 0 decodes to an empty text.
    EXPECT_EQ(me->ageText, u"");
    EXPECT_EQ(me->iconIndex, 3);
}

TEST_F(IntroductionsTest, MenuTagsMatchTheDecodedTexts) {
    Tuser probe;
    // Every region tag, and every job tag except 0, must decode to its menu caption; job tag 0
    // decodes to an empty text.
    for (const auto& item : taiwanItems()) {
        probe.pxCode = withPersonalField(0, PersonalField::Region, item.tag);
        decodepxcode(probe);
        EXPECT_EQ(probe.regionText, item.caption);
    }
    for (const auto& item : personalItems(PersonalField::Job)) {
        probe.pxCode = withPersonalField(0, PersonalField::Job, item.tag);
        decodepxcode(probe);
        EXPECT_EQ(probe.jobText, item.tag == 0 ? u"" : item.caption);
    }
}

TEST_F(IntroductionsTest, AShortIntroductionMessageChangesNothing) {
    // A message this short shows no dialog.
    receive(Link::Community, "QSkim");
    EXPECT_TRUE(infoDialog.shown.empty());
}

}  // namespace
}  // namespace veld::testing
