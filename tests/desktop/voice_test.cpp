// Voice recordings in the study room over Qt Multimedia. The test machine has no audio devices:
// "開始錄音" is refused with a warning and playing a voice does nothing, without a crash.
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "client/client.h"
#include "client/program_folder.h"
#include "desktop/app/automation.h"
#include "desktop/app/program_location.h"
#include "desktop/app/qt_dialogs.h"
#include "desktop/study/study_room_page.h"
#include "desktop/voice/qt_live_audio.h"
#include "fakes/fake_ports.h"
#include "go/window/rooms.h"
#include "voice/voice_lectures.h"
#include "voice/wave_converter.h"

namespace veld::desktop {
namespace {

// Members are built in declaration order, so the client, dialogs, recorder and player exist before
// `voice` takes them. `page` is declared last and is destroyed first, but it is only created in
// SetUp.
struct VoiceTest : ::testing::Test {
    QTemporaryDir folder;
    testing::FakeNet net;
    testing::FakeShell shell;
    testing::FakeSettingsStore settings;
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    QtDialogs dialogs{top.get()};
    Client client{net, dialogs, shell, settings};
    QtLiveRecorder recorder;
    QtLivePlayer player;
    VoiceLectures voice{client.rooms(), dialogs, recorder, player};
    std::unique_ptr<StudyRoomPage> page;

    void SetUp() override {
        const std::filesystem::path programFolder = folder.path().toStdString();
        std::string error;
        ASSERT_TRUE(seedProgramFolder(installedDefaults(), programFolder, error)) << error;
        // The recorder and player report to `voice`. They are wired here, before the page attaches
        // `voice`, so every event from them has a receiver.
        recorder.setEvents(&voice);
        player.setEvents(&voice);
        page = std::make_unique<StudyRoomPage>(client, shell, dialogs, programFolder,
                                               [](std::u16string_view, std::string_view) {});
        page->attachVoice(&voice);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // Detaches `voice` from the page before the members are destroyed.
    void TearDown() override { page->attachVoice(nullptr); }
};

TEST_F(VoiceTest, WithoutAudioDevicesRecordingIsRefusedAndNothingPlays) {
    // The test only means something with no audio devices at all. A default input or a default
    // output alone makes it skip.
    if (!QMediaDevices::defaultAudioInput().isNull() ||
        !QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this machine has audio devices";
    EXPECT_TRUE(page->recordButton()->isEnabled());
    EXPECT_FALSE(page->stopRecordButton()->isEnabled());
    // A root with two moves. `moveBy(1)` puts the study tab on the first move before recording is
    // tried.
    auto w = client.rooms().newWindow();
    ASSERT_TRUE(w->loadFromText("(;SZ[19];B[pd];W[dd])"));
    GoBrowser& window = client.rooms().createGoTab(std::move(w), u"voice", TabKind::oldSGF,
                                                   Role::Study, Room::Study);
    window.moveBy(1);

    QString warning;
    // Scripts the answer to the next box and captures its text. The refused recording's warning
    // can then be compared with `kNoRecorder`.
    answerNextBox(true, &warning);
    page->recordButton()->click();
    EXPECT_EQ(warning.toStdU16String(), VoiceLectures::kNoRecorder);
    EXPECT_TRUE(page->recordButton()->isEnabled());
    EXPECT_FALSE(page->stopRecordButton()->isEnabled());
    EXPECT_FALSE(voice.recording());

    // A node with a voice steps in silence.
    WaveConverter c;
    c.beginRecording();
    // Any non-empty audio data will do here: 4410 bytes, each of value 1.
    c.write(std::string(4410, '\1'));
    c.endRecording();
    // Back at the root, the voice goes on its first child (the black move). `navigate(Next)` then
    // steps onto a node that has a voice.
    window.moveBy(-1);
    window.root().firstChild->voice = c.saveWav();
    page->navigate(NavCommand::Next);
    EXPECT_FALSE(voice.playing());
    page->stopRecordButton()->click();
    // Gives Qt's event loop time to run anything the clicks queued, before TearDown.
    QTest::qWait(50);
}

}  // namespace
}  // namespace veld::desktop
