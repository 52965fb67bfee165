#pragma once

#include <QStringList>

#include "backend/samplerbackend.h"
#include "store/samplelistmodel.h"

// What tests read back from the backend and its models.

inline QString statusOf(const SamplerBackend& backend)
{
    return backend.property("statusMessage").toString();
}

// Writes the status line as QML would.
inline void setStatusOf(SamplerBackend& backend, const QString& text)
{
    backend.setProperty("statusMessage", text);
}

inline QStringList sampleNames(const SampleListModel& model)
{
    QStringList names;
    for (const SampleData& sample : model.items())
        names.append(sample.name);
    return names;
}
