// Times the desktop program's share of a load, offscreen: (1) a million progress reports through
// the main window's real handler; (2) from the end of the last stage of a real load to the data
// window shown with the transactions grid painted.
//
//   desktop_bench FILE

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "ui/app/main_window.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: desktop_bench FILE\n");
        return 2;
    }
    kavro::TfmDataview data(kavro::NumberFormat{","});
    kavro::TfmMainView main(data);
    main.show();

    // (1) A million reports, as the journal stage makes them.
    kavro::AuditLoader& core = data.core();
    core.StypeLoad = "Journaal Verkoopboek";
    core.MaxNr = 5;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 1000000; ++i) {
        core.CurrentNR = 1 + i / 200000;
        main.HandelOnprogress(core);
    }
    std::printf("1,000,000 progress reports: %.3f s\n", timer.nsecsElapsed() / 1e9);

    // (2) A load; the clock starts at the last report (the period check's last row).
    QElapsedTimer sinceLastReport;
    main.chooseFile = [&](const QString&) { return QString::fromLocal8Bit(argv[1]); };
    data.askConfirmation = [](const QString&) { return true; };
    main.showError = [](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); };
    double shownAfter = -1;
    data.runModal = [&] {
        data.PageControl1->setCurrentWidget(data.TabSheet1);
        data.showMaximized();
        data.cxGrid3DBTableView1->viewport()->repaint();
        QApplication::processEvents();
        shownAfter = sinceLastReport.nsecsElapsed() / 1e9;
        data.hide();
    };
    QElapsedTimer whole;
    whole.start();
    main.Button1Click();
    const auto handler = core.OnProgress;
    std::printf("(load of %d transaction rows: %.3f s in all)\n", core.vtTransact.RecordCount(), whole.nsecsElapsed() / 1e9);
    // Button1Click set the real handler; a second load measures from its last report.
    core.OnProgress = [&](kavro::AuditLoader& d) {
        sinceLastReport.start();
        main.HandelOnprogress(d);
    };
    data.loadfile(QString::fromLocal8Bit(argv[1]));
    std::printf("last stage's end to data window shown with the grid painted: %.3f s\n", shownAfter);
    QElapsedTimer list;
    list.start();
    const int entries = static_cast<int>(data.cxGrid3->filterEntries(core.vtTransactAmnt.index()).size());
    std::printf("filter drop-down entries of Amnt (%d): %.3f s\n", entries, list.nsecsElapsed() / 1e9);
    return 0;
}
