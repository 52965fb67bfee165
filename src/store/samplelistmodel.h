#pragma once

#include "recordlistmodel.h"
#include "records.h"

// The samples, by role, for the interface.
// Thread: the GUI thread only (see RecordListModel).
class SampleListModel : public RecordListModel<SampleData> {
    Q_OBJECT
public:
    enum Role {
        SampleNameRole = Qt::UserRole + 1,
        SamplePathRole,
        FileNameRole,
        IsPlayingRole,
        DurationRole,
        DurationTextRole,
        SampleVolumeRole,
        SampleStopSoundsRole,
        ForeColorRole,
    };

    explicit SampleListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void moveItem(int from, int to);
};
