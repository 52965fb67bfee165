#pragma once

#include <QTemporaryDir>
#include <optional>

#include "backend/samplerbackend.h"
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
        backend.emplace(data.path(), nullptr);
        backend->setFileChooser(&chooser);
        return *backend;
    }

    // A tone of that length in the source folder; its absolute path.
    QString tone(const QString& fileName, double seconds) const
    {
        return TestMedia::makeToneAt(source.filePath(fileName), seconds);
    }
};
