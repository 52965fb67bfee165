#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

class MonitorRecorder;

// For QML tests: what the default PipeWire output plays, recorded at its
// monitor, and how much of a span of time had sound in it. Times are
// milliseconds of the monotonic clock (`now()`), the recording's own.
//
// Lives on the GUI thread; the recording itself runs on PipeWire's thread.
class HeardSound : public QObject
{
    Q_OBJECT

public:
    explicit HeardSound(QObject* parent = nullptr);
    ~HeardSound() override;

    // Records for at most `seconds`; false when no PipeWire server answers.
    Q_INVOKABLE bool start(int seconds);
    Q_INVOKABLE void stop();
    Q_INVOKABLE double now() const;
    // Over [fromMs, toMs): "heardMs" with sound (10 ms steps louder than
    // -34 dBFS), "recordedMs" covered by the recording, "longestSilenceMs",
    // and "silences", the start and length of each silence over 50 ms.
    Q_INVOKABLE QVariantMap heard(double fromMs, double toMs) const;

private:
    std::unique_ptr<MonitorRecorder> m_recorder;
};
