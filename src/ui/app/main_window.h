#pragma once
// The main window fmMainView: a file name, "Zoeken" to choose a file and load it, a progress bar
// with the stage's name and a Stop button while the load runs. Failures of a load are shown in
// the error box; the window stays usable. A file can also be given on the command line or dropped
// on the window; the file dialog opens in the folder of the last file opened, also after a restart.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "ui/jobs/latest_job.h"
#include "ui/window/data_window.h"

namespace kavro {

class TfmMainView : public QWidget {
    Q_OBJECT
public:
    explicit TfmMainView(TfmDataview& dataWindow, QWidget* parent = nullptr);

    // Loads this file as if it had been chosen in the dialog (a file given on the command line or
    // dropped on the window); nothing while a load runs.
    void openFile(const QString& fileName);
    // Where the file dialog starts: the file in eFilename, else the folder of the last file opened.
    QUrl dialogStart() const;

    // The file dialog and the error box; tests replace them.
    std::function<QString(const QString& initialFile)> chooseFile;
    std::function<void(const QString& message)> showError;

    QLabel* Label1;
    QLineEdit* eFilename;
    QPushButton* Button1;
    QProgressBar* cxProgressBar1;
    QPushButton* bStop;

    // The progress subscriber: shows the stage and its position, lets the window handle what is
    // waiting (at most every 30 ms), and throws "Gestopt door gebruiker!" once Stop was pressed.
    void HandelOnprogress(AuditLoader& sender);

public slots:
    void Button1Click();
    void bStopClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showProgress(const AuditLoader& sender);
    void setStopTag(int tag);
    // Opens the file on the opener's thread while this window goes on painting, its bar saying
    // "loading" and moving; throws "Gestopt door gebruiker!" as soon as Stop is pressed.
    IXMLAuditfile openOffTheUiThread(const std::string& fileName);
    void releaseOffTheUiThread(IXMLAuditfile&& document);
    // The grids let go of the previous load's rows once this load has emptied the tables.
    void releaseShownRows();

    TfmDataview& fmDataview_;
    bool loading_ = false;
    bool closeAfterLoad_ = false;
    bool firstReport_ = true;
    int stopTag_ = 0;
    QElapsedTimer sincePump_;
    QEventLoop* waitingForOpen_ = nullptr;  // while the window waits for the opener
    // One thread: a parse given up by a Stop ends before the next one starts, so that two
    // trees of a big file are never held at once. Waits for a parse still running when it goes.
    LatestJob opener_{this};
};

}  // namespace kavro
