#include "ui/grid/table_grid_model.h"

namespace kavro {

TableGridModel::TableGridModel(Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table)
{
    grid_.reset(table.snapshot());
    subscription_ = table_.subscribe(*this);
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.displayCount();
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows().fields().size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= grid_.displayCount()) return {};
    const DisplayRow row = grid_.display(index.row());
    if (role == kIsGroupRole) return row.isGroup;
    if (role != Qt::DisplayRole) return {};
    if (row.isGroup) {
        // Indented by level, with a mark that tells whether the group is open.
        const RowGroup& group = grid_.groups()[row.index];
        return QString(group.level * 4, ' ') + (grid_.expanded(group) ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + groupText(group);
    }
    return QString::fromStdString(grid_.snapshot().asString(static_cast<int>(row.index), index.column()));
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(rows().fields().size()))
        return {};
    return QString::fromStdString(rows().fields()[static_cast<std::size_t>(section)].name);
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

template <class Change>
void TableGridModel::regroupRows(Change change)
{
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

void TableGridModel::setGroupSummaries(std::vector<ColumnSummary> summaries)
{
    groupSummaries_ = std::move(summaries);
    std::vector<int> sums;
    for (const ColumnSummary& s : groupSummaries_)
        if (s.kind == ColumnSummary::Kind::Sum) sums.push_back(s.column);
    regroupRows([&] { grid_.setGroupSums(std::move(sums)); });
}

QString TableGridModel::groupText(const RowGroup& group) const
{
    const auto& fields = grid_.snapshot().fields();
    QString text = QString::fromStdString(fields[static_cast<std::size_t>(group.column)].name) + " : " + QString::fromStdString(group.value);
    if (groupSummaries_.empty()) return text;
    QStringList parts;
    std::size_t sum = 0;
    for (const ColumnSummary& s : groupSummaries_) {
        if (s.kind == ColumnSummary::Kind::Count)
            parts << QString::number(group.last - group.first);
        else
            parts << sumText(group.sums[sum++], grid_.snapshot().numberFormat());
    }
    return text + " (" + parts.join(", ") + ")";
}

void TableGridModel::setGrouping(std::vector<int> columns)
{
    regroupRows([&] { grid_.setGrouping(std::move(columns)); });
}

void TableGridModel::setExpanded(int displayRow, bool expand)
{
    if (displayRow < 0 || displayRow >= grid_.displayCount()) return;
    const DisplayRow row = grid_.display(displayRow);
    if (!row.isGroup) return;
    regroupRows([&] { grid_.setExpanded(row.index, expand); });
}

void TableGridModel::clearFilter(int column)
{
    regroupRows([&] { grid_.clearFilter(column); });
}

void TableGridModel::setFilterExpression(std::optional<FilterNode> expression)
{
    regroupRows([&] { grid_.setFilterExpression(std::move(expression)); });
}

void TableGridModel::clearFilters()
{
    regroupRows([&] { grid_.clearFilters(); });
}

}  // namespace kavro
