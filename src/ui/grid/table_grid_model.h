#pragma once
// A read-only Qt model over a table. It shows its own snapshot of the rows, taken when the table
// reports that its whole data changed (once per load, when the loader switches the updates back
// on), so the grid never reads rows a running load is replacing; through GridRows, in the sort
// order and with the filters the user chose. Text becomes a QString only for the cells the view
// asks for.

#include <QAbstractTableModel>

#include "core/rows/grid_rows.h"
#include "core/table/table.h"
#include "ui/grid/column_summary.h"

namespace kavro {

class TableGridModel : public QAbstractTableModel, public TableObserver {
    Q_OBJECT
public:
    explicit TableGridModel(Table& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const TableSnapshot& rows() const { return grid_.snapshot(); }
    const GridRows& grid() const { return grid_; }
    const Table& table() const { return table_; }

    // What a group row shows after its value, in parentheses and this order: sums of money
    // columns and the number of rows.
    void setGroupSummaries(std::vector<ColumnSummary> summaries);
    // Marks group rows for views (Qt::UserRole gives true) and their text.
    static constexpr int kIsGroupRole = Qt::UserRole + 1;
    QString groupText(const RowGroup& group) const;

    void sortBy(int column, bool ascending);
    void setGrouping(std::vector<int> columns);
    void setExpanded(int displayRow, bool expand);
    void setFilter(int column, ColumnFilter filter);
    void clearFilter(int column);
    void clearFilters();
    void setFilterExpression(std::optional<FilterNode> expression);

    void tableDataChanged(const Table& table) override;

signals:
    void reloaded();

private:
    // Sort and filter change which rows show: views and footers hear it as a reload.
    template <class Change>
    void regroupRows(Change change);

    Table& table_;
    GridRows grid_;
    std::vector<ColumnSummary> groupSummaries_;
    Table::Subscription subscription_;  // last: it ends first
};

}  // namespace kavro
