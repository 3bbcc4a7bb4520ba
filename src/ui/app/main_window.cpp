#include "ui/app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>

#include "core/common/error_message.h"
#include "core/common/exception.h"
#include "ui/window/file_name.h"
#include "ui/window/shown_text.h"

namespace kavro {
namespace {

// Reports come for every item of a load, a million and more; the queue is pumped (and the bar
// repainted) at most this often, and on a load's first report.
constexpr qint64 kPumpIntervalMs = 30;

// The folder of the last file opened, as a URL (it carries the name's bytes, see file_name.h).
const QString kFolderKey = QStringLiteral("open/folder");

// The one local file a drag carries, or an empty name.
QString droppedFile(const QMimeData* mime)
{
    const QList<QUrl> urls = mime->urls();
    return urls.size() == 1 ? fileNameFromUrl(urls.front()) : QString();
}

}  // namespace

TfmMainView::TfmMainView(TfmDataview& dataWindow, QWidget* parent) : QWidget(parent), fmDataview_(dataWindow)
{
    setObjectName("fmMainView");
    setWindowTitle(QApplication::applicationDisplayName());
    setFixedSize(484, 152);

    Label1 = new QLabel("Bestandsnaam", this);
    Label1->setObjectName("Label1");
    Label1->move(24, 24);
    Label1->adjustSize();
    eFilename = new QLineEdit(this);
    eFilename->setObjectName("eFilename");
    eFilename->setGeometry(24, 43, 297, 21);
    Button1 = new QPushButton("Zoeken", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(337, 41, 75, 25);
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName("cxProgressBar1");
    cxProgressBar1->setGeometry(24, 80, 297, 21);
    cxProgressBar1->setTextVisible(true);
    cxProgressBar1->setValue(0);  // a bar without a value shows no text
    cxProgressBar1->setFormat("loading");
    cxProgressBar1->setVisible(false);
    bStop = new QPushButton("Stop", this);
    bStop->setObjectName("bStop");
    bStop->setGeometry(337, 80, 75, 25);
    setStopTag(0);
    bStop->setVisible(false);
    setTabOrder(Button1, eFilename);
    setTabOrder(eFilename, cxProgressBar1);
    setTabOrder(cxProgressBar1, bStop);
    Button1->setFocus();

    // Asked as a URL, which carries the file system's own bytes of the name (see file_name.h).
    chooseFile = [this](const QString&) {
        const QString all = QStringLiteral("All files (*)");
        QString selected = all;
        return fileNameFromUrl(QFileDialog::getOpenFileUrl(this, QString(), dialogStart(),
                                                           QStringLiteral("Audit files (*.xaf *.xml);;") + all, &selected));
    };
    showError = [this](const QString& message) {
        // Plain text: a message quotes the file, and tags there are no markup for the box.
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    connect(Button1, &QPushButton::clicked, this, &TfmMainView::Button1Click);
    connect(bStop, &QPushButton::clicked, this, &TfmMainView::bStopClick);
    setAcceptDrops(true);
}

QUrl TfmMainView::dialogStart() const
{
    if (!eFilename->text().isEmpty()) return urlOfFileName(eFilename->text());
    return QUrl(QSettings().value(kFolderKey).toString());
}

void TfmMainView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!loading_ && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfmMainView::dropEvent(QDropEvent* event)
{
    const QString file = droppedFile(event->mimeData());
    if (loading_ || file.isEmpty()) return;
    event->acceptProposedAction();
    openFile(file);
}

void TfmMainView::Button1Click()
{
    // Guard against a second load started from inside the first (reports pump the queue).
    if (loading_) return;
    const QString chosen = chooseFile(eFilename->text());
    if (chosen.isEmpty()) return;
    openFile(chosen);
}

void TfmMainView::openFile(const QString& chosen)
{
    if (loading_) return;
    eFilename->setText(chosen);
    QSettings().setValue(kFolderKey, urlOfFileName(chosen).adjusted(QUrl::RemoveFilename).toString());
    fmDataview_.core().OnProgress = [this](AuditLoader& sender) { HandelOnprogress(sender); };
    setStopTag(0);
    cxProgressBar1->setVisible(true);
    bStop->setVisible(true);
    loading_ = true;
    firstReport_ = true;
    Button1->setEnabled(false);
    QString failure;
    try {
        fmDataview_.loadfile(eFilename->text());
    } catch (const std::bad_alloc&) {
        failure = "Out of memory";
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");  // nothing may leave a slot
    }
    // The bar keeps the last report's values for the next load to start from.
    if (!firstReport_) showProgress(fmDataview_.core());
    loading_ = false;
    Button1->setEnabled(true);
    cxProgressBar1->setVisible(false);
    bStop->setVisible(false);
    if (closeAfterLoad_) {
        close();  // the user asked to quit during the load; the stop it caused needs no box
        return;
    }
    // A message may quote the file: its control characters are shown escaped.
    if (!failure.isNull())
        showError(QString::fromStdString(withControlCharactersEscaped(errorMessageForUser(failure.toStdString()))));
}

void TfmMainView::showProgress(const AuditLoader& sender)
{
    cxProgressBar1->setMaximum(sender.MaxNr);
    cxProgressBar1->setValue(sender.CurrentNR);
    // The bar shows the stage's name (a journal's may be any length); a '%' in it is not one of the
    // bar's placeholders.
    cxProgressBar1->setFormat(shownText(sender.StypeLoad).replace('%', "%%"));
}

void TfmMainView::HandelOnprogress(AuditLoader& sender)
{
    if (firstReport_ || sincePump_.elapsed() >= kPumpIntervalMs) {
        firstReport_ = false;
        showProgress(sender);
        QCoreApplication::processEvents();
        sincePump_.start();
    }
    if (stopTag_ == 1) throw Exception("Gestopt door gebruiker!");
}

void TfmMainView::bStopClick()
{
    setStopTag(1);
}

void TfmMainView::setStopTag(int tag)
{
    // The flag is bStop's Tag; a copy in a member spares a property lookup on every report.
    stopTag_ = tag;
    bStop->setProperty("Tag", tag);
}

void TfmMainView::closeEvent(QCloseEvent* event)
{
    if (loading_) {
        // Let the load unwind first: ask it to stop, close when it has.
        closeAfterLoad_ = true;
        bStopClick();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace kavro
