/*
 * Serves the SampleData rows of RecordListModel to the interface through named roles. The file
 * name, the "mm:ss" text and the color name are derived from the record on each request, not
 * stored. moveItem reorders one row between Qt's begin and end move notifications.
 */
#include "samplelistmodel.h"

#include <QFileInfo>

#include "storagepaths.h"
#include "ownerthread.h"

SampleListModel::SampleListModel(QObject* parent) : RecordListModel<SampleData>(parent) {}

QVariant SampleListModel::data(const QModelIndex& index, int role) const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (!index.isValid() || !isRow(index.row()))
        return {};
    const SampleData& s = records.at(index.row());
    switch (role) {
    case SampleNameRole: return s.name;
    case SamplePathRole: return s.path;
    // Derived from the stored path on each call; the record keeps no separate file name.
    case FileNameRole: return QFileInfo(s.path).fileName();
    case IsPlayingRole: return s.isPlaying;
    case DurationRole: return s.duration;
    case DurationTextRole: return formatDuration(s.duration);
    case SampleVolumeRole: return s.volume;
    case SampleStopSoundsRole: return s.stopSounds;
    // QColor::name gives "#rrggbb", without alpha.
    case ForeColorRole: return s.color.name();
    default: return {};
    }
}

QHash<int, QByteArray> SampleListModel::roleNames() const
{
    return {
        {SampleNameRole, "sampleName"},
        {SamplePathRole, "samplePath"},
        {FileNameRole, "fileName"},
        {IsPlayingRole, "isPlaying"},
        {DurationRole, "duration"},
        {DurationTextRole, "durationText"},
        {SampleVolumeRole, "sampleVolume"},
        {SampleStopSoundsRole, "sampleStopSounds"},
        {ForeColorRole, "foreColor"},
    };
}

void SampleListModel::moveItem(int from, int to)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    // Out-of-range rows and a move onto itself are ignored, since Qt rejects a no-op move range.
    if (!isRow(from) || !isRow(to) || from == to)
        return;
    // Qt counts the destination before the move: one past the target downwards.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), from < to ? to + 1 : to);
    records.move(from, to);
    endMoveRows();
}
