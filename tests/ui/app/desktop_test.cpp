// The desktop program driven as a user would, offscreen: the file dialog, the confirmation, the
// modal data window and the error box are replaced by test doubles so nothing waits for a person.

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <gtest/gtest.h>

#include "core/loader/answer_yes.h"

#include "support/temp_file.h"
#include "ui/app/main_window.h"
#include "ui/grid/grid_export.h"
#include "ui/window/file_name.h"
#include "ui/window/shown_text.h"

namespace kavro {
namespace {

// Every load below that is meant to succeed uses this example from the source tree, and several
// tests count on what it holds: 49 transaction rows, the company line "Auditfile van Café Van der
// Linden & Zn." and the year 2025.
const std::string kExample = KAVRO_SOURCE_DIR "/examples/cafe-van-der-linden-2025.xaf";

// Builds both windows with test doubles in place of everything that would wait for a person, and
// records what they would have shown. `data` is declared before `main` because `main` is built
// from it, and members are constructed in declaration order.
struct Desktop {
    TfmDataview data{NumberFormat{","}};
    TfmMainView main{data};
    // The file dialog double returns this name. An empty name acts as a cancelled dialog.
    QString chosen;
    std::vector<QString> errors;
    std::vector<QString> confirmations;
    // Gives the reply to each confirmation. The question is asked while the load is still under
    // way, so tests replace this to act in the middle of a load, for example by clicking Stop or
    // closing the window.
    std::function<bool()> answer = [] { return true; };
    // Runs in place of the data window's modal loop, so a test can work on the data window at the
    // point where it would be on screen.
    std::function<void()> whileShown = [] {};
    // Counts how often the data window would have been shown modally. `tabWhenShown` stays -1
    // until the first time.
    int shown = 0;
    int tabWhenShown = -1;

