#pragma once

#include <QString>

// "host.txt" in the save folder: the address of the last host that accepted
// the link.

// The trimmed text of the file; empty when there is none.
QString loadHostText(const QString& saveFolder);

// Writes the trimmed text all or nothing: a failed write keeps the previous
// address. False on failure.
bool saveHostText(const QString& saveFolder, const QString& text);
