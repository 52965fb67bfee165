#pragma once

#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The live slide search for QML, over a slide list model (librarySlides).
// Owned by its QML view, GUI thread only.
//
// Two uses of one filter: as a proxy, it lists only the matching rows, with
// the source row as the extra role `libraryIndex` (the slot-assignment list);
// through matchesRow() a view that keeps every row asks per row and re-reads
// when `revision` changes (the library's cards, which are never recreated).
// Each row's searched text is built once and kept until the source announces
// the row changed, so a keystroke costs one substring test per slide.
class SlideSearchModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Whether media file names and cue names are searched (the library) or
    // only the folder name and type (the slot-assignment list).
    Q_PROPERTY(bool searchMedia READ searchMedia WRITE setSearchMedia NOTIFY searchMediaChanged)
    // Grows whenever any row's match may have changed.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    enum Role { LibraryIndexRole = Qt::UserRole + 1000 };

    explicit SlideSearchModel(QObject* parent = nullptr);

    QString query() const { return queryText; }
    void setQuery(const QString& text);
    bool searchMedia() const { return mediaSearched; }
    void setSearchMedia(bool value);
    int revision() const { return revisionValue; }

    void setSourceModel(QAbstractItemModel* model) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Whether row `sourceRow` of the source matches the query.
    Q_INVOKABLE bool matchesRow(int sourceRow) const;
    // Whether a slide with these values matches the query.
    Q_INVOKABLE bool matches(const QString& folderName, const QString& slideType,
                             const QStringList& mediaPaths = {}, const QStringList& cueNames = {}) const;
    // The last component of a media path, as the search reads it.
    Q_INVOKABLE QString fileName(const QString& path) const;

signals:
    void queryChanged();
    void searchMediaChanged();
    void revisionChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void forgetRows(int first, int last);
    void forgetAll();
    void refilter();
    void bumpRevision();
    const QString& searchTextOf(int sourceRow) const;

    QString queryText;
    QString normalizedQuery;
    bool mediaSearched = true;
    int revisionValue = 0;
    int folderNameRole = -1;
    int slideTypeRole = -1;
    int mediaPathsRole = -1;
    int cueNamesRole = -1;
    QList<QMetaObject::Connection> sourceConnections;
    // Searched text per source row; a null string is not yet built.
    mutable QList<QString> searchTexts;
};