    Desktop()
    {
        // The argument, the dialog's starting place, is ignored. Tests that check it read
        // `dialogStart()` directly.
        main.chooseFile = [this](const QString&) { return chosen; };
        main.showError = [this](const QString& m) { errors.push_back(m); };
        // Records the text before asking `answer`, so confirmations are counted even when a test
        // swaps the reply.
        data.askConfirmation = [this](const QString& text) {
            confirmations.push_back(text);
            return answer();
        };
        // Returns at once, so a load ends without a modal loop. The tab is read before
        // `whileShown` can change it.
        data.runModal = [this] {
            ++shown;
            tabWhenShown = data.PageControl1->currentIndex();
            whileShown();
        };
        // In Qt a child reports `isVisible()` only when its window is shown, so the visibility
        // checks on the bar and the buttons need this.
        main.show();
    }
    // Goes the way a user would: set the dialog's answer, then the Zoeken handler. It returns only
    // after the load has ended, while timers started by a test still fire during it.
    void load(const std::string& file)
    {
        chosen = QString::fromStdString(file);
        main.Button1Click();
    }
};

TEST(MainWindow, StartsIdleWithItsControlsInPlace)
{
    Desktop d;
    EXPECT_EQ(d.main.objectName(), "fmMainView");
    EXPECT_EQ(d.main.size(), QSize(484, 152));
    EXPECT_EQ(d.main.Label1->text(), "Bestandsnaam");
    EXPECT_EQ(d.main.Label1->pos(), QPoint(24, 24));
    EXPECT_EQ(d.main.eFilename->geometry(), QRect(24, 43, 297, 21));
    EXPECT_EQ(d.main.Button1->text(), "Zoeken");
    EXPECT_EQ(d.main.Button1->geometry(), QRect(337, 41, 75, 25));
    EXPECT_EQ(d.main.cxProgressBar1->pos(), QPoint(24, 80));
    EXPECT_EQ(d.main.cxProgressBar1->width(), 297);
    EXPECT_EQ(d.main.cxProgressBar1->text(), "loading");
    EXPECT_EQ(d.main.bStop->geometry(), QRect(337, 80, 75, 25));
    // The bar and Stop stay hidden until a load starts.
    EXPECT_FALSE(d.main.cxProgressBar1->isVisible());
    EXPECT_FALSE(d.main.bStop->isVisible());
    EXPECT_TRUE(d.main.Button1->isVisible());
}

TEST(MainWindow, CancellingTheDialogChangesNothing)
{
    Desktop d;
    d.main.eFilename->setText("typed.xaf");
    // An empty name is a cancelled dialog: the typed name stays, no question is asked, and no bar
    // appears.
    d.load("");
    EXPECT_EQ(d.main.eFilename->text(), "typed.xaf");
    EXPECT_TRUE(d.confirmations.empty());
    EXPECT_FALSE(d.main.cxProgressBar1->isVisible());
    EXPECT_TRUE(d.errors.empty());
}

TEST(MainWindow, AnsweringNoReturnsToIdleWithoutABox)
{
    Desktop d;
    // Runs in the middle of the load. `Button1Click` is called directly, which bypasses the
    // disabled button, so the single confirmation checked below shows that the handler itself
    // refuses a second load.
    d.answer = [&] {
        EXPECT_TRUE(d.main.cxProgressBar1->isVisible());  // loading: bar and Stop are up
        EXPECT_TRUE(d.main.bStop->isVisible());
        EXPECT_FALSE(d.main.Button1->isEnabled());      // no second load from inside this one
        d.main.Button1Click();
        return false;
    };
    d.load(kExample);
    EXPECT_EQ(d.confirmations.size(), 1u);
    // The confirmation's lines are separated by "\r\n".
    EXPECT_TRUE(d.confirmations[0].startsWith("Auditfile van Café Van der Linden & Zn.\r\nJaar 2025"));
    EXPECT_EQ(d.main.eFilename->text(), QString::fromStdString(kExample));
    EXPECT_FALSE(d.main.cxProgressBar1->isVisible());
    EXPECT_FALSE(d.main.bStop->isVisible());
    EXPECT_TRUE(d.main.Button1->isEnabled());
    EXPECT_TRUE(d.errors.empty());
    // Answering no means the data window never opens.
    EXPECT_EQ(d.shown, 0);
}

TEST(MainWindow, ShowsFailuresInTheErrorBoxAndStaysUsable)
{
    Desktop d;
    d.load("/nonexistent/file.xaf");
    ASSERT_EQ(d.errors.size(), 1u);
    // A failure reads as the message, then "\r\nLine: " with the line number, then "\r\n".
    EXPECT_EQ(d.errors[0], "Cannot open file \"/nonexistent/file.xaf\": No such file or directory\r\nLine: 0\r\n");
    // A root without the XAF namespace is refused with its own message.
    const test::TempFile otherRoot("<auditfile/>");
    d.load(otherRoot.path());
    ASSERT_EQ(d.errors.size(), 2u);
    EXPECT_EQ(d.errors[1], "Interface not supported.");
    EXPECT_FALSE(d.main.cxProgressBar1->isVisible());
    // After two failures a good load still opens the data window and adds no error.
    d.load(kExample);
    EXPECT_EQ(d.shown, 1);
    EXPECT_EQ(d.errors.size(), 2u);
}

TEST(MainWindow, StopEndsTheLoadAndTheNextLoadStartsAfresh)
{
    Desktop d;
    d.answer = [&] {
        d.main.bStop->click();  // seen at the first report
        return true;
    };
    d.load(kExample);
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.errors[0], "Gestopt door gebruiker!");  // no "." after "!"
    EXPECT_EQ(d.shown, 0);
    // The tables stay empty after the stop.
    EXPECT_EQ(d.data.core().vtLedgers.RecordCount(), 0);  // stopped before the first row

    // The counters carry on from the stopped load.
    d.answer = [] { return true; };
    d.load(kExample);
    EXPECT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.shown, 1);
    EXPECT_EQ(d.main.cxProgressBar1->text(), "Controle periode ");  // the last report's text
}

