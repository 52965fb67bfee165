#pragma once

#include <QString>
#include <QStringList>

// The live search over library slides. The searched text of a slide is its
// folder name, its type, the file names of its media and the names of its
// attached cue sounds, joined by single spaces and lower-cased; a query is
// trimmed and lower-cased and matches as a plain substring, so it may run
// across the joining spaces. Lower-casing is Unicode's, not the locale's.

// The last component of a path written with either separator; "" for a path
// that ends in one.
QString slideMediaFileName(const QString& path);

// The query as it is compared: white space trimmed at both ends, lower case.
QString normalizedSlideQuery(const QString& text);

// The searched text of one slide. The media file names and cue names are
// left out when the lists are empty (the slot-assignment list passes none).
QString slideSearchText(const QString& folderName, const QString& slideType,
                        const QStringList& mediaPaths, const QStringList& cueNames);

// Whether a slide whose searched text is `searchText` matches a normalized
// query; the empty query matches every slide.
bool matchesSlideSearch(const QString& normalizedQuery, const QString& searchText);
