#pragma once
// What the user takes out of a grid: its current view exported to Excel or CSV, and the selected
// cells copied with the column captions. The view is the rows the filters let through in the
// present order (group order when grouped), the shown columns in their shown order (grouped columns
// first, in level order) with their captions, and the footer's summaries as a totals row in Excel.
// The export writes from the grid's immutable snapshot off the window's thread; one that runs over
// half a second shows a progress dialog with Cancel.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/export/export_view.h"
#include "core/export/xlsx_writer.h"
#include "ui/jobs/latest_job.h"

class QAction;
class QMenu;

namespace kavro {

class DataGrid;

class GridExport : public QObject {
    Q_OBJECT
public:
    enum class Format { Excel, Csv };

    // Adds the actions and their shortcuts (Ctrl+E, Ctrl+Shift+C) to the grid and a context menu
    // to its cells.
    explicit GridExport(DataGrid& grid);

    // The grid's current view as an export writes it.
    ExportView currentView() const;
    // Copy, Copy with headers, Export to Excel..., Export to CSV...
    void addActions(QMenu& menu) const;

    // What the file dialog suggests: `name` with the format's extension (characters a file name
    // cannot hold replaced) in the folder of the last export, or else in `folder`. Until this is
    // set: the table's name in the folder of the last export or the home folder.
    void suggest(const QString& name, const QString& folder);
    // Asks for the file, then exports.
    void exportView(Format format);
    // Exports to this file; false when it failed (the message shown) or was cancelled.
    bool exportTo(const QString& path, Format format);

    // The file dialog and the message box; tests replace them. An empty name cancels.
    std::function<QString(Format format, const QString& suggested)> chooseTarget;
    std::function<void(const QString& message)> showMessage;
    // Cancels an export at its first report of this many rows written, as Cancel would (for tests).
    std::optional<std::size_t> cancelAtRows;

private:
    DataGrid& grid_;
    QAction* copy_;
    QAction* copyWithHeaders_;
    QAction* exportExcel_;
    QAction* exportCsv_;
    bool exporting_ = false;
    QString suggestedName_;
    QString suggestedFolder_;
    LatestJob exportJob_{this};  // one export at a time (exporting_): none is ever superseded
};

// `name` with every character that a file name cannot hold on the common file systems (path
// separators, the reserved `:*?"<>|`, control characters) replaced by "_", and without blanks and
// dots at its ends.
QString fileNameSafe(const QString& name);

// Copies the selected cells as tab-separated lines, the captions first when asked. A selection of
// more rows than kMaxCopyRows is refused with a message that points to the export.
void copyCells(const DataGrid& grid, bool withHeaders, const std::function<void(const QString&)>& showMessage);
constexpr int kMaxCopyRows = 100000;  // copied in well under 0.2 s: the window never stalls

}  // namespace kavro
