#pragma once

#include <QJsonDocument>
#include <QString>

// All-or-nothing write that keeps the previous version as "<path>.bak".
// Silent on failure: the file and its backup then stay as they were.
void writeJsonDocument(const QString& path, const QJsonDocument& document);

// The document of the file, else of its backup; a null document when neither
// opens and parses.
QJsonDocument readJsonDocument(const QString& path);
