#pragma once

#include <QString>
#include <QStringList>

// The files the program saves in SaveData, by name: the only names it writes
// there through temporary files, and so the only ones whose temporary files
// a start may remove (removeInterruptedWrites).
namespace SavedFiles {

// Written with a backup ("<name>.bak"): the lists.
inline const QString Samples = QStringLiteral("samples.json");
inline const QString FixedSamples = QStringLiteral("fixedsamples.json");
inline const QString Slides = QStringLiteral("slides.json");
inline const QString QuickSlides = QStringLiteral("eightslides.json");
// Written without one.
inline const QString Host = QStringLiteral("host.txt");

// Every name written through a temporary file: each list, its backup, and
// the host's address.
inline QStringList writtenNames()
{
    QStringList names{Host};
    for (const QString& list : {Samples, FixedSamples, Slides, QuickSlides})
        names << list << list + QStringLiteral(".bak");
    return names;
}

} // namespace SavedFiles
