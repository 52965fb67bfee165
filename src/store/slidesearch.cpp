/*
 * Builds and matches the lower-cased search text of library slides.
 */
#include "slidesearch.h"

QString slideMediaFileName(const QString& path)
{
    QString text = path;
    // Backslashes are turned into slashes first, so "C:\pics\a.png" gives "a.png". A path ending
    // in a separator, such as "dir/", gives "".
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? text : text.mid(slash + 1);
}

QString normalizedSlideQuery(const QString& text)
{
    return text.trimmed().toLower();
}

QString slideSearchText(const QString& folderName, const QString& slideType,
                        const QStringList& mediaPaths, const QStringList& cueNames)
{
    QString text = folderName;
    text += QLatin1Char(' ');
    text += slideType;
    for (const QString& path : mediaPaths) {
        text += QLatin1Char(' ');
        text += slideMediaFileName(path);
    }
    for (const QString& name : cueNames) {
        text += QLatin1Char(' ');
        text += name;
    }
    // The whole text is lower-cased once here; queries are lower-cased separately by
    // normalizedSlideQuery.
    return text.toLower();
}

bool matchesSlideSearch(const QString& normalizedQuery, const QString& searchText)
{
    return normalizedQuery.isEmpty() || searchText.contains(normalizedQuery);
}