// A named pipe as the file: its opening waits until the test writes the file into it, so the
// parse is under way for as long as the test wants.
class HeldBackFile {
public:
    // One path per process in the test temp folder. Any old file there is unlinked first, because
    // `mkfifo` fails when the path already exists.
    HeldBackFile() : path_(testing::TempDir() + "/kavro_held_" + std::to_string(::getpid()) + ".xaf")
    {
        ::unlink(path_.c_str());
        EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    }
    // Removes only the name. A descriptor that is already open on the FIFO is not affected by
    // unlink.
    ~HeldBackFile() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }
    // Lets the opening read `content` (it waits for the reader) and reach the end of the file.
    void release(const std::string& content) const
    {
        // Opening a FIFO for writing blocks until a reader opens it, so this waits for the
        // loader's open. Closing after the write gives the reader end of file.
        const int fd = ::open(path_.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(fd);
    }

private:
    std::string path_;
};

TEST(MainWindow, StopDuringTheParseEndsTheLoadAtOnceWithoutTheQuestion)
{
    Desktop d;
    d.load(kExample);  // rows of an earlier load, which the stopped one must leave alone
    ASSERT_EQ(d.shown, 1);
    const HeldBackFile file;
    bool answered = false;
    // `sweeps` counts the changes seen in the bar's value. `last` starts at -1 so the first sample
    // counts as a change.
    int sweeps = 0, last = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The window answers while the file is opened: the bar says "loading" and moves.
        EXPECT_EQ(d.main.cxProgressBar1->text(), "loading");
        EXPECT_TRUE(d.main.cxProgressBar1->isVisible());
        // Stop is clicked after three changes. A moving bar shows the UI thread still handles
        // events while the file's opening waits on the FIFO.
        if (d.main.cxProgressBar1->value() != last) ++sweeps, last = d.main.cxProgressBar1->value();
        if (sweeps == 3) {
            answered = true;
            d.main.bStop->click();
        }
    });
    watch.start(50);
    // Blocks in the FIFO's open until Stop. The timer above is what ends it.
    d.load(file.path());
    watch.stop();
    EXPECT_TRUE(answered);
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.errors[0], "Gestopt door gebruiker!");
    EXPECT_EQ(d.confirmations.size(), 1u);  // only the earlier load's
    EXPECT_EQ(d.shown, 1);
    // The loader's Mdata lines are empty, while the transaction table still holds the earlier
    // load's 49 rows.
    EXPECT_TRUE(d.data.core().Mdata.empty());
    EXPECT_EQ(d.data.core().vtTransact.RecordCount(), 49);
    EXPECT_FALSE(d.main.cxProgressBar1->isVisible());
    EXPECT_FALSE(d.main.bStop->isVisible());
    EXPECT_TRUE(d.main.Button1->isEnabled());

    // The parse given up ends in the background while the next load waits for its own file: that
    // load goes on as any other, its wait not cut short by the word that the first was superseded.
    file.release(test::fileContent(kExample));
    // Uses the same path as `file`. Constructing it unlinks the first FIFO and makes a new one,
    // which leaves the first FIFO's open descriptors working.
    const HeldBackFile next;
    // Releases the second file 300 ms later from the event loop that runs during `d.load`. Until
    // then the new load must wait for its own file.
    QTimer::singleShot(300, [&] { next.release(test::fileContent(kExample)); });
    d.load(next.path());
    // The second load gets through as a normal one: its own confirmation, a shown window, and all
    // 49 rows in the grid.
    EXPECT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.confirmations.size(), 2u);
    EXPECT_EQ(d.shown, 2);
    EXPECT_EQ(d.data.cxGrid3DBTableView1->model()->rowCount(), 49);
}

