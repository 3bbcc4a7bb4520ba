/*
 * Implements the grid model: the constructor builds the first GridRows from the table's snapshot,
 * and each user choice edits requested_ through request(), after which schedule() computes a new
 * GridRows, at once or on rowsJob_. show() then swaps it into shown_ inside a model reset, while
 * fail() puts requested_ back to the shown choices. tableDataChanged only stores the table's new
 * snapshot in newRows_; the next computation starts from it rather than from a copy of shown_.
 * Distinct column texts are cached per column in distinct_, which is cleared only when new rows
 * are shown; rowsVersion_ lets a listing that is still running notice that its rows were replaced.
 * Cell text is formatted in data() only when the view asks for it.
 */
#include "ui/grid/table_grid_model.h"

#include <QCoreApplication>

namespace kavro {

TableGridModel::TableGridModel(Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table)
{
    // shown_ is set before subscribing, because schedule() and fail() read it as soon as a
    // notification arrives.
    auto rows = std::make_shared<GridRows>();
    rows->reset(table.snapshot());
    shown_ = std::move(rows);
    subscription_ = table_.subscribe(*this);
}

TableGridModel::~TableGridModel() = default;

namespace {

// Empty texts are dropped, so {"", "A", "B"} lists as ["A", "B"]; the background form calls this
// on the worker's thread.
QStringList listedValues(const GridRows& rows, int column)
{
    QStringList values;
    for (const std::string& v : rows.distinctValues(column))
        if (!v.empty()) values << QString::fromStdString(v);
    return values;
}

}  // namespace

QStringList TableGridModel::distinctValues(int column)
{
    const auto known = distinct_.find(column);
    if (known != distinct_.end()) return known->second;
    return distinct_[column] = listedValues(grid(), column);
}

void TableGridModel::distinctValues(int column, QObject* context, std::function<void(const QStringList&)> ready)
{
    if (const auto known = distinct_.find(column); known != distinct_.end()) {
        ready(known->second);
        return;
    }
    // The lambda captures the shared_ptr to the shown rows by value, so the worker keeps those
    // rows alive even if show() replaces shown_ meanwhile; a newer listing supersedes this one.
    listJob_.run<QStringList>([rows = shown_, column] { return listedValues(*rows, column); },
                              [this, version = rowsVersion_, column, context = QPointer<QObject>(context),
                               ready = std::move(ready)](JobOutcome<QStringList> outcome) {
                                  if (!context || outcome.end == JobEnd::Superseded) return;
                                  // Only new rows bump rowsVersion_; a change of sort or filters
                                  // neither bumps it nor clears distinct_, so that list still
                                  // stands.
                                  if (version != rowsVersion_) {  // new rows came meanwhile: list theirs
                                      distinctValues(column, context, ready);
                                      return;
                                  }
                                  // Out of memory: the drop-down keeps its fixed entries, asked again next time.
                                  if (outcome.end == JobEnd::Finished) distinct_[column] = *outcome.result;
                                  // On failure the result is empty, so ready gets an empty list.
                                  ready(outcome.result.value_or(QStringList()));
                              });
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    // Counts display rows, which include group rows, so the count can differ from the snapshot's
    // row count.
    return parent.isValid() ? 0 : grid().displayCount();
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows().fields().size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    const GridRows& grid = this->grid();
    if (!index.isValid() || index.row() >= grid.displayCount()) return {};
    const DisplayRow row = grid.display(index.row());
    if (role == kIsGroupRole) return row.isGroup;
    // cents_ was sized by columnCount() when setCentsColumns ran, so a column beyond it counts as
    // not a money column.
    const bool cents = static_cast<std::size_t>(index.column()) < cents_.size() && cents_[static_cast<std::size_t>(index.column())];
    if (role == Qt::TextAlignmentRole && cents && !row.isGroup) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && !(row.isGroup && role == Qt::ToolTipRole)) return {};
    if (row.isGroup) {
        // The view draws a group row's caption once, over all its cells (the tooltip serves all).
        if (role == Qt::DisplayRole && index.column() != 0) return {};
        // Indented by level, with a mark that tells whether the group is open.
        const RowGroup& group = grid.groups()[row.index];
        // For example, an open group at level 2 shows 8 spaces, "▾ " and then groupText().
        return QString(group.level * 4, ' ') + (grid.expanded(group) ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + groupText(group);
    }
    const TableSnapshot& rows = grid.snapshot();
    // For a data row, row.index is its row in the snapshot, in stored order.
    const int r = static_cast<int>(row.index);
    // Only Float fields of a money column get the cent format; other kinds fall through to
    // asString, and a null shows empty.
    if (cents && rows.fields()[static_cast<std::size_t>(index.column())].kind == FieldKind::Float) {
        if (rows.isNull(r, index.column())) return QString();
        try {
            return QString::fromStdString(formatSumToCents(toCurrency(rows.floating(r, index.column())), rows.numberFormat()));
        } catch (const std::exception&) {
            return QStringLiteral("#");  // beyond what a sum holds, as the footer shows it
        }
    }
    return QString::fromStdString(rows.asString(r, index.column()));
}

void TableGridModel::setCaptions(std::vector<QString> captions)
{
    captions_ = std::move(captions);
    // std::max keeps the range at 0..0 when there are no columns.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

void TableGridModel::setCentsColumns(std::vector<int> columns)
{
    // Resets every column to false; indices outside the columns are ignored, so with 5 columns {1,
    // 7, -1} marks only column 1.
    cents_.assign(static_cast<std::size_t>(columnCount()), false);
    for (int c : columns)
        if (c >= 0 && c < columnCount()) cents_[static_cast<std::size_t>(c)] = true;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(rows().fields().size()))
        return {};
    // Columns beyond the captions given show their field names.
    if (static_cast<std::size_t>(section) < captions_.size()) return captions_[static_cast<std::size_t>(section)];
    return QString::fromStdString(rows().fields()[static_cast<std::size_t>(section)].name);
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const
{
    // No editable flag: cells can be selected but not edited.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

template <class Edit>
void TableGridModel::request(Edit edit)
{
    // The edit goes into requested_ at once, so requests asked while a computation runs add up,
    // and the next computation carries them all.
    edit(requested_);
    schedule();
}

void TableGridModel::schedule()
{
    rowsJob_.supersede();  // a change still on its way is never shown: this one includes it
    // The lambda captures copies of the choices, the new snapshot and the hook, so the worker
    // never touches model members; base is left empty when new rows are computed from scratch.
    auto compute = [base = newRows_ ? nullptr : shown_, choices = requested_, rows = newRows_, hook = beforeCompute] {
        if (hook) hook(choices);
        // New rows start afresh; else a copy of the shown rows is brought to the choices.
        auto next = rows ? std::make_shared<GridRows>() : std::make_shared<GridRows>(*base);
        if (rows)
            next->reset(*rows, choices);
        else
            next->choose(choices);
        return std::shared_ptr<const GridRows>(std::move(next));
    };
    // Recorded now because show() needs it, and newRows_ is only reset there.
    const bool newRows = newRows_.has_value();
    const int count = newRows ? newRows_->rowCount() : shown_->snapshot().rowCount();
    // With the default of 100000, a table of 99999 rows is recomputed on the window's thread and
    // one of 100000 in the background.
    if (count < backgroundRows_) {
        std::shared_ptr<const GridRows> next;
        try {
            next = compute();
        } catch (...) {
            fail(failureMessage(std::current_exception()));
            return;
        }
        show(std::move(next), newRows);
        return;
    }
    // Cleared by show() or fail(); a superseded job leaves busy set for the newer change to clear.
    setBusy(true);
    rowsJob_.run<std::shared_ptr<const GridRows>>(compute, [this, newRows](JobOutcome<std::shared_ptr<const GridRows>> outcome) {
        switch (outcome.end) {
        case JobEnd::Finished:
            show(std::move(*outcome.result), newRows);
            break;
        case JobEnd::Failed:
            fail(failureMessage(outcome.failure));
            break;
        case JobEnd::Superseded:
            break;  // the newer change shows its rows
        }
    });
}

void TableGridModel::fail(const QString& message)
{
    // Back to the choices shown; new rows not shown yet are tried again with the next change.
    requested_ = shown_->choices();
    setBusy(false);
    emit failed(message);
}

void TableGridModel::show(std::shared_ptr<const GridRows> rows, bool newRows)
{
    // The latest change includes every one asked before it, the new rows too.
    beginResetModel();
    shown_ = std::move(rows);
    newRows_.reset();
    if (newRows) {
        // The bump makes a listing still running start over; the cached lists belonged to the old
        // rows.
        ++rowsVersion_;
        distinct_.clear();
    }
    endResetModel();
    // Set after endResetModel() but before reloaded(), so slots on reloaded see it, while slots on
    // modelReset still see the previous value.
    reloadedNewRows_ = newRows;
    setBusy(false);
    emit reloaded();
}

void TableGridModel::setBusy(bool busy)
{
    // Emits only when the state actually changes.
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged(busy);
}

void TableGridModel::waitForIdle()
{
    while (busy_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void TableGridModel::tableDataChanged(const Table& table)
{
    // Replaces any snapshot not yet shown, so only the latest one is computed.
    newRows_ = table.snapshot();
    schedule();
}

void TableGridModel::sortBy(int column, bool ascending)
{
    // Appended after earlier sorts, which stay in force.
    request([&](GridChoices& c) { c.sorts.emplace_back(column, ascending); });
}

void TableGridModel::setFilter(int column, ColumnFilter filter)
{
    // One filter per column: this replaces that column's earlier filter.
    request([&](GridChoices& c) { c.filters[column] = std::move(filter); });
}

void TableGridModel::setGroupSummaries(std::vector<ColumnSummary> summaries)
{
    groupSummaries_ = std::move(summaries);
    std::vector<int> sums;
    for (const ColumnSummary& s : groupSummaries_)
        if (s.kind == ColumnSummary::Kind::Sum) sums.push_back(s.column);
    request([&](GridChoices& c) { c.groupSums = std::move(sums); });
}

QString TableGridModel::groupText(const RowGroup& group) const
{
    const auto& fields = grid().snapshot().fields();
    QString text = QString::fromStdString(fields[static_cast<std::size_t>(group.column)].name) + " : " + QString::fromStdString(group.value);
    if (groupSummaries_.empty()) return text;
    QStringList parts;
    std::size_t sum = 0;
    for (const ColumnSummary& s : groupSummaries_) {
        // For example, summaries {Sum, Sum, Count} read sums[0], sums[1], and the count as last
        // minus first.
        if (s.kind == ColumnSummary::Kind::Count)
            parts << QString::number(group.last - group.first);
        else
            parts << sumText(group.sums[sum++], grid().snapshot().numberFormat());
    }
    return text + " (" + parts.join(", ") + ")";
}

void TableGridModel::setGrouping(std::vector<int> columns)
{
    request([&](GridChoices& c) { c.grouping = std::move(columns); });
}

void TableGridModel::setExpanded(int displayRow, bool expand)
{
    const GridRows& grid = this->grid();
    if (displayRow < 0 || displayRow >= grid.displayCount()) return;
    const DisplayRow row = grid.display(displayRow);
    if (!row.isGroup) return;
    // Expansion is kept by group key rather than display position, so it still holds when the rows
    // are recomputed.
    const std::string& key = grid.groups()[row.index].key;
    request([&](GridChoices& c) {
        if (expand)
            c.expanded.insert(key);
        else
            c.expanded.erase(key);
    });
}

void TableGridModel::clearFilter(int column)
{
    request([&](GridChoices& c) { c.filters.erase(column); });
}

void TableGridModel::setFilterExpression(std::optional<FilterNode> expression)
{
    request([&](GridChoices& c) { c.expression = std::move(expression); });
}

void TableGridModel::setChoices(GridChoices choices)
{
    // Every choice is replaced in one request, so there is only one computation.
    request([&](GridChoices& c) { c = std::move(choices); });
}

void TableGridModel::clearFilters()
{
    // Sorts and grouping stay.
    request([&](GridChoices& c) {
        c.filters.clear();
        c.expression.reset();
    });
}

}  // namespace kavro
