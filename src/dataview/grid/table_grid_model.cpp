#include "dataview/grid/table_grid_model.h"

namespace kavro {

TableGridModel::TableGridModel(Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table), rows_(table.snapshot())
{
    table_.addObserver(this);
}

TableGridModel::~TableGridModel()
{
    table_.removeObserver(this);
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_.rowCount();
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.fields().size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_.rowCount()) return {};
    return QString::fromStdString(rows_.asString(index.row(), index.column()));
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

void TableGridModel::tableDataChanged(const Table& table)
{
    beginResetModel();
    rows_ = table.snapshot();
    endResetModel();
    emit reloaded();
}

}  // namespace kavro
