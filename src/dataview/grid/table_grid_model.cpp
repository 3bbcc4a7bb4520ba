/*
 * Adapts a table to a Qt item model. The model keeps a GridRows over a table snapshot and answers
 * Qt's row, column, cell and header queries from it, turning into a QString only the cells asked
 * for. It stays registered as the table's observer for its whole lifetime. Each change to the
 * rows, the sort or a filter goes through one full model reset followed by the reloaded signal.
 */
#include "dataview/grid/table_grid_model.h"

namespace kavro {

TableGridModel::TableGridModel(Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table)
{
    grid_.reset(table.snapshot());
    table_.addObserver(this);
}

TableGridModel::~TableGridModel()
{
    // The table holds a raw pointer to this observer, so the pointer is removed before the model
    // goes away.
    table_.removeObserver(this);
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.visibleCount();
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.fields().size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    // Only display text is given. A row beyond the visible count reads as no value.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= grid_.visibleCount()) return {};
    // The visible row is mapped through the sort and filters to a table position before the cell
    // is read.
    return QString::fromStdString(grid_.snapshot().asString(grid_.tableRow(index.row()), index.column()));
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(table_.fields().size()))
        return {};
    return QString::fromStdString(table_.fields()[static_cast<std::size_t>(section)].name);
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

template <class Change>
void TableGridModel::regroupRows(Change change)
{
    // The reset must begin before the change, so views drop their indexes before the rows behind
    // them move; reloaded follows only once the reset has ended.
    beginResetModel();
    change();
    endResetModel();
    emit reloaded();
}

void TableGridModel::tableDataChanged(const Table& table)
{
    regroupRows([&] { grid_.reset(table.snapshot()); });
}

void TableGridModel::sortBy(int column, bool ascending)
{
    regroupRows([&] { grid_.sortBy(column, ascending); });
}

void TableGridModel::setFilter(int column, ColumnFilter filter)
{
    regroupRows([&] { grid_.setFilter(column, std::move(filter)); });
}

void TableGridModel::clearFilter(int column)
{
    regroupRows([&] { grid_.clearFilter(column); });
}

void TableGridModel::clearFilters()
{
    regroupRows([&] { grid_.clearFilters(); });
}

}  // namespace kavro
