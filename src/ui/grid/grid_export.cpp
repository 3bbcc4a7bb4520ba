#include "ui/grid/grid_export.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>
#include <atomic>

#include "core/export/csv_writer.h"
#include "ui/grid/busy_cursor.h"
#include "ui/grid/data_grid.h"
#include "ui/grid/summary_footer.h"

namespace kavro {
namespace {

const QString kFolderKey = QStringLiteral("export/folder");
// A copy of this many rows or more shows the busy cursor.
constexpr int kBusyRows = 100000;

QString extensionOf(GridExport::Format format) { return format == GridExport::Format::Excel ? ".xlsx" : ".csv"; }

// The shown columns in their shown order, the grouped ones (hidden while grouped) first.
std::vector<int> exportedColumns(const DataGrid& grid)
{
    const auto& grouping = grid.model().grid().grouping();
    std::vector<int> columns(grouping.begin(), grouping.end());
    const QHeaderView* header = grid.view()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!grid.view()->isColumnHidden(logical)) columns.push_back(logical);
    }
    return columns;
}

// A data row's cell as the grid shows it, appended as UTF-8.
void appendCellText(std::string& out, const TableSnapshot& rows, int row, int field)
{
    if (rows.isNull(row, field)) return;
    if (rows.fields()[static_cast<std::size_t>(field)].kind == FieldKind::Text)
        out += rows.text(row, field);
    else
        out += rows.asString(row, field);
}

}  // namespace

GridExport::GridExport(DataGrid& grid) : QObject(&grid), grid_(grid)
{
    auto action = [&](const QString& text, const QKeySequence& keys) {
        auto* a = new QAction(text, this);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    // Ctrl+C itself is the view's key: this entry only shows it in the menu.
    copy_ = action(QStringLiteral("Copy"), QKeySequence::Copy);
    copyWithHeaders_ = action(QStringLiteral("Copy with headers"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    exportExcel_ = action(QStringLiteral("Export to Excel..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    exportCsv_ = action(QStringLiteral("Export to CSV..."), QKeySequence());
    grid.addAction(copyWithHeaders_);
    grid.addAction(exportExcel_);
    connect(copy_, &QAction::triggered, this, [this] { grid_.copySelection(); });
    connect(copyWithHeaders_, &QAction::triggered, this, [this] { grid_.copySelection(true); });
    connect(exportExcel_, &QAction::triggered, this, [this] { exportView(Format::Excel); });
    connect(exportCsv_, &QAction::triggered, this, [this] { exportView(Format::Csv); });

    QTableView* view = grid.view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        QMenu menu(view);
        if (!grid_.rowActions().empty() && grid_.currentTableRow()) {
            for (QAction* a : grid_.rowActions()) menu.addAction(a);
            menu.addSeparator();
        }
        addActions(menu);
        menu.exec(view->viewport()->mapToGlobal(at));
    });

    chooseTarget = [this](Format format, const QString& suggested) {
        const bool excel = format == Format::Excel;
        QString name = QFileDialog::getSaveFileName(&grid_, excel ? QStringLiteral("Export to Excel") : QStringLiteral("Export to CSV"),
                                                    suggested,
                                                    excel ? QStringLiteral("Excel workbook (*.xlsx)") : QStringLiteral("CSV file (*.csv)"));
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += extensionOf(format);
        return name;
    };
    showMessage = [this](const QString& message) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), message, QMessageBox::Ok, &grid_);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
}

void GridExport::addActions(QMenu& menu) const
{
    menu.addAction(copy_);
    menu.addAction(copyWithHeaders_);
    menu.addSeparator();
    menu.addAction(exportExcel_);
    menu.addAction(exportCsv_);
}

ExportView GridExport::currentView() const
{
    const TableGridModel& model = grid_.model();
    ExportView view{model.rows(), model.grid().visibleRows(), {}, {}};
    const std::vector<ExportColumn> all = allColumns(view.rows);
    for (int column : exportedColumns(grid_)) {
        view.columns.push_back(all[static_cast<std::size_t>(column)]);
        view.columns.back().caption = model.headerData(column, Qt::Horizontal).toString().toStdString();
    }
    // The footer's summaries, each under its column if that is exported.
    if (const SummaryFooter* footer = grid_.footer()) {
        for (const ColumnSummary& s : footer->items()) {
            const auto at = std::find_if(view.columns.begin(), view.columns.end(), [&](const ExportColumn& c) { return c.field == s.column; });
            if (at == view.columns.end()) continue;
            view.totals.push_back({s.kind == ColumnSummary::Kind::Sum ? ExportTotal::Kind::Sum : ExportTotal::Kind::Count, s.column,
                                   static_cast<int>(at - view.columns.begin())});
        }
    }
    return view;
}

void GridExport::exportView(Format format)
{
    if (exporting_) return;
    QSettings settings;
    const QString folder = settings.value(kFolderKey, suggestedFolder_.isEmpty() ? QDir::homePath() : suggestedFolder_).toString();
    QString name = fileNameSafe(suggestedName_);
    if (name.isEmpty()) name = QString::fromStdString(grid_.model().table().name());
    name += extensionOf(format);
    const QString path = chooseTarget(format, QDir(folder).filePath(name));
    if (path.isEmpty()) return;
    settings.setValue(kFolderKey, QFileInfo(path).absolutePath());
    exportTo(path, format);
}

void GridExport::suggest(const QString& name, const QString& folder)
{
    suggestedName_ = name;
    suggestedFolder_ = folder;
}

QString fileNameSafe(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
    const auto trimmed = [](QChar c) { return c == u' ' || c == u'.'; };
    qsizetype begin = 0, end = safe.size();
    while (begin < end && trimmed(safe[begin])) ++begin;
    while (end > begin && trimmed(safe[end - 1])) --end;
    return safe.mid(begin, end - begin);
}

namespace {

// The message of a failed export: the writer's own (it names the file), or the reason with the file.
QString exportFailureText(const std::exception_ptr& failure, const QString& path)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ExportError& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("Cannot write \"%1\": %2").arg(path, failureMessage(std::current_exception()));
    }
}

}  // namespace

