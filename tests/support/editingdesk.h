#pragma once

#include <QTemporaryDir>
#include <optional>

#include "backend/samplerbackend.h"
#include "store/mediaimport.h"
#include "datafolder.h"
#include "scriptedchooser.h"
#include "testmedia.h"

// What an editing test works at: a data folder to lay out first, a folder of
// files to import from, and the backend, started on the data folder with its
// file dialogs answered by the scripted chooser.
struct EditingDesk {
    DataFolder data;
    QTemporaryDir source;
    ScriptedChooser chooser;
    std::optional<SamplerBackend> backend;

    SamplerBackend& start()
    {
        backend.emplace(data.path(), nullptr, &chooser);
        return *backend;
    }

    // A tone of that length in the source folder; its absolute path.
    QString tone(const QString& fileName, double seconds) const
    {
        return TestMedia::makeToneAt(source.filePath(fileName), seconds);
    }

    // Time enough for ffprobe however busy the machine is.
    static constexpr int UnhurriedProbeMs = 60000;

    // Whether an import that took `importMs` stored the duration `expected`
    // (in seconds) for the file at `storedPath`. Under heavy load ffprobe can
    // outlast its limit, and the import then rightly stores 0 after waiting
    // that long; the copy is then measured without the limit instead.
    bool storedDuration(double stored, double expected, qint64 importMs, const QString& storedPath) const
    {
        if (stored == 0.0 && importMs >= ProbeTimeoutMs)
            stored = probeDuration(data.path(), data.filePath(storedPath), UnhurriedProbeMs);
        return qAbs(stored - expected) < 0.05;
    }
};