TEST(MainWindow, ALoadOpenedOffTheUiThreadFillsWhatTheHeadlessLoadFills)
{
    Desktop d;
    d.load(kExample);
    ASSERT_EQ(d.shown, 1);
    // `headless` loads the same file without any window, given `yes` where the window's loader
    // uses its confirmation double.
    AnswerYes yes;
    AuditLoader headless(yes, NumberFormat{","});
    headless.loadfile(kExample);
    const AuditLoader& shown = d.data.core();
    EXPECT_EQ(shown.Mdata, headless.Mdata);
    EXPECT_EQ(shown.checkResults.size(), headless.checkResults.size());
    // Compares the three tables cell by cell as text. The ASSERT stops at the first cell that
    // differs and reports its row and field.
    for (const auto& [a, b] : {std::pair{&shown.vtLedgers, &headless.vtLedgers}, std::pair{&shown.vtDebCred, &headless.vtDebCred},
                               std::pair{&shown.vtTransact, &headless.vtTransact}}) {
        SCOPED_TRACE(a->name());
        ASSERT_EQ(a->RecordCount(), b->RecordCount());
        // A non-zero count keeps the comparison from passing on two empty tables.
        EXPECT_GT(a->RecordCount(), 0);
        for (int row = 0; row < a->RecordCount(); ++row)
            for (int field = 0; field < static_cast<int>(a->fields().size()); ++field)
                ASSERT_EQ(a->asString(row, field), b->asString(row, field)) << row << " " << field;
    }
    // What the grids show is the tables' content, not a previous load's.
    EXPECT_EQ(d.data.cxGrid3DBTableView1->model()->rowCount(), headless.vtTransact.RecordCount());
}

TEST(MainWindow, ClosingDuringALoadStopsItThenCloses)
{
    Desktop d;
    // A close asked for during the load is held back: the window stays up until the load ends,
    // then it closes without showing data or an error.
    d.answer = [&] {
        d.main.close();
        EXPECT_TRUE(d.main.isVisible());  // not while the load runs
        return true;
    };
    d.load(kExample);
    EXPECT_FALSE(d.main.isVisible());
    EXPECT_EQ(d.shown, 0);
    EXPECT_TRUE(d.errors.empty());  // the user asked to quit: no box
}

TEST(MainWindow, ShowsControlCharactersOfTheQuotedLineEscapedInTheErrorBox)
{
    Desktop d;
    const test::TempFile file("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">\n\t<x>\x1B]0;title\x07</y>\n</auditfile>");
    d.load(file.path());
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.errors[0], "Start-end tags mismatch\r\nLine: 2\r\n\t<x>\\x1B]0;title\\x07</y>.");
}

