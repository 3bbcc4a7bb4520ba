#pragma once
// A read-only Qt model over a table. It shows its own snapshot of the rows, taken when the table
// reports that its whole data changed (once per load, when the loader switches the updates back
// on), so the grid never reads rows a running load is replacing. Text becomes a QString only for
// the cells the view asks for.

#include <QAbstractTableModel>

#include "dataview/table/table.h"

namespace kavro {

class TableGridModel : public QAbstractTableModel, public TableObserver {
    Q_OBJECT
public:
    explicit TableGridModel(Table& table, QObject* parent = nullptr);
    ~TableGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const TableSnapshot& rows() const { return rows_; }
    const Table& table() const { return table_; }

    void tableDataChanged(const Table& table) override;

signals:
    void reloaded();

private:
    Table& table_;
    TableSnapshot rows_;
};

}  // namespace kavro
