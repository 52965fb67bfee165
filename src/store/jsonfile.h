#pragma once

#include <QJsonDocument>
#include <QString>

// All-or-nothing write that keeps the previous version as "<path>.bak".
// False on failure, with the reason in the log: the file and its backup then
// stay as they were.
bool writeJsonDocument(const QString& path, const QJsonDocument& document);

// The document of the file, else of its backup; a null document when neither
// opens and parses.
QJsonDocument readJsonDocument(const QString& path);
