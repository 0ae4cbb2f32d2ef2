// The live recorder and player of voice recordings over Qt Multimedia: the default audio input
// and output in 16-bit mono PCM at 22 050 samples a second. A machine without a microphone, or
// whose microphone cannot record in that format, refuses to record and says why; one without
// speakers plays nothing.
#pragma once

#include <QAudioFormat>
#include <QIODevice>
#include <QObject>
#include <memory>
#include <string>

#include "voice/live_audio.h"
#include "voice/voice_lectures.h"

class QAudioSink;
class QAudioSource;
class QPushButton;

namespace veld::desktop {

// 16-bit mono PCM at 22 050 samples a second.
QAudioFormat voiceFormat();

class QtLiveRecorder final : public QObject, public LiveRecorder {
    Q_OBJECT
  public:
    explicit QtLiveRecorder(QObject* parent = nullptr);
    ~QtLiveRecorder() override;
    void setEvents(LiveAudioEvents* events) { events_ = events; }

    bool start() override;
    std::u16string_view whyNot() const override { return why_; }
    void stop() override;

  private:
    // Hands on what the device has recorded.
    void deliver();
    // The recorder has stopped: the last buffers and the end are reported.
    void finish();

    LiveAudioEvents* events_ = nullptr;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* input_ = nullptr;
    std::u16string why_;
    bool running_ = false;
};

class QtLivePlayer final : public QObject, public LivePlayer {
    Q_OBJECT
  public:
    explicit QtLivePlayer(QObject* parent = nullptr);
    ~QtLivePlayer() override;
    void setEvents(LiveAudioEvents* events) { events_ = events; }

    bool start() override;
    void stop() override;

  private:
    // What the audio output pulls its PCM from: the program's buffers, asked for as needed.
    class Feed final : public QIODevice {
      public:
        explicit Feed(QtLivePlayer& player) : player_(player) {}
        bool isSequential() const override { return true; }

      protected:
        qint64 readData(char* data, qint64 maxSize) override;
        qint64 writeData(const char*, qint64) override { return -1; }

      private:
        QtLivePlayer& player_;
    };

    void finish();

    LiveAudioEvents* events_ = nullptr;
    std::unique_ptr<QAudioSink> sink_;
    Feed feed_{*this};
    bool running_ = false;
    bool drained_ = false;
};

// "開始錄音" and "停止錄音" as the recorder enables them.
class QtRecorderButtons final : public RecorderButtons {
  public:
    QtRecorderButtons(QPushButton* record, QPushButton* stop) : record_(record), stop_(stop) {}
    void setRecordEnabled(bool enabled) override;
    void setStopEnabled(bool enabled) override;

  private:
    QPushButton* record_;
    QPushButton* stop_;
};

}  // namespace veld::desktop
