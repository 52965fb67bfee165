#pragma once

#include <QAbstractListModel>
#include <QList>

#include "ownerthread.h"

// The row operations shared by the sample and slide models. Every change
// reaches views only through the notifications named here.
//
// Thread: the GUI thread, which changes it and where the views read it. A
// save takes a copy of items() there; the copy, not the model, goes to the
// writer thread.
template <typename Record>
class RecordListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(records.size());
    }

    const QList<Record>& items() const { return records; }

    Record* at(int row)
    {
        VANTRELO_ASSERT_OWNER_THREAD();
        return isRow(row) ? &records[row] : nullptr;
    }
    const Record* at(int row) const { return isRow(row) ? &records[row] : nullptr; }

    void reset(QList<Record> list)
    {
        VANTRELO_ASSERT_OWNER_THREAD();
        beginResetModel();
        records = std::move(list);
        endResetModel();
    }

    void append(const Record& record)
    {
        VANTRELO_ASSERT_OWNER_THREAD();
        const int row = int(records.size());
        beginInsertRows(QModelIndex(), row, row);
        records.append(record);
        endInsertRows();
    }

    void removeAt(int row)
    {
        VANTRELO_ASSERT_OWNER_THREAD();
        if (!isRow(row))
            return;
        beginRemoveRows(QModelIndex(), row, row);
        records.removeAt(row);
        endRemoveRows();
    }

    // Announces a record changed in place through at(): every role.
    void notifyChanged(int row)
    {
        VANTRELO_ASSERT_OWNER_THREAD();
        if (!isRow(row))
            return;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {});
    }

protected:
    bool isRow(int row) const { return row >= 0 && row < records.size(); }

    QList<Record> records;
};
