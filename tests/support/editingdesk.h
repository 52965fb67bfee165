#pragma once

#include <QTemporaryDir>
#include <optional>

#include "backend/catalog.h"
#include "store/mediaimport.h"
#include "datafolder.h"
#include "scriptedchooser.h"
#include "testmedia.h"
#include "testtime.h"

// What an editing test works at: a data folder to lay out first, a folder of
// files to import from, and the catalog, loaded from the data folder with its
// file dialogs answered by the scripted chooser. No backend, so no sound:
// what the catalog asks of the others is logged from its signals.
struct EditingDesk {
    DataFolder data;
    QTemporaryDir source;
    ScriptedChooser chooser;
    QStringList reports;  // statusReported and statusHeld, in order
    QStringList asked;    // the other signals: "delete 2", "quick slots", "import <path>", "repeats"
    std::optional<Catalog> catalog;  // last: goes first, while the logs are there

    Catalog& start()
    {
        catalog.emplace(StorageLayout(data.path()), &chooser, nullptr);
        for (auto told : {&Catalog::statusReported, &Catalog::statusHeld})
            QObject::connect(&*catalog, told, [this](const QString& text) { reports << text; });
        QObject::connect(&*catalog, &Catalog::sampleDeleting,
                         [this](int row) { asked << QStringLiteral("delete %1").arg(row); });
        QObject::connect(&*catalog, &Catalog::quickSlotsChanged, [this] { asked << QStringLiteral("quick slots"); });
        QObject::connect(&*catalog, &Catalog::soundImported,
                         [this](const QString& path) { asked << QStringLiteral("import ") + path; });
        QObject::connect(&*catalog, &Catalog::mediaRepeatsChanged, [this] { asked << QStringLiteral("repeats"); });
        catalog->loadAll();
        return *catalog;
    }

    // Everything an edit told anyone: dialogs opened, reports, requests.
    QStringList told() const { return chooser.titles + reports + asked; }

    // The status line as the façade would show it: the last report.
    QString status() const { return reports.isEmpty() ? QString() : reports.last(); }

    // A tone of that length in the source folder; its absolute path.
    QString tone(const QString& fileName, double seconds) const
    {
        return TestMedia::makeToneAt(source.filePath(fileName), seconds);
    }

    // A few bytes under a sound's name in the source folder, for imports
    // whose sound is never played or measured; its absolute path.
    QString standIn(const QString& fileName) const
    {
        QFile file(source.filePath(fileName));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return file.fileName();
    }

    // Time enough for ffprobe however busy the machine is.
    static int unhurriedProbeMs() { return TestTime::ceiling(); }

    // Whether an import that took `importMs` stored the duration `expected`
    // (in seconds) for the file at `storedPath`. Under heavy load ffprobe can
    // outlast its limit, and the import then rightly stores 0 after waiting
    // that long; the copy is then measured without the limit instead.
    bool storedDuration(double stored, double expected, qint64 importMs, const QString& storedPath) const
    {
        if (stored == 0.0 && importMs >= ProbeTimeoutMs)
            stored = probeDuration(data.path(), data.filePath(storedPath), unhurriedProbeMs());
        return qAbs(stored - expected) < 0.05;
    }
};
