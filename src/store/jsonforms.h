#pragma once

#include <QJsonObject>

#include "records.h"

// The sample object and the slide object of the JSON files.
QJsonObject sampleToJson(const SampleData& sample);
SampleData sampleFromJson(const QJsonObject& object);
QJsonObject slideToJson(const SlideData& slide);
SlideData slideFromJson(const QJsonObject& object);
