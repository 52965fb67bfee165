#pragma once

#include <QStringList>

#include "backend/samplerbackend.h"
#include "store/samplelistmodel.h"

// What tests read back from the backend and its models.

inline QString statusOf(const SamplerBackend& backend)
{
    return backend.property("statusMessage").toString();
}

inline QStringList sampleNames(const SampleListModel& model)
{
    QStringList names;
    for (const SampleData& sample : model.items())
        names.append(sample.name);
    return names;
}
