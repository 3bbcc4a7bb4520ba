#pragma once
// The "Controle" memo after a load: the audit checks, one line each with their examples below.
// From a line that names an account, a relation or a transaction, its context menu leads to the
// rows in the transactions grid: filtered on the account or relation, or the transaction's lines
// selected and scrolled into view.

#include <QObject>
#include <QPlainTextEdit>
#include <functional>
#include <vector>

#include "core/checks/check_results.h"
#include "ui/grid/data_grid.h"

namespace kavro {

class ControlMemo : public QObject {
    Q_OBJECT
public:
    struct Columns {
        int accID;
        int custSupID;
    };
    // `showTransactions` brings the transactions grid's tab to the front.
    ControlMemo(QPlainTextEdit& memo, DataGrid& transactions, Columns columns, std::function<void()> showTransactions);

    // Shows the results of a completed load (none: the memo is left as it is).
    void show(const std::vector<CheckResult>& results, const NumberFormat& format);

    // The memo line's way to its rows, as the context menu offers it: empty for a line without one.
    QString actionText(int line) const;
    void goToRows(int line);

private:
    // What a shown line leads to; the text as shown, so an edited line leads nowhere.
    struct Target {
        QString text;
        int result = -1;
        int example = -1;
    };
    const Target* targetOf(int line) const;
    void openContextMenu(const QPoint& at);

    QPlainTextEdit& memo_;
    DataGrid& transactions_;
    Columns columns_;
    std::function<void()> showTransactions_;
    std::vector<CheckResult> results_;
    std::vector<Target> lines_;
};

}  // namespace kavro
