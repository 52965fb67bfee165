/*
 * Reads and writes whole files for the store tests: writeFile creates missing parent folders,
 * replaces any old content and succeeds only if every byte was written; readFile returns an empty
 * array when the file cannot be opened.
 */
#pragma once

// Small file helpers shared by the content store tests.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
