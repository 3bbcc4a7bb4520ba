#pragma once
// A read-only Qt model over a table. It shows its own snapshot of the rows, taken when the table
// reports that its whole data changed (once per load, when the loader switches the updates back
// on), so the grid never reads rows a running load is replacing; through GridRows, in the sort
// order and with the filters the user chose. Text becomes a QString only for the cells the view
// asks for.
//
// A change of sort, filters or grouping on a large table is computed off the window's thread: a
// copy of the shown rows is brought to the choices asked, on the immutable snapshot, and takes the
// shown rows' place when done. A newer change supersedes one still running, whose result is then
// never shown. Small tables change at once. A change that fails (on either path) is caught where it
// was computed: the rows stay as shown, the choices asked go back to theirs, and `failed` says why;
// no exception leaves the model's work for an event handler or a worker.

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "core/rows/grid_rows.h"
#include "core/table/table.h"
#include "ui/grid/column_summary.h"
#include "ui/jobs/latest_job.h"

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

    const TableSnapshot& rows() const { return grid().snapshot(); }
    // The rows as shown.
    const GridRows& grid() const { return *shown_; }
    // The choices asked last; shown once the model is no longer busy.
    const GridChoices& requested() const { return requested_; }
    const Table& table() const { return table_; }

    // Header captions in place of the field names (an empty list: the names).
    void setCaptions(std::vector<QString> captions);
    // Money columns shown to the cent ("0.00", the exact value rounded, halves away from zero) and
    // right-aligned, in place of the general notation.
    void setCentsColumns(std::vector<int> columns);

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
    // All choices at once, as one change.
    void setChoices(GridChoices choices);

    void tableDataChanged(const Table& table) override;

    // The distinct texts of a column over all rows, as the filter drop-down lists them (without the
    // empty text); computed once per rows. The second form computes them in the background and
    // calls `ready` on the window's thread (at once when known), unless `context` is gone by then.
    QStringList distinctValues(int column);
    void distinctValues(int column, QObject* context, std::function<void(const QStringList&)> ready);

    // Whether a change is being computed in the background.
    bool busy() const { return busy_; }
    // Handles events until no change is being computed (for tests and tools).
    void waitForIdle();
    // Tables of this many rows or more change in the background.
    void setBackgroundRows(int rows) { backgroundRows_ = rows; }
    static constexpr int kBackgroundRows = 100000;
    // Whether the last reload brought new rows (a load) rather than new choices.
    bool reloadedNewRows() const { return reloadedNewRows_; }
    // Runs at the start of every computation of new rows, on the thread that computes them; a
    // test makes it throw to see a failure handled.
    std::function<void(const GridChoices& asked)> beforeCompute;

signals:
    void reloaded();
    void busyChanged(bool busy);
    // A change asked could not be computed; the rows and requested() are as before it.
    void failed(const QString& message);

private:
    // Brings the shown rows to the choices asked (and the new rows, if any), at once or in the
    // background.
    template <class Edit>
    void request(Edit edit);
    void schedule();
    void show(std::shared_ptr<const GridRows> rows, bool newRows);
    void fail(const QString& message);
    void setBusy(bool busy);

    Table& table_;
    std::shared_ptr<const GridRows> shown_;
    GridChoices requested_;
    std::optional<TableSnapshot> newRows_;  // taken from the table, not shown yet
    std::vector<ColumnSummary> groupSummaries_;
    std::vector<QString> captions_;
    std::vector<bool> cents_;  // per column
    int backgroundRows_ = kBackgroundRows;
    bool busy_ = false;
    bool reloadedNewRows_ = false;
    std::map<int, QStringList> distinct_;       // per column, for the rows shown
    int rowsVersion_ = 0;                       // counts the new rows shown
    LatestJob rowsJob_{this};                   // the newest change asked, in the background
    LatestJob listJob_{this};                   // the list of the drop-down opened last
    Table::Subscription subscription_;          // last: it ends first
};

}  // namespace kavro
