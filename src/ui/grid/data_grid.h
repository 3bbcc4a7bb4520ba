#pragma once
// The grid of a table: a read-only table view over a TableGridModel with what users expect of a
// data grid: click a header to sort (again to reverse), right-click it for the filter drop-down
// ("(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", the values used last, every value), a
// filter bar while a filter is on, Ctrl+C to copy the selected cells (Ctrl+Shift+C with the
// captions), a context menu to copy and to export the view (see grid_export.h), and optionally a row
// indicator whose corner button shows and hides columns, and rows sized by dragging. While the
// model reorders a large table in the background, a busy bar runs above the rows and the window
// goes on answering; the current row stays where it was across sorts, filters and grouping. A data
// row can be activated (double-click, Enter) and given actions of its own in the context menu.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "ui/grid/busy_cursor.h"
#include "ui/grid/grid_table_view.h"
#include "ui/grid/group_panel.h"
#include "ui/grid/table_grid_model.h"

namespace kavro {

class GridExport;
class SummaryFooter;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool rowIndicator = false;        // with the column chooser in its corner
        bool rowSizing = false;           // dragging a row's lower edge sizes all rows
    };
    DataGrid(TableGridModel& model, Options options, QWidget* parent = nullptr);

    GridTableView* view() const { return view_; }
    // A row of summaries under the rows, above the filter bar; an export writes them as its totals.
    void setFooter(SummaryFooter* footer);
    const SummaryFooter* footer() const { return footer_; }

    // Grouping: a column dropped on the panel becomes the innermost level and leaves the header
    // row; ungrouping puts it back.
    GroupPanel* groupPanel() const { return groupPanel_; }
    void groupBy(int column);
    void ungroup(int column);
    void toggleGroup(int displayRow);
    // Opens (or closes) a group row unless it is so already, as asked last.
    void setGroupOpen(int displayRow, bool open);
    TableGridModel& model() const { return model_; }

    // The filter drop-down's entries for a column, as listed.
    QStringList filterEntries(int column) const;
    // Its entries before the column's values: the fixed ones and the values used last.
    QStringList fixedFilterEntries(int column) const;
    // Picks an entry of the drop-down (as the user does with a click).
    void chooseFilterEntry(int column, const QString& entry);
    // The filter as text, as the filter bar shows it; empty without a filter.
    QString filterText() const;
    // Every filter in force (column filters and the builder's), as one expression.
    FilterNode currentFilter() const;
    // "Customize..." on the filter bar: the filter builder over all columns.
    void openFilterBuilder();
    void applyBuiltFilter(const FilterNode& filter);
    QWidget* filterBar() const { return filterBar_; }
    // Copies the selected cells as tab-separated lines to the clipboard, the captions first when asked.
    void copySelection(bool withHeaders = false) const;
    GridExport* exporter() const { return export_; }
    // The column chooser's list: every column with whether it is shown.
    void showColumnChooser();

    // Selects the rows at table positions [first, first + count) and scrolls them into view: first
    // lifting only the filters that leave them out and opening the groups that hold them, once any
    // change the grid is computing has shown.
    void selectTableRows(int first, int count);

    // The table row of the current line; nullopt on a group row, without one, or while busy.
    std::optional<std::uint32_t> currentTableRow() const;
    // A data row is activated by a double-click or Enter: rowActivated tells its table row.
    void activateCurrentRow();
    // Actions for the current data row, first in the cells' context menu.
    void addRowAction(QAction* action);
    const std::vector<QAction*>& rowActions() const { return rowActions_; }

    static constexpr int kLastUsed = 5;

signals:
    void rowActivated(std::uint32_t tableRow);

private:
    void selectShownRows(int first, int count);
    // Runs `then` once the grid shows the change it is computing (or has given it up).
    void afterChange(std::function<void()> then);
    void headerClicked(int column);
    void regroup(std::vector<int> levels);
    // Shows the choices asked: grouped columns out of the header row, the group panel, the filter
    // bar, the sort arrow.
    void showChoices();
    // The arrow on the header of the column the rows are sorted by, none when unsorted.
    void showSortArrow();
    void afterReload();
    // Remembers the current line (its table row or group) before the rows change, to find it after.
    void rememberCurrent();
    void showGroupingPanel();
    // Whether a column's filter is in force (its header shows it).
    bool filtered(int column) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void openFilterDropDown(int column, const QPoint& at);
    void openCustomFilter(int column);
    // Ticks the filter bar's check box again (without its toggle handler) and forgets the filters
    // kept while it was off, first putting them back in force when `restore`.
    void switchFiltersOn(bool restore);
    void updateFilterBar();
    void remember(int column, const QString& value);
    QStringList columnCaptions() const;

    TableGridModel& model_;
    GridTableView* view_;
    SummaryFooter* footer_ = nullptr;
    GroupPanel* groupPanel_;
    QPoint headerPressedAt_;
    int headerPressedColumn_ = -1;
    bool draggingHeader_ = false;  // a header dragged out of its row: its release is no click
    std::vector<int> columnsOutForGrouping_;  // hidden because grouped
    QProgressBar* busyBar_;
    struct Current {
        bool valid = false;
        bool group = false;
        std::string key;          // a group's
        std::uint32_t row = 0;    // a data row's table row, or a group's first
        int column = 0;
    } current_;
    QWidget* filterBar_;
    QCheckBox* filterEnabled_;
    QLabel* filterLabel_;
    std::map<int, std::deque<QString>> lastUsed_;
    std::map<int, ColumnFilter> switchedOff_;  // filters kept while the bar's check box is off
    std::optional<FilterNode> switchedOffExpression_;
    GridExport* export_;
    std::vector<QAction*> rowActions_;
};

}  // namespace kavro
