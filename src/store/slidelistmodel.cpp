#include "slidelistmodel.h"


#include "storagepaths.h"

SlideListModel::SlideListModel(QObject* parent) : RecordListModel<SlideData>(parent) {}

QVariant SlideListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !isRow(index.row()))
        return {};
    const SlideData& s = records.at(index.row());
    switch (role) {
    case FolderNameRole: return s.folderName;
    case SlideTypeRole: return s.type;
    case CatalogPathRole: return s.catalogPath;
    case MediaCountRole: return qint64(s.mediaPaths.size());
    case HasSampleRole: return hasAnyMediaCue(s) || s.hasSample;
    case SampleNameRole: {
        const QString first = firstMediaCueName(s);
        if (!first.isEmpty())
            return first;
        return s.hasSample ? s.sample.name : QString();
    }
    case IsSampleNeedRole: return s.isSampleNeed;
    case MediaPathsRole: return s.mediaPaths;
    case MediaSampleNamesRole: return mediaCueNames(s);
    case MediaHasSamplesRole: return mediaCueFlags(s);
    case MediaRepeatsRole: return mediaRepeatFlags(s);
    case FirstMediaUrlRole: {
        if (s.mediaPaths.isEmpty() || isVideoFileName(s.mediaPaths.first()))
            return QString();
        return mediaFileUrl(layout.absolute(s.mediaPaths.first()));
    }
    case IsDefaultRole:
        return s.folderName.isEmpty() && s.mediaPaths.isEmpty() && s.catalogPath.isEmpty() && !s.hasSample;
    default: return {};
    }
}

QHash<int, QByteArray> SlideListModel::roleNames() const
{
    return {
        {FolderNameRole, "folderName"},
        {SlideTypeRole, "slideType"},
        {CatalogPathRole, "catalogPath"},
        {MediaCountRole, "mediaCount"},
        {HasSampleRole, "hasSample"},
        {SampleNameRole, "sampleName"},
        {IsSampleNeedRole, "isSampleNeed"},
        {MediaPathsRole, "mediaPaths"},
        {MediaSampleNamesRole, "mediaSampleNames"},
        {MediaHasSamplesRole, "mediaHasSamples"},
        {MediaRepeatsRole, "mediaRepeats"},
        {FirstMediaUrlRole, "firstMediaUrl"},
        {IsDefaultRole, "isDefault"},
    };
}

void SlideListModel::replace(int row, const SlideData& record)
{
    if (!isRow(row))
        return;
    records[row] = record;
    notifyChanged(row);
}
