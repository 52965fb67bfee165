#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "store/samplelistmodel.h"

// A stand-in for SamplerBackend in the QML tests: the properties and
// invokable operations the views use, under the same names, over a real
// SampleListModel. Every operation is recorded as {name, args}; moves,
// deletions and additions also change the model as the backend would, so the
// views can be seen to follow.
class FakeBackend : public QObject {
    Q_OBJECT
    Q_PROPERTY(SampleListModel* samples READ samplesModel CONSTANT)
    Q_PROPERTY(bool settingsMode READ settingsMode WRITE setSettingsMode NOTIFY settingsModeChanged)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectionChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage WRITE setStatusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(bool stageActive READ stageActive WRITE setStageActive NOTIFY stageChanged)
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    explicit FakeBackend(QObject* parent = nullptr);

    SampleListModel* samplesModel() { return &samples; }
    bool settingsMode() const { return settingsModeValue; }
    void setSettingsMode(bool value);
    bool connected() const { return connectedValue; }
    void setConnected(bool value);
    QString statusMessage() const { return statusText; }
    void setStatusMessage(const QString& text);
    bool stageActive() const { return stageActiveValue; }
    void setStageActive(bool value);
    QVariantList calls() const { return recorded; }

    // The façade's operations that the sample views call.
    Q_INVOKABLE void addSample();
    Q_INVOKABLE void playSample(int index, bool advanceSlide = false);
    Q_INVOKABLE void stopSample(int index);
    Q_INVOKABLE void updateSample(int index, const QString& name, double volume, bool stopSounds,
                                  const QString& color);
    Q_INVOKABLE void changeSampleFile(int index);
    Q_INVOKABLE void deleteSample(int index);
    Q_INVOKABLE void moveSample(int from, int to);

    // Test helpers. Each row is a map with any of: name, path, volume,
    // stopSounds, color, playing, duration.
    Q_INVOKABLE void setSamples(const QVariantList& rows);
    Q_INVOKABLE void setPlaying(int row, bool playing);
    Q_INVOKABLE void clearCalls();
    Q_INVOKABLE QStringList sampleNames() const;

signals:
    void settingsModeChanged();
    void connectionChanged();
    void statusMessageChanged();
    void stageChanged();
    void callsChanged();

private:
    void record(const QString& name, const QVariantList& args);

    SampleListModel samples;
    bool settingsModeValue = false;
    bool connectedValue = false;
    bool stageActiveValue = false;
    QString statusText;
    QVariantList recorded;
};
