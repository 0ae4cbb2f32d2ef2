/*
 * Runs live voice through Qt Multimedia in one mono 16-bit format. The recorder opens the default
 * input and hands each chunk it reads to its events' recorderData. The player lets the default
 * output pull data through a Feed device that asks the events' playerData. Both keep about a
 * second of audio queued and report activation and deactivation to their events. A run ends
 * through finish, which stops the device and defers its deletion, since finish can run inside that
 * device's own signal.
 */
#include "desktop/voice/qt_live_audio.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QPushButton>
#include <QTimer>

#include "voice/wav49.h"
#include "voice/wave_converter.h"

namespace veld::desktop {

namespace {

// The devices keep a second of audio queued.
constexpr qsizetype kQueuedBytes = WaveConverter::kPcmBytesPerSecond;

constexpr std::u16string_view kFormatRefused =
    u"錄音裝置不支援 22050 Hz、16 位元、單聲道的錄音格式，無法錄音。";
constexpr std::u16string_view kCannotOpen = u"錄音裝置無法開啟，請檢查麥克風的設定後再試。";

// Lets go of a Qt audio object that may be the sender of the signal being handled.
template <class T>
void dispose(std::unique_ptr<T>& object) {
    // release empties the unique_ptr at once, while Qt deletes the object only after control
    // returns to the event loop.
    if (object) object.release()->deleteLater();
}

}  // namespace

QAudioFormat voiceFormat() {
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(kVoiceSampleRate));
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// ----- recorder -----

QtLiveRecorder::QtLiveRecorder(QObject* parent) : QObject(parent) {}

QtLiveRecorder::~QtLiveRecorder() {
    if (!source_) return;
    source_->disconnect(this);
    source_->stop();
}

bool QtLiveRecorder::start() {
    if (running_ || !events_) return false;
    why_.clear();  // no microphone: the recorder's own warning
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return false;
    if (!device.isFormatSupported(voiceFormat())) {
        why_ = kFormatRefused;
        return false;
    }
    source_ = std::make_unique<QAudioSource>(device, voiceFormat());
    source_->setBufferSize(kQueuedBytes);
    input_ = source_->start();
    // On failure the source is stopped and disposed, so a later start begins from nothing, and
    // running_ stays false.
    if (!input_ || source_->error() != QAudio::NoError) {
        why_ = kCannotOpen;
        source_->stop();
        dispose(source_);
        input_ = nullptr;
        return false;
    }
    connect(input_, &QIODevice::readyRead, this, &QtLiveRecorder::deliver);
    // A device that goes away ends the recording as a stop would.
    connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        // finish disconnects before it stops, so only a stop that carries an error while running
        // reaches this handler.
        if (state == QAudio::StoppedState && running_ && source_ &&
            source_->error() != QAudio::NoError)
            finish();
    });
    running_ = true;
    events_->recorderActivate();
    return true;
}

void QtLiveRecorder::deliver() {
    if (!running_ || !input_) return;
    const QByteArray pcm = input_->readAll();
    if (!pcm.isEmpty()) events_->recorderData(std::string_view(pcm.constData(), pcm.size()));
}

void QtLiveRecorder::stop() {
    if (running_) finish();
}

void QtLiveRecorder::finish() {
    // Reads what is still buffered while running_ is still true, so the last chunk reaches
    // recorderData before deactivation.
    deliver();
    running_ = false;
    input_ = nullptr;
    if (source_) {
        // Disconnected before stop, so the stop's own state change cannot call finish a second
        // time.
        source_->disconnect(this);
        source_->stop();
        dispose(source_);
    }
    events_->recorderDeactivate();
}

// ----- player -----

QtLivePlayer::QtLivePlayer(QObject* parent) : QObject(parent) {}

QtLivePlayer::~QtLivePlayer() {
    if (!sink_) return;
    sink_->disconnect(this);
    sink_->stop();
}

// Called when the sink wants data. A zero return from playerData marks the data as drained, and
// the idle-state handler takes that as the end.
qint64 QtLivePlayer::Feed::readData(char* data, qint64 maxSize) {
    if (!player_.running_ || maxSize <= 0) return 0;
    const std::size_t n =
        player_.events_->playerData(std::span<char>(data, static_cast<std::size_t>(maxSize)));
    if (n == 0) player_.drained_ = true;
    return static_cast<qint64>(n);
}

bool QtLivePlayer::start() {
    if (running_ || !events_) return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(voiceFormat())) return false;
    sink_ = std::make_unique<QAudioSink>(device, voiceFormat());
    sink_->setBufferSize(kQueuedBytes);
    // The end of the data leaves the output idle once it has played what it holds; an error
    // stops it.
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (!running_) return;
        // Finishing waits for the event loop so it does not run inside the sink's own stateChanged
        // emission; running_ is checked again because stop may come first.
        if ((state == QAudio::IdleState && drained_) || state == QAudio::StoppedState)
            QTimer::singleShot(0, this, [this] {
                if (running_) finish();
            });
    });
    running_ = true;
    // Reset before the sink can pull, so the previous run's end is not taken for this one's.
    drained_ = false;
    events_->playerActivate();
    feed_.open(QIODevice::ReadOnly);
    sink_->start(&feed_);
    if (sink_->error() != QAudio::NoError) finish();
    return true;
}

void QtLivePlayer::stop() {
    if (running_) finish();
}

void QtLivePlayer::finish() {
    running_ = false;
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
        dispose(sink_);
    }
    feed_.close();
    events_->playerDeactivate();
}

// ----- buttons -----

void QtRecorderButtons::setRecordEnabled(bool enabled) {
    record_->setEnabled(enabled);
}

void QtRecorderButtons::setStopEnabled(bool enabled) {
    stop_->setEnabled(enabled);
}

}  // namespace veld::desktop
