#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "backendprobe.h"
#include "testmedia.h"

// A backend on a fresh data folder, with every status text it writes.
struct Link {
    QTemporaryDir dir;
    QStringList statuses;  // outlives the backend, which reports while it closes
    SamplerBackend backend{dir.path(), nullptr};
    QSignalSpy connectionChanges{&backend, &SamplerBackend::connectionChanged};

    Link()
    {
        QObject::connect(&backend, &SamplerBackend::statusMessageChanged, &backend,
                         [this] { statuses << status(); });
    }

    // Real sounds for "P1", "OK" and "NO", so the fixed samples play.
    bool giveFixedSounds()
    {
        for (int n = 1; n <= 3; ++n) {
            if (TestMedia::makeToneAt(dir.filePath(QStringLiteral("Samples/%1fixed-sample.mp3").arg(n)), 2.0).isEmpty())
                return false;
        }
        return true;
    }

    bool p1Playing() { return backend.fixedSamplesModel()->at(0)->isPlaying; }

    QString status() const { return statusOf(backend); }

    QStringList received() const
    {
        return statuses.filter(QRegularExpression(QStringLiteral("^Received from host: ")));
    }

    QByteArray hostFile() const
    {
        QFile file(dir.filePath(QStringLiteral("SaveData/host.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
};
