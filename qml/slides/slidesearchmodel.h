#pragma once

#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The live slide search for QML: the rows of a slide list model
// (librarySlides) that match the query, in library order, each with its
// source row as the extra role `libraryIndex`. Owned by its QML view, GUI
// thread only.
//
// Each row's searched text is built once and kept until the source announces
// the row changed, so a keystroke costs one substring test per slide.
class SlideSearchModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Whether media file names and cue names are searched (the library) or
    // only the folder name and type (the slot-assignment list).
    Q_PROPERTY(bool searchMedia READ searchMedia WRITE setSearchMedia NOTIFY searchMediaChanged)

public:
    enum Role { LibraryIndexRole = Qt::UserRole + 1000 };

    explicit SlideSearchModel(QObject* parent = nullptr);

    QString query() const { return queryText; }
    void setQuery(const QString& text);
    bool searchMedia() const { return mediaSearched; }
    void setSearchMedia(bool value);

    void setSourceModel(QAbstractItemModel* model) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Whether a slide with these values matches the query.
    Q_INVOKABLE bool matches(const QString& folderName, const QString& slideType,
                             const QStringList& mediaPaths = {}, const QStringList& cueNames = {}) const;
    // The last component of a media path, as the search reads it.
    Q_INVOKABLE QString fileName(const QString& path) const;
    // A role's value in row `sourceRow` of the source, matching or not;
    // undefined for a row or role that does not exist.
    Q_INVOKABLE QVariant sourceValue(int sourceRow, const QString& roleName) const;

signals:
    void queryChanged();
    void searchMediaChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void forgetRows(int first, int last);
    void forgetAll();
    const QString& searchTextOf(int sourceRow) const;

    QString queryText;
    QString normalizedQuery;
    bool mediaSearched = true;
    int folderNameRole = -1;
    int slideTypeRole = -1;
    int mediaPathsRole = -1;
    int cueNamesRole = -1;
    QList<QMetaObject::Connection> sourceConnections;
    // Searched text per source row; a null string is not yet built.
    mutable QList<QString> searchTexts;
};
