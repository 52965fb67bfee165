#include "fakebackend.h"

#include <QVariantMap>

FakeBackend::FakeBackend(QObject* parent) : QObject(parent) {}

void FakeBackend::setSettingsMode(bool value)
{
    if (value == settingsModeValue)
        return;
    settingsModeValue = value;
    emit settingsModeChanged();
}

void FakeBackend::setConnected(bool value)
{
    if (value == connectedValue)
        return;
    connectedValue = value;
    emit connectionChanged();
}

void FakeBackend::setStatusMessage(const QString& text)
{
    if (text == statusText)
        return;
    statusText = text;
    emit statusMessageChanged();
}

void FakeBackend::setStageActive(bool value)
{
    if (value == stageActiveValue)
        return;
    stageActiveValue = value;
    emit stageChanged();
}

void FakeBackend::record(const QString& name, const QVariantList& args)
{
    recorded.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("args"), args}});
    emit callsChanged();
}

void FakeBackend::addSample()
{
    record(QStringLiteral("addSample"), {});
    SampleData sample;
    sample.name = QStringLiteral("Added %1").arg(samples.rowCount() + 1);
    samples.append(sample);
}

void FakeBackend::playSample(int index, bool advanceSlide)
{
    record(QStringLiteral("playSample"), {index, advanceSlide});
}

void FakeBackend::stopSample(int index)
{
    record(QStringLiteral("stopSample"), {index});
}

void FakeBackend::updateSample(int index, const QString& name, double volume, bool stopSounds,
                               const QString& color)
{
    record(QStringLiteral("updateSample"), {index, name, volume, stopSounds, color});
}

void FakeBackend::changeSampleFile(int index)
{
    record(QStringLiteral("changeSampleFile"), {index});
}

void FakeBackend::deleteSample(int index)
{
    record(QStringLiteral("deleteSample"), {index});
    samples.removeAt(index);
}

void FakeBackend::moveSample(int from, int to)
{
    record(QStringLiteral("moveSample"), {from, to});
    samples.moveItem(from, to);
}

void FakeBackend::setSamples(const QVariantList& rows)
{
    QList<SampleData> list;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        SampleData sample;
        sample.name = map.value(QStringLiteral("name")).toString();
        sample.path = map.value(QStringLiteral("path")).toString();
        sample.volume = map.value(QStringLiteral("volume"), 1.0).toDouble();
        sample.stopSounds = map.value(QStringLiteral("stopSounds")).toBool();
        sample.isPlaying = map.value(QStringLiteral("playing")).toBool();
        sample.duration = map.value(QStringLiteral("duration")).toDouble();
        if (map.contains(QStringLiteral("color")))
            sample.color = QColor(map.value(QStringLiteral("color")).toString());
        list.append(sample);
    }
    samples.reset(list);
}

void FakeBackend::setPlaying(int row, bool playing)
{
    if (SampleData* sample = samples.at(row)) {
        sample->isPlaying = playing;
        samples.notifyChanged(row);
    }
}

void FakeBackend::clearCalls()
{
    recorded.clear();
    emit callsChanged();
}

QStringList FakeBackend::sampleNames() const
{
    QStringList names;
    for (const SampleData& sample : samples.items())
        names.append(sample.name);
    return names;
}