TEST(FileName, KeepsTheFileSystemsBytesThroughTextAndUrls)
{
    // Names as raw bytes: valid UTF-8 with "%" and "#", which a URL must escape, a lone non-UTF-8
    // byte, and a run that is not valid UTF-8. Each one must come back byte for byte through text
    // and through a file URL.
    for (const std::string bytes : {"/tmp/caf\xC3\xA9 100%#.xaf", "/tmp/caf\xE9.xaf", "/tmp/\xFF\xC3(\xF0\x9F\x98\x80\xED\xA0\x80"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(fileNameBytes(fileNameFromBytes(bytes)), bytes);
        EXPECT_EQ(fileNameBytes(fileNameFromUrl(urlOfFileName(fileNameFromBytes(bytes)))), bytes);
    }
    EXPECT_EQ(fileNameFromBytes("/tmp/caf\xC3\xA9.xaf"), "/tmp/café.xaf");  // valid UTF-8 reads as it is
    // A percent-escaped byte in a URL gives the same name as that raw byte.
    EXPECT_EQ(fileNameFromUrl(QUrl("file:///tmp/caf%E9.xaf")), fileNameFromBytes("/tmp/caf\xE9.xaf"));
    EXPECT_EQ(fileNameFromUrl(QUrl()), "");  // the dialog cancelled
}

TEST(MainWindow, OpensAFileWhoseNameIsNotUtf8)
{
    std::ifstream example(kExample, std::ios::binary);
    // A byte copy of the example under a name whose last bytes are not UTF-8.
    const test::TempFile file(std::string(std::istreambuf_iterator<char>(example), {}), "_caf\xE9.xaf");
    const std::string& latin1Name = file.path();
    Desktop d;
    // As the dialog gives it: a file URL with the name's bytes percent-encoded.
    d.main.chooseFile = [&](const QString&) {
        // Percent-encodes every byte except "/", the way a file URL from the dialog carries the
        // name.
        return fileNameFromUrl(QUrl::fromEncoded("file://" + QByteArray::fromStdString(latin1Name).toPercentEncoding("/")));
    };
    d.main.Button1Click();
    EXPECT_TRUE(d.errors.empty()) << d.errors.front().toStdString();
    EXPECT_EQ(d.shown, 1);
    // The name field's text turns back into the exact bytes of the name.
    EXPECT_EQ(fileNameBytes(d.main.eFilename->text()), latin1Name);
}

TEST(DataWindow, ShowsAHugeTextShortenedWhileTheDataKeepsItWhole)
{
    // Counted in characters, not bytes: "é" is two.
    QString name;
    // A million characters, each two bytes in UTF-8.
    for (int i = 0; i < 1'000'000; ++i) name += u'é';
    Desktop d;
    const test::TempFile file("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><header><fiscalYear>2025</fiscalYear>"
                        "</header><company><companyName>" + name.toStdString() + "</companyName></company></auditfile>");
    d.load(file.path());
    ASSERT_EQ(d.shown, 1);
    // The line is cut at 1000 characters and marked with "…": the 14 characters of "Auditfile van
    // " plus 986 of "é".
    const QString shownLine = "Auditfile van " + QString(986, u'é') + "…";
    ASSERT_EQ(d.confirmations.size(), 1u);
    // The other lines have empty values because the file holds only a year and a name.
    EXPECT_EQ(d.confirmations[0], shownLine + "\r\nJaar 2025\r\nVanaf \r\nTot en met \r\nGemaakt op ");
    EXPECT_EQ(d.data.Mdata->toPlainText().split('\n').first(), shownLine);
    EXPECT_EQ(d.data.Mdata->toPlainText().split('\n').at(1), "bedrijfsid ");  // short lines whole
    // The loader keeps the whole name. Only what is shown is cut.
    EXPECT_EQ(d.data.core().Mdata.front(), "Auditfile van " + name.toStdString());
}

TEST(ShownText, CutsOnlyLinesOverTheLimitAndWholeCharacters)
{
    // A cut that counted UTF-16 units could split one of these in half. The 1000 emoji kept in the
    // third case show that whole characters are counted.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // four bytes, two UTF-16 units
    const struct {
        QString text, shown;
    } cases[] = {
        {QString(1000, 'x'), QString(1000, 'x')},
        {QString(1001, 'x'), QString(1000, 'x') + "…"},
        {emoji.repeated(1001) + "\r\nkort\n" + QString(2000, 'y'), emoji.repeated(1000) + "…\r\nkort\n" + QString(1000, 'y') + "…"},
    };
    // Each line, whether ended by "\r\n" or "\n", is judged on its own: exactly 1000 stays whole,
    // and 1001 or more is cut to 1000 plus "…".
    for (const auto& c : cases) EXPECT_EQ(shownText(c.text.toStdString()), c.shown) << c.text.size();
}

TEST(MainWindow, ShowsAHugeJournalNameShortenedInTheBar)
{
    Desktop d;
    AuditLoader& loader = d.data.core();
    // The progress handler is called directly with a loader state set by hand, and no load runs.
    loader.StypeLoad = "Journaal " + std::string(20'000'000, 'j');
    loader.MaxNr = 10;
    loader.CurrentNR = 1;
    d.main.HandelOnprogress(loader);
    // Cut at 1000 characters as well: the 9 of "Journaal " plus 991 of "j".
    EXPECT_EQ(d.main.cxProgressBar1->text(), "Journaal " + QString(991, 'j') + "…");
}

TEST(DataWindow, OpensOnTheOverviewFirstAndThenOnTheTabLastUsed)
{
    Desktop d;
    // Leaves the Transacties tab current while the window is up.
    d.whileShown = [&] { d.data.PageControl1->setCurrentWidget(d.data.TabSheet1); };
    d.load(kExample);
    // The first show opens on tab 3, the overview. The next one opens on the tab left current,
    // which is 2.
    EXPECT_EQ(d.tabWhenShown, 3);
    EXPECT_EQ(d.data.PageControl1->tabText(0), "Debiteuren");
    EXPECT_EQ(d.data.PageControl1->tabText(1), "Grootboeken");
    EXPECT_EQ(d.data.PageControl1->tabText(2), "Transacties");
    EXPECT_EQ(d.data.PageControl1->tabText(3), "Overzicht");
    d.load(kExample);
    EXPECT_EQ(d.tabWhenShown, 2);
    EXPECT_EQ(d.data.windowTitle(), "Data");
    EXPECT_TRUE(d.data.windowState() & Qt::WindowMaximized);
}

TEST(DataWindow, ItsPartsCarryTheirNamesAndEachGridSitsOnItsTab)
{
    Desktop d;
    EXPECT_EQ(d.data.objectName(), "fmDataview");
    const std::pair<const char*, QObject*> parts[] = {
        {"PageControl1", d.data.PageControl1},        {"tsDebtors", d.data.tsDebtors},
        {"tsLedgers", d.data.tsLedgers},              {"TabSheet1", d.data.TabSheet1},
        {"tsCheck", d.data.tsCheck},                  {"cxGrid1", d.data.cxGrid1},
        {"cxGrid2", d.data.cxGrid2},                  {"cxGrid3", d.data.cxGrid3},
        {"cxGrid1DBTableView1", d.data.cxGrid1DBTableView1}, {"cxGrid2DBTableView1", d.data.cxGrid2DBTableView1},
        {"cxGrid3DBTableView1", d.data.cxGrid3DBTableView1}, {"cxGrid3DBTableView1Footer", d.data.cxGrid3Footer},
        {"lData", d.data.lData},                      {"Label1", d.data.Label1},
        {"Mdata", d.data.Mdata},                      {"Memo1", d.data.Memo1},
    };
    for (const auto& [name, part] : parts) {
        ASSERT_NE(part, nullptr) << name;
        // Each part can be found by its object name, and is the very object the window exposes.
        EXPECT_EQ(d.data.findChild<QObject*>(name), part) << name;
    }
    EXPECT_EQ(d.data.cxGrid1->parentWidget(), d.data.tsDebtors);
    EXPECT_EQ(d.data.cxGrid2->parentWidget(), d.data.tsLedgers);
    EXPECT_EQ(d.data.cxGrid3->parentWidget(), d.data.TabSheet1);
    EXPECT_EQ(d.data.cxGrid3DBTableView1, d.data.cxGrid3->view());
    // Each grid's model is bound to the loader's own table, not to a copy.
    EXPECT_EQ(&d.data.cxGrid1->model().table(), &d.data.core().vtDebCred);
    EXPECT_EQ(&d.data.cxGrid2->model().table(), &d.data.core().vtLedgers);
    EXPECT_EQ(&d.data.cxGrid3->model().table(), &d.data.core().vtTransact);
}

TEST(DataWindow, GridsShowEveryFieldReadOnlyWithTheFooterSums)
{
    Desktop d;
    d.load(kExample);
    const auto* grid3 = d.data.cxGrid3DBTableView1;
    ASSERT_EQ(grid3->model()->columnCount(), 21);
    EXPECT_EQ(grid3->model()->headerData(0, Qt::Horizontal).toString(), "jourdesc");
    EXPECT_EQ(grid3->model()->headerData(11, Qt::Horizontal).toString(), "Amtc");
    EXPECT_EQ(d.data.cxGrid1DBTableView1->model()->columnCount(), 31);
    EXPECT_EQ(d.data.cxGrid1DBTableView1->model()->headerData(16, Qt::Horizontal).toString(), "StreetAddressProperty_");
    EXPECT_EQ(d.data.cxGrid2DBTableView1->columnWidth(2), 56);  // Type
    const int digit = grid3->fontMetrics().horizontalAdvance('0');
    // A column's width is the digit width times its length in characters, plus 4.
    EXPECT_EQ(grid3->columnWidth(0), digit * 64 + 4);   // jourdesc: text of 64
    EXPECT_EQ(grid3->columnWidth(1), digit * 10 + 4);   // PeriodNumber
    EXPECT_TRUE(d.data.cxGrid1DBTableView1->verticalHeader()->isHidden());  // no row indicator
    EXPECT_FALSE(grid3->verticalHeader()->isHidden());
    EXPECT_FALSE(grid3->model()->flags(grid3->model()->index(0, 0)) & Qt::ItemIsEditable);

    // 14 opening lines and 35 journal lines; both sides total 1,119,577.22 + 39,859.08.
    ASSERT_EQ(grid3->model()->rowCount(), 49);
    // Sums in the locale's format, with a decimal comma and no grouping: 1,119,577.22 + 39,859.08
    // = 1,159,436.30 on each side.
    EXPECT_EQ(d.data.cxGrid3Footer->text(0), "1159436,30");
    EXPECT_EQ(d.data.cxGrid3Footer->text(1), "1159436,30");
    EXPECT_EQ(d.data.cxGrid3Footer->text(2), "49");
    // The focus is where the tables' cursors are after a load: the last transaction row (where the
    // period check's walk ended), the first relation.
    EXPECT_EQ(grid3->currentIndex().row(), 48);
    EXPECT_EQ(d.data.cxGrid1DBTableView1->currentIndex().row(), 0);
    // The first row is the last journal line loaded; amounts in the locale's format.
    EXPECT_EQ(grid3->model()->index(48, 1).data().toString(), "0");  // an opening line, period 0
    EXPECT_EQ(d.data.Mdata->toPlainText().split('\n').first(), "Auditfile van Café Van der Linden & Zn.");
    // The example is clean: every audit check is ok, one line each.
    const QStringList checks = d.data.Memo1->toPlainText().split('\n');
    // Fourteen checks, one line each.
    EXPECT_EQ(checks.size(), 14);
    EXPECT_EQ(checks.first(), "Aantal transactieregels: OK");
    for (const QString& line : checks) EXPECT_TRUE(line.endsWith(": OK")) << line.toStdString();
}

TEST(DataWindow, AnExportSuggestsTheTabAndTheCompanyBesideTheAuditFile)
{
    // Points the standard locations at a test area, and removing the key means no export folder is
    // remembered from an earlier run. The suggestion then falls back to the audit file's folder.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().remove("export/folder");
    Desktop d;
    QStringList asked;
    d.whileShown = [&] {
        for (DataGrid* grid : {d.data.cxGrid3, d.data.cxGrid2}) {
            // Records each suggested name and returns an empty one.
            grid->exporter()->chooseTarget = [&](GridExport::Format, const QString& suggested) {
                asked << suggested;
                return QString();
            };
            grid->exporter()->exportView(GridExport::Format::Excel);
        }
    };
    d.load(kExample);
    // A suggestion is "<tab> - <company> <year>.xlsx" in the folder of the audit file.
    EXPECT_EQ(asked, (QStringList{KAVRO_SOURCE_DIR "/examples/Transacties - Café Van der Linden & Zn. 2025.xlsx",
                                  KAVRO_SOURCE_DIR "/examples/Grootboeken - Café Van der Linden & Zn. 2025.xlsx"}));
}

TEST(DataWindow, GridsKeepTheirColumnLayoutAcrossLoads)
{
    Desktop d;
    d.load(kExample);
    QHeaderView* header = d.data.cxGrid3DBTableView1->horizontalHeader();
    // Logical section 9 is moved to the front and given a new width. The second load must keep
    // both.
    header->moveSection(header->visualIndex(9), 0);  // Amnt first
    header->resizeSection(9, 123);
    d.load(kExample);
    EXPECT_EQ(header->visualIndex(9), 0);
    EXPECT_EQ(header->sectionSize(9), 123);
}

TEST(DataWindow, EmptyTransactionsShowACountOfZeroAndNoSums)
{
    Desktop d;
    // A namespaced root with nothing inside still loads and opens the data window. The sums stay
    // blank and the count is 0.
    const test::TempFile empty("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"/>");
    d.load(empty.path());
    EXPECT_EQ(d.shown, 1);
    EXPECT_EQ(d.data.cxGrid3Footer->text(0), "");
    EXPECT_EQ(d.data.cxGrid3Footer->text(1), "");
    EXPECT_EQ(d.data.cxGrid3Footer->text(2), "0");
}

// Sends a drag carrying these files over the main window, then (if it was taken) drops it.
bool dropFiles(TfmMainView& main, const QList<QUrl>& files)
{
    QMimeData mime;
    mime.setUrls(files);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts out not accepted, so acceptance shows the window took the drag. Only then is the drop
    // sent.
    enter.setAccepted(false);
    QApplication::sendEvent(&main, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &drop);
    return true;
}

TEST(MainWindow, OpensADroppedFileAsIfChosenButOneAtATimeAndNotDuringALoad)
{
    Desktop d;
    const QUrl example = QUrl::fromLocalFile(QString::fromStdString(kExample));
    // Two files at once are refused at the drag-enter.
    EXPECT_FALSE(dropFiles(d.main, {example, example}));
    bool takenDuringTheLoad = true;
    // Tried while the data window would be up, which is still inside the load. The drop must be
    // refused there.
    d.whileShown = [&] { takenDuringTheLoad = dropFiles(d.main, {example}); };
    EXPECT_TRUE(dropFiles(d.main, {example}));
    EXPECT_FALSE(takenDuringTheLoad);
    EXPECT_EQ(d.confirmations.size(), 1u);
    EXPECT_EQ(d.shown, 1);
    EXPECT_EQ(d.main.eFilename->text().toStdString(), kExample);
    EXPECT_FALSE(d.main.cxProgressBar1->isVisible());
}

TEST(MainWindow, AFileGivenDirectlyAsksTheConfirmationAndFailsWithTheUsualBox)
{
    Desktop d;
    d.answer = [] { return false; };
    // A name given directly still asks for confirmation. With "no" nothing is shown.
    d.main.openFile(QString::fromStdString(kExample));
    EXPECT_EQ(d.confirmations.size(), 1u);
    EXPECT_EQ(d.shown, 0);
    d.main.openFile("/no/such/file.xaf");
    d.load("/no/such/file.xaf");
    ASSERT_EQ(d.errors.size(), 2u);
    // A missing file reports the same message whether it was given directly or chosen in the
    // dialog.
    EXPECT_EQ(d.errors[0], d.errors[1]);
}

TEST(MainWindow, TheFileDialogStartsInTheFolderOfTheLastFileOpenedAlsoAfterARestart)
{
    // Test locations, with no remembered open folder from an earlier run.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().remove("open/folder");
    {
        Desktop first;
        // With no folder remembered, the dialog starts at an empty URL.
        EXPECT_EQ(first.main.dialogStart(), QUrl());
        first.main.openFile(QString::fromStdString(kExample));
        EXPECT_EQ(first.main.dialogStart(), QUrl::fromLocalFile(QString::fromStdString(kExample)));
    }
    // A new window, as after a restart, reads the remembered folder from the settings and starts
    // there, with a trailing "/".
    Desktop again;
    EXPECT_EQ(again.main.dialogStart(), QUrl::fromLocalFile(KAVRO_SOURCE_DIR "/examples/"));
}

}  // namespace
}  // namespace kavro
