/*
 * Filters source rows by a normalized query against a text built per row. The texts are cached in
 * searchTexts, indexed by source row, wholly dropped when rows or the layout change and blanked
 * row by row on dataChanged. Role numbers are looked up by name when the source is set, so a role
 * the source lacks stays -1. With an empty query no text is built at all.
 */
#include "slidesearchmodel.h"

#include "store/slidesearch.h"

SlideSearchModel::SlideSearchModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void SlideSearchModel::setQuery(const QString& text)
{
    if (text == queryText)
        return;
    queryText = text;
    emit queryChanged();
    const QString normalized = normalizedSlideQuery(text);
    // Only a change of the normalized query refilters; a text that differs just in what
    // normalization drops emits queryChanged but keeps the rows as they are.
    if (normalized == normalizedQuery)
        return;
    normalizedQuery = normalized;
    invalidateFilter();
}

void SlideSearchModel::setSearchMedia(bool value)
{
    if (value == mediaSearched)
        return;
    mediaSearched = value;
    emit searchMediaChanged();
    // The cached texts include or leave out media and cue names, so every one must be built again.
    forgetAll();
    invalidateFilter();
}

void SlideSearchModel::setSourceModel(QAbstractItemModel* model)
{
    for (const QMetaObject::Connection& c : std::as_const(sourceConnections))
        disconnect(c);
    sourceConnections.clear();
    forgetAll();
    // Reset first, so a null model leaves every role at -1.
    folderNameRole = slideTypeRole = mediaPathsRole = cueNamesRole = -1;
    if (model) {
        const QHash<int, QByteArray> roles = model->roleNames();
        folderNameRole = roles.key("folderName", -1);
        slideTypeRole = roles.key("slideType", -1);
        mediaPathsRole = roles.key("mediaPaths", -1);
        cueNamesRole = roles.key("mediaSampleNames", -1);
        // Connected before the proxy's own handlers, so the texts are fresh
        // when the proxy filters the changed rows again.
        sourceConnections = {
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                        // Only the changed rows are blanked; forgetRows ignores rows the cache has
                        // not reached yet.
                        forgetRows(topLeft.row(), bottomRight.row());
                    }),
            connect(model, &QAbstractItemModel::rowsInserted, this, &SlideSearchModel::forgetAll),
            connect(model, &QAbstractItemModel::rowsRemoved, this, &SlideSearchModel::forgetAll),
            connect(model, &QAbstractItemModel::rowsMoved, this, &SlideSearchModel::forgetAll),
            connect(model, &QAbstractItemModel::modelReset, this, &SlideSearchModel::forgetAll),
            connect(model, &QAbstractItemModel::layoutChanged, this, &SlideSearchModel::forgetAll),
        };
    }
    QSortFilterProxyModel::setSourceModel(model);
}

QVariant SlideSearchModel::data(const QModelIndex& index, int role) const
{
    if (role == LibraryIndexRole)
        return index.isValid() ? mapToSource(index).row() : -1;
    return QSortFilterProxyModel::data(index, role);
}

QHash<int, QByteArray> SlideSearchModel::roleNames() const
{
    QHash<int, QByteArray> roles = QSortFilterProxyModel::roleNames();
    roles.insert(LibraryIndexRole, "libraryIndex");
    return roles;
}

bool SlideSearchModel::matches(const QString& folderName, const QString& slideType,
                               const QStringList& mediaPaths, const QStringList& cueNames) const
{
    // Built by the same function as the cached texts, so QML's test of any slide agrees with the
    // filter.
    const QString text = mediaSearched ? slideSearchText(folderName, slideType, mediaPaths, cueNames)
                                       : slideSearchText(folderName, slideType, {}, {});
    return matchesSlideSearch(normalizedQuery, text);
}

QString SlideSearchModel::fileName(const QString& path) const
{
    return slideMediaFileName(path);
}

QVariant SlideSearchModel::sourceValue(int sourceRow, const QString& roleName) const
{
    if (!sourceModel() || sourceRow < 0 || sourceRow >= sourceModel()->rowCount())
        return {};
    // The role is looked up by name on each call; an unknown name gives an invalid QVariant.
    const int role = sourceModel()->roleNames().key(roleName.toUtf8(), -1);
    return role < 0 ? QVariant() : sourceModel()->index(sourceRow, 0).data(role);
}

bool SlideSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    // With an empty query no text is built, so the cache stays empty until something is searched.
    return matchesSlideSearch(normalizedQuery, normalizedQuery.isEmpty() ? QString() : searchTextOf(sourceRow));
}

void SlideSearchModel::forgetRows(int first, int last)
{
    // Clamped to the cache: rows 5 to 9 with 7 texts cached blank rows 5 and 6 only; rows past the
    // cache are built when first read.
    for (int row = qMax(0, first); row <= last && row < searchTexts.size(); ++row)
        searchTexts[row] = QString();
}

void SlideSearchModel::forgetAll()
{
    searchTexts.clear();
}

const QString& SlideSearchModel::searchTextOf(int sourceRow) const
{
    // Fitted to the source's row count on each read, so after forgetAll() the cache grows back
    // with null entries; when the sizes already match, built texts are kept.
    if (searchTexts.size() != sourceModel()->rowCount())
        searchTexts.resize(sourceModel()->rowCount());
    QString& text = searchTexts[sourceRow];
    // A null entry is one not yet built; forgetRows() writes QString() to mark one again.
    if (text.isNull()) {
        const QModelIndex row = sourceModel()->index(sourceRow, 0);
        const QStringList noList;
        text = slideSearchText(row.data(folderNameRole).toString(), row.data(slideTypeRole).toString(),
                               mediaSearched ? row.data(mediaPathsRole).toStringList() : noList,
                               mediaSearched ? row.data(cueNamesRole).toStringList() : noList);
    }
    return text;
}
