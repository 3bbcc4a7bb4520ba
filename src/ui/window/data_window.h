#pragma once
// The data window fmDataview: four tabs (relations, ledger accounts, transaction lines, overview)
// over the tables of a load, and a fifth, "Proefbalans", with the balances computed from them. It owns the core of the load (tables, Mdata, progress, loadfile) and
// is its user: it asks the confirmation and shows itself modally, maximised, with the data.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <tuple>

#include "ui/grid/data_grid.h"
#include "ui/grid/summary_footer.h"
#include "ui/grid/table_grid_model.h"
#include "core/loader/audit_loader.h"
#include "ui/window/control_memo.h"
#include "ui/window/trial_balance_tab.h"

namespace kavro {

class TfmDataview : public QDialog, public LoadUser {
    Q_OBJECT
public:
    explicit TfmDataview(const NumberFormat& format, QWidget* parent = nullptr);

    // The load: see AuditLoader::loadfile. Returns after No, or when the user has closed the window.
    void loadfile(const QString& fileName);
    AuditLoader& core() { return loader_; }

    // How the confirmation is asked and the window shown; tests replace them.
    std::function<bool(const QString& text)> askConfirmation;
    std::function<void()> runModal;

    bool confirmLoad(const std::string& text) override;
    void showData() override;

    QTabWidget* PageControl1;
    QWidget* tsDebtors;
    QWidget* tsLedgers;
    QWidget* TabSheet1;
    QWidget* tsCheck;
    DataGrid* cxGrid1;
    DataGrid* cxGrid2;
    DataGrid* cxGrid3;
    QTableView* cxGrid1DBTableView1;
    QTableView* cxGrid2DBTableView1;
    QTableView* cxGrid3DBTableView1;
    SummaryFooter* cxGrid3Footer;
    QLabel* lData;
    QLabel* Label1;
    QPlainTextEdit* Mdata;
    QPlainTextEdit* Memo1;
    // What Memo1 shows after a load: the audit checks, with a way from an example to its rows.
    ControlMemo* controlMemo;
    // The trial balance and the ledger cards, after the overview.
    TrialBalanceTab* tsTrialBalance;

protected:
    // Esc is for the popup or dialog that is open over the window: it never closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    QWidget* addTab(const char* name, const char* caption);
    // A tab with a table's grid: its page, the model over the table (a child of the window, so
    // that it outlives the grids), the grid named `gridName` and its view, `gridName` followed by
    // "DBTableView1".
    std::tuple<QWidget*, TableGridModel*, DataGrid*, QTableView*> addGridTab(const char* pageName, const char* caption,
                                                                             Table& table, DataGrid::Options options,
                                                                             const char* gridName);
    void layOutOverview();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AuditLoader loader_;
    QString fileLoading_;  // the file of the last loadfile
    TableGridModel* dsDebcred;
    TableGridModel* dsLedgers;
    TableGridModel* dsTransact;
};

}  // namespace kavro
