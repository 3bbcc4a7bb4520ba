// Loads a file in the real windows, answering the dialogs itself, and saves a picture of the main
// window while it loads and of every tab of the data window, and of the transactions grid grouped,
// filtered and scrolled to the amounts. For looking at what a user sees.
//
//   take_screenshots FILE OUTPUT_DIR      (run under xvfb-run, or with QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <map>

#include "ui/app/main_window.h"
#include "ui/grid/filter_builder.h"
#include "ui/grid/filter_header.h"
#include "ui/grid/grid_export.h"
#include "locale/locale_format.h"

// The row in the trial balance of the account with the most lines.
std::uint32_t busiestAccountRow(kavro::TfmDataview& data)
{
    const kavro::TableSnapshot lines = data.core().vtTransact.snapshot();
    const int accID = data.core().vtTransactAccID.index();
    std::map<std::string_view, int> counts;
    for (int r = 0; r < lines.rowCount(); ++r) ++counts[lines.text(r, accID)];
    std::string_view busiest;
    int most = -1;
    for (const auto& [id, n] : counts)
        if (n > most) most = n, busiest = id;
    const kavro::TableSnapshot& accounts = data.tsTrialBalance->accountsGrid->model().rows();
    for (int r = 0; r < accounts.rowCount(); ++r)
        if (accounts.text(r, 0) == busiest) return static_cast<std::uint32_t>(r);
    return 0;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Kavro");
    if (argc != 3) return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));

    kavro::TfmDataview data(kavro::numberFormatFromEnvironment());
    kavro::TfmMainView main(data);
    main.show();
    main.chooseFile = [&](const QString&) { return file; };
    data.askConfirmation = [&](const QString&) {
        main.grab().save(out.filePath("main-window-loading.png"));
        return true;
    };
    data.runModal = [&] {
        data.resize(1200, 700);
        data.show();
        for (int tab = 0; tab < data.PageControl1->count(); ++tab) {
            data.PageControl1->setCurrentIndex(tab);
            QApplication::processEvents();
            data.grab().save(out.filePath(QString("data-window-tab%1.png").arg(tab + 1)));
        }
        // The trial balance once computed, with its period columns, and the card of the account
        // with the most lines.
        auto* balance = data.tsTrialBalance;
        data.PageControl1->setCurrentWidget(balance);
        while (!balance->balancesReady()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
        data.grab().save(out.filePath("proefbalans.png"));
        balance->perPeriod->setChecked(true);
        QApplication::processEvents();
        data.grab().save(out.filePath("proefbalans-per-periode.png"));
        balance->perPeriod->setChecked(false);
        balance->showCard(kavro::BalanceOf::Accounts, busiestAccountRow(data));
        while (balance->cardBusy()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        balance->cardGrid->model().waitForIdle();
        QApplication::processEvents();
        data.grab().save(out.filePath("proefbalans-grootboekkaart.png"));
        // The transactions again, scrolled to the amounts and their sums in the footer.
        data.PageControl1->setCurrentWidget(data.TabSheet1);
        auto* grid = data.cxGrid3DBTableView1;
        auto& model = data.cxGrid3->model();
        model.waitForIdle();
        grid->horizontalScrollBar()->setValue(grid->horizontalHeader()->sectionPosition(data.core().vtTransactNr.index()));
        QApplication::processEvents();
        data.grab().save(out.filePath("data-window-tab3-sums.png"));
        // Grouped by period, one group open, and filtered on one account; sorted by a text column
        // while the busy bar runs.
        grid->horizontalScrollBar()->setValue(0);
        data.cxGrid3->groupBy(data.core().vtTransactPeriodNumber.index());
        model.waitForIdle();
        data.cxGrid3->toggleGroup(2);
        model.waitForIdle();
        data.cxGrid3->chooseFilterEntry(data.core().vtTransactAccID.index(), "1300");
        model.waitForIdle();
        QApplication::processEvents();
        data.grab().save(out.filePath("data-window-grouped-filtered.png"));
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        data.grab().save(out.filePath("data-window-grouped-filtered-scrolled.png"));
        grid->horizontalScrollBar()->setValue(0);
        emit grid->horizontalHeader()->sectionClicked(data.core().vtTransactjourdesc.index());
        QApplication::processEvents();
        data.grab().save(out.filePath("data-window-busy.png"));
        model.waitForIdle();
        QApplication::processEvents();
        data.grab().save(out.filePath("data-window-sorted.png"));
        // The filter builder as "Customize..." opens it on that filter.
        QStringList captions;
        for (const auto& field : data.core().vtTransact.fields()) captions << QString::fromStdString(field.name);
        kavro::FilterBuilder builder(captions, data.cxGrid3->currentFilter(), &data);
        builder.show();
        QApplication::processEvents();
        builder.grab().save(out.filePath("filter-builder.png"));
        builder.hide();
        // The filter drop-down of AccID, as the header's button opens it.
        QTimer::singleShot(200, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->grab().save(out.filePath("filter-drop-down.png"));
                popup->close();
            }
        });
        auto* header = data.cxGrid3DBTableView1->horizontalHeader();
        const int acc = data.core().vtTransactAccID.index();
        emit static_cast<kavro::FilterHeader*>(header)->dropDownClicked(
            acc, header->mapToGlobal(QPoint(header->sectionViewportPosition(acc), header->height())));
        // The context menu of a cell (copy and export), over the grid as the screen shows it.
        QTimer::singleShot(200, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->grab().save(out.filePath("grid-context-menu.png"));
                QApplication::primaryScreen()->grabWindow(0).save(out.filePath("grid-context-menu-screen.png"));
                popup->close();
            }
        });
        emit grid->customContextMenuRequested(QPoint(120, 60));
        // The grouped and filtered view exported to Excel; the progress dialog if it takes a while.
        QTimer::singleShot(1500, [&] { QApplication::primaryScreen()->grabWindow(0).save(out.filePath("export-progress.png")); });
        data.cxGrid3->exporter()->exportTo(out.filePath("transactions-view.xlsx"), kavro::GridExport::Format::Excel);
        data.hide();
    };
    main.showError = [&](const QString& message) { qWarning("error box: %s", qPrintable(message)); };
    QTimer::singleShot(100, [&] {
        main.grab().save(out.filePath("main-window-idle.png"));
        main.Button1Click();
        main.grab().save(out.filePath("main-window-after.png"));
        app.quit();
    });
    return app.exec();
}
