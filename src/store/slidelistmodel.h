#pragma once

#include "recordlistmodel.h"
#include "records.h"
#include "storagelayout.h"

// Slides (the library or the quick slots), by role, for the interface.
// Thread: the GUI thread only (see RecordListModel).
class SlideListModel : public RecordListModel<SlideData> {
    Q_OBJECT
public:
    enum Role {
        FolderNameRole = Qt::UserRole + 1,
        SlideTypeRole,
        CatalogPathRole,
        MediaCountRole,
        HasSampleRole,
        SampleNameRole,
        IsSampleNeedRole,
        MediaPathsRole,
        MediaSampleNamesRole,
        MediaHasSamplesRole,
        MediaRepeatsRole,
        FirstMediaUrlRole,
        IsDefaultRole,
    };

    explicit SlideListModel(QObject* parent = nullptr);
    // Where stored media paths resolve.
    void setLayout(const StorageLayout& value) { layout = value; }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void replace(int row, const SlideData& record);

private:
    StorageLayout layout;
};
