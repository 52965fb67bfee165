/*
 * Shows media paths as rows under named roles, each resolved to an absolute file through the
 * layout. setMedia rebuilds the rows only when the path list differs, carrying dimmed flags over
 * by path; otherwise it only moves the current row.
 */
#include "previewlistmodel.h"

#include <QFileInfo>
#include <QHash>

#include "storagepaths.h"
#include "ownerthread.h"

PreviewListModel::PreviewListModel(QObject* parent) : QAbstractListModel(parent) {}

int PreviewListModel::rowCount(const QModelIndex& parent) const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    return parent.isValid() ? 0 : int(previewItems.size());
}

QVariant PreviewListModel::data(const QModelIndex& index, int role) const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (!index.isValid() || !isRow(index.row()))
        return {};
    const PreviewItem& item = previewItems.at(index.row());
    switch (role) {
    case FilePathRole: return item.filePath;
    case FileNameRole: return QFileInfo(item.filePath).fileName();
    case FileUrlRole: return mediaFileUrl(item.filePath);
    case IsVideoRole: return item.isVideo;
    // Derived from current rather than stored per item, so moving the current row needs to signal
    // only the old row and the new one.
    case IsCurrentRole: return index.row() == current;
    case IsDimmedRole: return item.isDimmed;
    default: return {};
    }
}

QHash<int, QByteArray> PreviewListModel::roleNames() const
{
    return {
        {FilePathRole, "filePath"},
        {FileNameRole, "fileName"},
        {FileUrlRole, "fileUrl"},
        {IsVideoRole, "isVideo"},
        {IsCurrentRole, "isCurrent"},
        {IsDimmedRole, "isDimmed"},
    };
}

void PreviewListModel::setMedia(const QStringList& paths, int currentIndex)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    // The same paths in the same order (["a","b"] again) keep the items and their flags and only
    // move the current row; ["b","a"] rebuilds.
    bool samePaths = paths.size() == previewItems.size();
    for (int i = 0; samePaths && i < paths.size(); ++i)
        samePaths = previewItems.at(i).path == paths.at(i);
    if (samePaths) {
        setCurrentIndex(currentIndex);
        return;
    }

    // Dimmed flags survive for the paths that stay; a later duplicate wins.
    QHash<QString, bool> dimmed;
    for (const PreviewItem& item : std::as_const(previewItems))
        dimmed.insert(item.path, item.isDimmed);

    beginResetModel();
    previewItems.clear();
    // Set without a range check or a signal: the reset covers every row, and a value out of range
    // marks no row as current.
    current = currentIndex;
    for (const QString& path : paths) {
        PreviewItem item;
        item.path = path;
        // Resolved now, so a later setLayout affects only rows built after it.
        item.filePath = layout.absolute(path);
        item.isVideo = isVideoFileName(item.filePath);
        item.isDimmed = dimmed.value(path, false);
        previewItems.append(item);
    }
    endResetModel();
}

void PreviewListModel::setCurrentIndex(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (index == current)
        return;
    const int old = current;
    current = index;
    // Going from -1 to 2 signals only row 2, because notifyRole skips -1.
    notifyRole(old, IsCurrentRole);
    notifyRole(current, IsCurrentRole);
}

void PreviewListModel::dim(int row)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (!isRow(row))
        return;
    // Nothing here clears the flag; it lasts until setMedia drops the path.
    previewItems[row].isDimmed = true;
    notifyRole(row, IsDimmedRole);
}

void PreviewListModel::notifyRole(int row, int role)
{
    if (!isRow(row))
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {role});
}
