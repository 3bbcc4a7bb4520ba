#include "ui/app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <exception>
#include <optional>
#include <utility>

#include "core/common/error_message.h"
#include "core/common/exception.h"
#include "ui/window/file_name.h"
#include "ui/window/shown_text.h"

namespace kavro {
namespace {

// Reports come for every item of a load, a million and more; the queue is pumped (and the bar
// repainted) at most this often, and on a load's first report.
constexpr qint64 kPumpIntervalMs = 30;
// While the file is opened the bar sweeps this far every 40 ms: the parse tells no position.
constexpr int kSweepStep = 2;

// The stages ask each long list for its number of items before they walk it; on a big file an
// answer walks the whole list the first time (a journal's: a tenth of a second and more). Asked
// here, on the opener's thread, the document keeps the answers for the stages.
void indexLongLists(const IXMLAuditfile& root)
{
    const auto company = root.company();
    company.generalLedger().ledgerAccount().count();
    company.customersSuppliers().count();
    company.openingBalance().obLine().count();
    const auto journals = company.transactions().journal();
    for (int i = 0, n = journals.count(); i < n; ++i) journals.item(i).transaction().count();
}

// A document that is dropped (freed, its heap given back to the system) wherever it is let go
// without being taken: a parse given up by a Stop, or a release superseded before it ran, ends on
// the opener's thread.
class DroppedUnlessTaken {
public:
    explicit DroppedUnlessTaken(IXMLAuditfile document) : document_(std::move(document)) {}
    DroppedUnlessTaken(DroppedUnlessTaken&& other) noexcept : document_(std::exchange(other.document_, std::nullopt)) {}
    DroppedUnlessTaken& operator=(DroppedUnlessTaken&&) = delete;
    ~DroppedUnlessTaken()
    {
        if (document_) dropDocument(std::move(*document_));
    }
    IXMLAuditfile take()
    {
        IXMLAuditfile document = std::move(*document_);
        document_.reset();
        return document;
    }

private:
    std::optional<IXMLAuditfile> document_;
};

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
    fmDataview_.core().OnProgress = [this](AuditLoader& sender) {
        if (firstReport_) releaseShownRows();  // the first report comes after the tables are emptied
        HandelOnprogress(sender);
    };
    fmDataview_.core().openDocument = [this](const std::string& fileName) { return openOffTheUiThread(fileName); };
    fmDataview_.core().releaseDocument = [this](IXMLAuditfile&& document) { releaseOffTheUiThread(std::move(document)); };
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
    if (waitingForOpen_) waitingForOpen_->quit();
}

IXMLAuditfile TfmMainView::openOffTheUiThread(const std::string& fileName)
{
    // What comes back, kept beyond this call: a Stop leaves it before the opener is done.
    auto opened = std::make_shared<std::optional<JobOutcome<DroppedUnlessTaken>>>();
    opener_.run<DroppedUnlessTaken>(
        [fileName] {
            IXMLAuditfile document = OpenAuditfileDocument(fileName);
            try {
                indexLongLists(document);
            } catch (...) {
                // A fault met here is met again by the stage that reads the list, which reports it.
            }
            return DroppedUnlessTaken(std::move(document));
        },
        [this, opened](JobOutcome<DroppedUnlessTaken> outcome) {
            // A parse given up by a Stop says so when it ends, maybe while the next one is waited for.
            if (outcome.end == JobEnd::Superseded) return;
            opened->emplace(std::move(outcome));
            if (waitingForOpen_) waitingForOpen_->quit();
        });

    // Until the document is there, the bar says "loading" and sweeps; the window answers.
    cxProgressBar1->setMaximum(100);
    cxProgressBar1->setValue(0);
    cxProgressBar1->setFormat("loading");
    QTimer sweep;
    connect(&sweep, &QTimer::timeout, this,
            [this] { cxProgressBar1->setValue((cxProgressBar1->value() + kSweepStep) % (cxProgressBar1->maximum() + 1)); });
    sweep.start(40);
    QEventLoop loop;
    waitingForOpen_ = &loop;
    // Left when the opener is done (its answer comes through this loop) or Stop is pressed.
    while (!opened->has_value() && stopTag_ == 0) {
        // The application quitting ends every event loop, and a loop started after it at once:
        // taken as a Stop.
        if (loop.exec() < 0) setStopTag(1);
    }
    waitingForOpen_ = nullptr;

    if (stopTag_ == 1) {
        // The parse may go on; what it makes is dropped on its thread. The load ends now.
        opener_.supersede();
        if (opened->has_value() && (*opened)->result) releaseOffTheUiThread((*opened)->result->take());
        throw Exception("Gestopt door gebruiker!");
    }
    JobOutcome<DroppedUnlessTaken>& outcome = **opened;
    if (outcome.end == JobEnd::Failed) std::rethrow_exception(outcome.failure);
    return outcome.result->take();
}

void TfmMainView::releaseOffTheUiThread(IXMLAuditfile&& document)
{
    // Freeing a big file's tree takes a fraction of a second: done on the opener's thread. No
    // opening is waited for at these times, so this job supersedes none that matters.
    opener_.run<bool>([held = std::make_shared<DroppedUnlessTaken>(std::move(document))]() mutable {
        held.reset();
        return true;
    }, [](JobOutcome<bool>) {});
}

void TfmMainView::releaseShownRows()
{
    // Their snapshots would keep the previous load's rows until this load ends, on top of its own.
    for (DataGrid* grid : {fmDataview_.cxGrid1, fmDataview_.cxGrid2, fmDataview_.cxGrid3})
        grid->model().tableDataChanged(grid->model().table());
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
