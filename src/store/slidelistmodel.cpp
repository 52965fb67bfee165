/*
 * Serves SlideData rows to the interface. Most roles read a record field directly; the rest are
 * derived through the records.cpp helpers on each request. The first-media URL is resolved through
 * the StorageLayout given by setLayout, so setLayout must come before that role is read.
 */
#include "slidelistmodel.h"

#include "storagepaths.h"
#include "ownerthread.h"

SlideListModel::SlideListModel(QObject* parent) : RecordListModel<SlideData>(parent) {}

QVariant SlideListModel::data(const QModelIndex& index, int role) const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (!index.isValid() || !isRow(index.row()))
        return {};
    const SlideData& s = records.at(index.row());
    switch (role) {
    case FolderNameRole: return s.folderName;
    case SlideTypeRole: return s.type;
    case CatalogPathRole: return s.catalogPath;
    // The size is cast to qint64 so that QVariant holds a fixed integer type.
    case MediaCountRole: return qint64(s.media.size());
    case HasSampleRole: return hasSample(s);
    // The name of the first enabled media cue wins. Otherwise the older slide-level name is used
    // when hasSample holds, which includes the case of an attached media cue whose name is empty.
    case SampleNameRole: {
        const QString first = firstMediaCueName(s);
        if (!first.isEmpty())
            return first;
        return hasSample(s) ? s.sample.name : QString();
    }
    // Gives the same value as HasSampleRole, under the other role name.
    case IsSampleNeedRole: return hasSample(s);
    case MediaPathsRole: return mediaPathsOf(s);
    // These three lists have one element per media, aligned with MediaPathsRole.
    case MediaSampleNamesRole: return mediaCueNames(s);
    case MediaHasSamplesRole: return mediaCueFlags(s);
    case MediaRepeatsRole: return mediaRepeatFlags(s);
    case FirstMediaUrlRole: {
        // Only a first media that is not a video gets a URL; a slide with no media gets an empty
        // string.
        if (s.media.isEmpty() || isVideoFileName(s.media.first().path))
            return QString();
        return mediaFileUrl(layout.absolute(s.media.first().path));
    }
    case IsDefaultRole: return isDefaultSlide(s);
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
    VANTRELO_ASSERT_OWNER_THREAD();
    // An out-of-range row is ignored; otherwise the whole record is swapped, media and cues
    // included, before notifyChanged is called for that row.
    if (!isRow(row))
        return;
    records[row] = record;
    notifyChanged(row);
}