bool GridExport::exportTo(const QString& path, Format format)
{
    if (exporting_) return false;
    exporting_ = true;
    // Shared by the job and this wait, which may end first (the application quitting ends every
    // event loop): neither holds the other's stack.
    struct Run {
        ExportView view;
        std::string target;
        std::optional<std::size_t> cancelAt;
        std::atomic<std::size_t> written{0};
        std::atomic<bool> cancel{false};
        // Set by the job: read once it has come back, or has been waited for.
        ExportResult result = ExportResult::Cancelled;
        QString failure;  // the message of a failure
        bool finished = false;  // the job's answer has come back
        QEventLoop* waiting = nullptr;
    };
    auto run = std::make_shared<Run>();
    run->view = currentView();
    run->target = QFile::encodeName(path).toStdString();
    run->cancelAt = cancelAtRows;
    // The dialog shows itself once the export has run half a second; the window keeps answering.
    QProgressDialog dialog(QStringLiteral("Exporting %1 rows to %2...").arg(run->view.rowCount()).arg(QFileInfo(path).fileName()),
                           QStringLiteral("Cancel"), 0, 1000, &grid_);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    connect(&dialog, &QProgressDialog::canceled, [run] { run->cancel = true; });
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&dialog, run] {
        const std::size_t total = std::max<std::size_t>(run->view.rowCount(), 1);
        // The rows are nine tenths of the work; closing the file (compressing it, for Excel) the rest.
        dialog.setValue(static_cast<int>(900 * std::min<std::size_t>(run->written, total) / total));
    });
    tick.start(50);
    dialog.setValue(0);
    exportJob_.run<bool>(
        [run, format, path] {
            const ExportProgress progress = [&run](std::size_t done, std::size_t) {
                run->written = done;
                return !run->cancel && !(run->cancelAt && done >= *run->cancelAt);
            };
            try {
                run->result = format == Format::Excel ? writeXlsx(run->view, run->target, XlsxOptions{}, progress)
                                                      : writeCsv(run->view, run->target, run->view.rows.numberFormat(), progress);
            } catch (...) {
                run->failure = exportFailureText(std::current_exception(), path);
            }
            return true;
        },
        [run](JobOutcome<bool>) {
            run->finished = true;
            if (run->waiting) run->waiting->quit();
        });
    QEventLoop loop;
    run->waiting = &loop;
    if (!run->finished) loop.exec();
    if (!run->finished) {
        // The wait was cut short (the application quitting ends every event loop): the export
        // stops at its next report, and is waited for.
        run->cancel = true;
        exportJob_.waitForDone();
    }
    run->waiting = nullptr;
    tick.stop();
    dialog.close();
    exporting_ = false;
    if (!run->failure.isEmpty()) {
        showMessage(run->failure);
        return false;
    }
    return run->result == ExportResult::Written;
}

void copyCells(const DataGrid& grid, bool withHeaders, const std::function<void(const QString&)>& showMessage)
{
    const QItemSelectionModel* selection = grid.view()->selectionModel();
    const QItemSelection ranges = selection->selection();
    if (ranges.isEmpty()) return;
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QItemSelectionRange& r : ranges) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
        left = std::min(left, r.left());
        right = std::max(right, r.right());
    }
    if (bottom - top + 1 > kMaxCopyRows) {
        showMessage(QStringLiteral("The selection holds %1 rows, too many to copy. Use \"Export to Excel...\" or \"Export to CSV...\" "
                                   "in the grid's context menu to take them elsewhere.")
                        .arg(bottom - top + 1));
        return;
    }
    const BusyCursor busy(bottom - top + 1 >= kBusyRows);
    // Columns in the order the user sees them; unselected cells in the block stay empty. Whole
    // rows of every shown column are copied with the columns of an export, the grouped ones first,
    // so that every data row says which group it is in.
    const TableGridModel& model = grid.model();
    // One range (a block, or everything) needs no test per cell.
    const bool whole = ranges.size() == 1;
    std::vector<int> columns = exportedColumns(grid);
    const auto grouped = static_cast<long>(model.grid().grouping().size());
    const auto outside = [left, right](int column) { return column < left || column > right; };
    if (!whole || std::any_of(columns.begin() + grouped, columns.end(), outside)) {
        columns.erase(columns.begin(), columns.begin() + grouped);
        columns.erase(std::remove_if(columns.begin(), columns.end(), outside), columns.end());
    }
    const TableSnapshot& rows = model.rows();
    std::string text;
    if (withHeaders) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c) text += '\t';
            text += model.headerData(columns[c], Qt::Horizontal).toString().toStdString();
        }
        text += '\n';
    }
    for (int row = top; row <= bottom; ++row) {
        const DisplayRow line = model.grid().display(row);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c) text += '\t';
            const QModelIndex index = model.index(row, columns[c]);
            if (!whole && !selection->isSelected(index)) continue;
            if (!line.isGroup)
                appendCellText(text, rows, static_cast<int>(line.index), columns[c]);
            else if (c == 0)  // a group row: its caption once, as the view shows it
                text += model.index(row, 0).data().toString().toStdString();
        }
        text += '\n';
    }
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace kavro
