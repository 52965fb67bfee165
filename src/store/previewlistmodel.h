#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

#include "storagelayout.h"

// The media of the quick slot on stage, for the cue window.
// Thread: the GUI thread only, which changes it and where the views read it.
class PreviewListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct PreviewItem {
        QString path;      // stored, as handed to setMedia
        QString filePath;  // absolute
        bool isVideo = false;
        bool isDimmed = false;  // already displayed from the cue window
    };

    enum Role {
        FilePathRole = Qt::UserRole + 1,
        FileNameRole,
        FileUrlRole,
        IsVideoRole,
        IsCurrentRole,
        IsDimmedRole,
    };

    explicit PreviewListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PreviewItem>& items() const { return previewItems; }
    int currentIndex() const { return current; }

    // Where stored media paths resolve.
    void setLayout(const StorageLayout& value) { layout = value; }
    void setMedia(const QStringList& paths, int currentIndex);
    void setCurrentIndex(int index);
    void dim(int row);

private:
    bool isRow(int row) const { return row >= 0 && row < previewItems.size(); }
    void notifyRole(int row, int role);

    StorageLayout layout;
    QList<PreviewItem> previewItems;
    int current = -1;
};
