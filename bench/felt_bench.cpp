// What the user feels, offscreen: the real main and data windows driven through Qt events, each
// action timed from its input event until the window shows its result (the view repainted after
// the model changed, a popup or a dialog painted), with the longest stall of the event loop in
// between (the longest gap between the ticks of a 10 ms timer). Then the memory the loads hold,
// and the trial balance: how long after the window shows it is ready, the ledger card of the
// busiest account from the double-click, and from a card line to the Transacties grid.
//
//   felt_bench FILE
//
// Prints one line per action, "ACTION: shown after X s, longest stall Y s", and the memory as
// "RSS ...: N MB = R x file". The confirmation and the error boxes are the real ones; the bench
// answers them as a user would. Only the file dialog is replaced: the clock starts at its answer.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/app/main_window.h"
#include "ui/grid/group_panel.h"

namespace {

using kavro::TfmDataview;
using kavro::TfmMainView;

// Kilobytes of a field of /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Starts the peak (VmHWM) again from the present RSS.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The longest gap between ticks of a 10 ms timer since the last reset.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, sinceTick_.nsecsElapsed());
            sinceTick_.start();
        });
        sinceTick_.start();
        timer_.start();
    }
    void reset()
    {
        longest_ = 0;
        sinceTick_.start();
    }
    // Including the gap still open.
    double longestSeconds() const { return std::max(longest_, sinceTick_.nsecsElapsed()) / 1e9; }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
};

void post(QObject* receiver, QEvent* event)
{
    QCoreApplication::postEvent(receiver, event);
}

void postClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF global = widget->mapToGlobal(QPointF(at));
    post(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier));
    post(widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, Qt::NoModifier));
}

void postKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    post(widget, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    post(widget, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

template <class T>
T* windowOf(QWidget* w)
{
    return w ? qobject_cast<T*>(w->window()) : nullptr;
}

// One action: what is set up first (not timed), the input, and the paint that shows its result.
struct Step {
    QString name;  // empty: a step of the script, not printed
    std::function<void()> prepare;
    std::function<void()> act;
    std::function<bool(QWidget* painted)> shown;
    // When set (by another thread) before the result shows, the clock counts from then.
    std::shared_ptr<std::atomic<std::int64_t>> inputAt = nullptr;
};

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the steps one after the other from timers, so that a step's input may open a modal loop
// (a menu, a dialog, the data window) and the next step still runs inside it.
class Script : public QObject {
public:
    explicit Script(std::vector<Step> steps) : steps_(std::move(steps))
    {
        qApp->installEventFilter(this);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            std::printf("%s: not shown within %d s, giving up\n", qPrintable(steps_[current_].name), kDeadlineS);
            std::fflush(stdout);
            std::_Exit(1);
        });
    }
    void start() { QTimer::singleShot(0, this, [this] { begin(0); }); }
    // Set by the model's signals; the views' repaints count only after a change.
    bool changed = false;

private:
    static constexpr int kDeadlineS = 600;

    void begin(std::size_t i)
    {
        current_ = i;
        if (i == steps_.size()) {
            qApp->removeEventFilter(this);
            return;
        }
        Step& step = steps_[i];
        if (step.prepare) step.prepare();
        changed = false;
        waiting_ = true;
        meter_.reset();
        startNs_ = nowNs();
        deadline_.start(kDeadlineS * 1000);
        step.act();
        if (!step.shown) shownNow();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (waiting_ && event->type() == QEvent::Paint && watched->isWidgetType() && steps_[current_].shown &&
            steps_[current_].shown(static_cast<QWidget*>(watched))) {
            waiting_ = false;
            // Shown once this paint is done.
            QTimer::singleShot(0, this, [this] { shownNow(); });
        }
        return false;
    }
    void shownNow()
    {
        waiting_ = false;
        deadline_.stop();
        const auto& inputAt = steps_[current_].inputAt;
        const double shown = (nowNs() - (inputAt && *inputAt ? inputAt->load() : startNs_)) / 1e9;
        // One more tick closes a gap that the result's paint may have ended.
        QTimer::singleShot(15, this, [this, shown] {
            if (!steps_[current_].name.isEmpty()) {
                std::printf("%s: shown after %.2f s, longest stall %.2f s\n", qPrintable(steps_[current_].name), shown,
                            meter_.longestSeconds());
                std::fflush(stdout);
            }
            QTimer::singleShot(150, this, [this] { begin(current_ + 1); });
        });
    }

    std::vector<Step> steps_;
    std::size_t current_ = 0;
    bool waiting_ = false;
    StallMeter meter_;
    std::int64_t startNs_ = 0;
    QTimer deadline_;
};

QMessageBox* openMessageBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Kavro");
    if (argc != 2) {
        std::fprintf(stderr, "usage: felt_bench FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const double fileMb = static_cast<double>(QFileInfo(file).size()) / (1 << 20);
    TfmDataview data(kavro::NumberFormat{","});
    TfmMainView main(data);
    main.chooseFile = [&](const QString&) { return file; };
    main.show();
    // The data window opens on the tab used last: the transactions.
    data.PageControl1->setCurrentWidget(data.TabSheet1);

    auto& core = data.core();
    kavro::DataGrid* grid = data.cxGrid3;
    QTableView* view = data.cxGrid3DBTableView1;
    QHeaderView* header = view->horizontalHeader();
    auto rss = [&](const char* what, long kb) {
        const double mb = kb / 1024.0;
        std::printf("RSS %s: %.0f MB = %.2f x file\n", what, mb, mb / fileMb);
        std::fflush(stdout);
    };
    // The tail of each action: its result on the transactions grid.
    auto gridRepainted = [&](QWidget* w) { return w == view->viewport() && data.isVisible(); };
    std::vector<Step> steps;
    Script* script = nullptr;
    auto gridChanged = [&](QWidget* w) { return script->changed && gridRepainted(w); };
    auto boxShown = [](QWidget* w) { return windowOf<QMessageBox>(w) != nullptr; };
    auto answer = [](QMessageBox::StandardButton button) {
        if (QMessageBox* box = openMessageBox()) postClick(box->button(button), box->button(button)->rect().center());
    };
    auto scrollTo = [&](int column) {
        view->horizontalScrollBar()->setValue(header->sectionPosition(column));
        QApplication::processEvents();
    };
    auto headerPoint = [&](int column) { return QPoint(header->sectionViewportPosition(column) + 8, header->height() / 2); };
    // The drop-down of a column, as a right click on its header opens it.
    auto openDropDown = [&](int column) {
        const QPoint at = headerPoint(column);
        post(header->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at)));
    };
    auto popupShown = [](QWidget* w) { return windowOf<QMenu>(w) != nullptr; };
    auto pickInDropDown = [](int entry) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        auto* list = menu ? menu->findChild<QListView*>() : nullptr;
        if (!list) return;
        const QModelIndex index = list->model()->index(entry, 0);
        list->scrollTo(index);
        postClick(list->viewport(), list->visualRect(index).center());
    };

    // A load as the user makes it: Zoeken, the question answered Yes, the data window shown.
    // When the data window of the last load showed, and when its trial balance was ready, with
    // the longest stall of the event loop in between.
    std::int64_t windowShownNs = 0, balancesReadyNs = 0;
    double balancesStall = 0;
    StallMeter balanceMeter;
    QObject::connect(data.tsTrialBalance, &kavro::TrialBalanceTab::balancesShown, [&] {
        balancesReadyNs = nowNs();
        balancesStall = balanceMeter.longestSeconds();
    });
    auto load = [&](const QString& label, bool timed) {
        steps.push_back({timed ? label + ": file chosen to the question" : QString(), nullptr,
                         [&] { postClick(main.Button1, main.Button1->rect().center()); }, boxShown});
        steps.push_back({timed ? label + ": Yes to the data window shown" : QString(),
                         [&] { windowShownNs = balancesReadyNs = 0; },
                         [&] { answer(QMessageBox::Yes); },
                         [&](QWidget* w) {
                             if (!gridRepainted(w)) return false;
                             windowShownNs = nowNs();
                             balanceMeter.reset();
                             return true;
                         }});
    };
    auto closeData = [&] { steps.push_back({QString(), nullptr, [&] { data.close(); }, nullptr}); };

    // Memory is read a second after the window showed: what the user's session holds, not what a
    // background thread is still freeing.
    auto settle = [] {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    long peakFirst = 0;
    resetPeak();
    load("load 1", true);
    steps.push_back({QString(), nullptr,
                     [&] {
                         settle();
                         if (balancesReadyNs)
                             std::printf("trial balance ready %.2f s after the window showed, longest stall %.2f s\n",
                                         (balancesReadyNs - windowShownNs) / 1e9, balancesStall);
                         else
                             std::printf("trial balance not ready a second after the window showed\n");
                         const auto& refs = *core.transactionRefs;
                         const double rows = core.vtTransact.RecordCount();
                         std::printf("transaction references: %zu transactions, %.1f MB for %.0f rows = %.2f bytes per row\n",
                                     refs.transactionCount(), refs.memoryBytes() / 1048576.0, rows, refs.memoryBytes() / std::max(1.0, rows));
                         peakFirst = statusKb("VmHWM");
                         rss("peak during load 1", peakFirst);
                         rss("data window open after load 1", statusKb("VmRSS"));
                     },
                     nullptr});
    closeData();
    steps.push_back({QString(), nullptr,
                     [&] {
                         settle();
                         rss("idle after load 1", statusKb("VmRSS"));
                         resetPeak();
                     },
                     nullptr});
    load("load 2", true);
    steps.push_back({QString(), nullptr,
                     [&] {
                         settle();
                         const long peak = statusKb("VmHWM");
                         rss("peak during load 2", peak);
                         std::printf("(load 2's peak over load 1's: %.2f x file)\n", (peak - peakFirst) / 1024.0 / fileMb);
                     },
                     nullptr});
    closeData();
    load("load 3", false);
    steps.push_back({QString(), nullptr,
                     [&] {
                         settle();
                         rss("data window open after load 3", statusKb("VmRSS"));
                     },
                     nullptr});

    // The grid actions, on the transactions of load 3.
    for (const kavro::Field* field : {&core.vtTransactAccID, &core.vtTransactPeriodNumber, &core.vtTransactjourdesc,
                                      &core.vtTransactjourAmnt, &core.vtTransactEffDate}) {
        const int column = field->index();
        steps.push_back({"sort " + grid->model().headerData(column, Qt::Horizontal).toString() + " (header click)", [&, column] { scrollTo(column); },
                         [&, column] { postClick(header->viewport(), headerPoint(column)); }, gridChanged});
    }
    // The rows' height dragged at the lower edge of the first row, after the sorts: each step of
    // the drag shown when the rows are painted at the new height.
    QHeaderView* rowHeader = view->verticalHeader();
    auto rowEdge = std::make_shared<QPoint>();
    auto dragRowsTo = [&, rowEdge](int dy, Qt::MouseButtons buttons) {
        const QPoint at = *rowEdge + QPoint(0, dy);
        const QEvent::Type type = dy == 0 ? QEvent::MouseButtonPress : buttons ? QEvent::MouseMove : QEvent::MouseButtonRelease;
        post(rowHeader->viewport(), new QMouseEvent(type, QPointF(at), QPointF(rowHeader->viewport()->mapToGlobal(at)),
                                                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier));
    };
    auto rowHeightBefore = std::make_shared<int>(0);
    steps.push_back({QString(),
                     [&, rowEdge, rowHeightBefore] {
                         view->scrollToTop();
                         QApplication::processEvents();
                         *rowHeightBefore = rowHeader->sectionSize(0);
                         *rowEdge = QPoint(rowHeader->width() / 2, rowHeader->sectionViewportPosition(0) + rowHeader->sectionSize(0) - 1);
                     },
                     [&, dragRowsTo] { dragRowsTo(0, Qt::LeftButton); }, nullptr});
    for (int step = 1; step <= 3; ++step)
        steps.push_back({QString("row height drag step %1 (after a sort)").arg(step), nullptr,
                         [&, dragRowsTo, step] { dragRowsTo(6 * step, Qt::LeftButton); },
                         [&, rowHeightBefore, step](QWidget* w) {
                             return w == view->viewport() && view->rowHeight(0) == *rowHeightBefore + 6 * step;
                         }});
    steps.push_back({QString(), nullptr, [&, dragRowsTo] { dragRowsTo(18, Qt::NoButton); }, nullptr});

    auto mime = std::make_shared<QMimeData>();
    auto dropOnGroupPanel = [&, mime](int column) {
        mime->clear();
        mime->setData(kavro::GroupPanel::kColumnMime, QByteArray::number(column));
        kavro::GroupPanel* panel = grid->groupPanel();
        const QPointF at(panel->width() / 2.0, panel->height() / 2.0);
        post(panel, new QDragEnterEvent(at.toPoint(), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier));
        post(panel, new QDropEvent(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier));
    };
    steps.push_back({"group by AccID (drop on the group panel)", nullptr, [&] { dropOnGroupPanel(core.vtTransactAccID.index()); },
                     gridChanged});
    // The biggest group, made current, expanded with the Right key.
    steps.push_back({"expand the biggest group", [&] {
                         const auto& g = grid->model().grid();
                         int best = -1;
                         std::size_t size = 0;
                         for (int row = 0; row < g.displayCount(); ++row) {
                             const auto d = g.display(row);
                             if (!d.isGroup) continue;
                             const auto& group = g.groups()[d.index];
                             if (group.last - group.first > size) size = group.last - group.first, best = row;
                         }
                         std::printf("(biggest group: %zu rows)\n", size);
                         const QModelIndex index = grid->model().index(best, header->logicalIndex(0));
                         view->setCurrentIndex(index);
                         view->scrollTo(index);
                         view->setFocus();
                         QApplication::processEvents();
                     },
                     [&] { postKey(view, Qt::Key_Right); }, gridChanged});
    steps.push_back({"group by PeriodNumber as a second level", nullptr,
                     [&] { dropOnGroupPanel(core.vtTransactPeriodNumber.index()); }, gridChanged});
    // A group button dropped back on the rows, as when dragged out of the panel.
    auto dropOnRows = [&, mime](int column) {
        mime->clear();
        mime->setData(kavro::GroupPanel::kGroupedMime, QByteArray::number(column));
        const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
        post(view->viewport(), new QDragEnterEvent(at.toPoint(), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier));
        post(view->viewport(), new QDropEvent(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier));
    };
    steps.push_back({"remove the second grouping level (drop PeriodNumber on the rows)", nullptr,
                     [&] { dropOnRows(core.vtTransactPeriodNumber.index()); }, gridChanged});
    steps.push_back({"remove the first grouping level (drop AccID on the rows)", nullptr, [&] { dropOnRows(core.vtTransactAccID.index()); },
                     gridChanged});
    const int jourdesc = core.vtTransactjourdesc.index();
    steps.push_back({"open the drop-down of jourdesc", [&] { scrollTo(jourdesc); }, [&] { openDropDown(jourdesc); }, popupShown});
    steps.push_back({"pick a value in the drop-down", nullptr, [&] { pickInDropDown(4); }, gridChanged});
    const int amnt = core.vtTransactAmnt.index();
    steps.push_back({"open the drop-down of Amnt", [&] { scrollTo(amnt); }, [&] { openDropDown(amnt); }, popupShown});
    steps.push_back({QString(), nullptr, [&] { pickInDropDown(1); },  // (Custom...)
                     [](QWidget* w) { return windowOf<QDialog>(w) && !windowOf<QMessageBox>(w); }});
    steps.push_back({"custom filter OK (Amnt is greater than 100 or is less than 10)",
                     [&] {
                         auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                         if (!dialog) return;
                         const auto ops = dialog->findChildren<QComboBox*>();
                         const auto values = dialog->findChildren<QLineEdit*>();
                         if (ops.size() < 2 || values.size() < 2) return;
                         ops[0]->setCurrentIndex(ops[0]->findText("is greater than"));
                         values[0]->setText("100");
                         ops[1]->setCurrentIndex(ops[1]->findText("is less than"));
                         values[1]->setText("10");
                         for (QRadioButton* join : dialog->findChildren<QRadioButton*>())
                             if (join->text() == "Or") join->setChecked(true);
                     },
                     [&] {
                         auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                         if (auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr) {
                             QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok);
                             postClick(ok, ok->rect().center());
                         }
                     },
                     gridChanged});
    steps.push_back({QString(), nullptr, [&] { grid->chooseFilterEntry(amnt, "(All)"), grid->chooseFilterEntry(jourdesc, "(All)"); },
                     nullptr});
    // Ctrl+A: shown when the rows are painted selected. Ctrl+C of them all: shown when the clipboard
    // has the rows, or when a box says why not.
    bool copied = false;
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [&] { copied = true; });
    steps.push_back({"Ctrl+A (select all rows)",
                     [&] {
                         view->clearSelection();
                         view->setFocus();
                         QApplication::processEvents();
                     },
                     [&] { postKey(view, Qt::Key_A, Qt::ControlModifier); },
                     [&](QWidget* w) { return w == view->viewport() && view->selectionModel()->isRowSelected(view->rowAt(0), {}); }});
    steps.push_back({"Ctrl+C of all rows (refused: the box)", [&] { copied = false; }, [&] { postKey(view, Qt::Key_C, Qt::ControlModifier); },
                     [&](QWidget* w) { return copied || boxShown(w); }});
    steps.push_back({QString(), nullptr, [&] { answer(QMessageBox::Ok); }, nullptr});

    // The trial balance: the busiest account's line double-clicked, its card shown below.
    kavro::TrialBalanceTab& balance = *data.tsTrialBalance;
    bool cardShown = false;
    QObject::connect(&balance, &kavro::TrialBalanceTab::cardShown, [&] { cardShown = true; });
    auto doubleClick = [](QTableView* on, int line) {
        const QModelIndex index = on->model()->index(line, 0);
        on->scrollTo(index);
        QApplication::processEvents();
        const QPoint at = on->visualRect(index).center();
        QWidget* viewport = on->viewport();
        const QPointF global = viewport->mapToGlobal(QPointF(at));
        postClick(viewport, at);
        post(viewport, new QMouseEvent(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        post(viewport, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    int busiestLine = 0;
    steps.push_back({"ledger card of the busiest account (double-click)",
                     [&] {
                         data.PageControl1->setCurrentWidget(&balance);
                         while (!balance.balancesReady()) QApplication::processEvents(QEventLoop::AllEvents, 50);
                         // The account with the most lines: the largest debit plus credit count is
                         // not in the balance, so count the lines once here (not timed).
                         const kavro::TableSnapshot lines = core.vtTransact.snapshot();
                         std::map<std::string_view, int> counts;
                         for (int r = 0; r < lines.rowCount(); ++r) ++counts[lines.text(r, core.vtTransactAccID.index())];
                         auto busiest = std::max_element(counts.begin(), counts.end(),
                                                         [](const auto& a, const auto& b) { return a.second < b.second; });
                         const kavro::DataGrid& accounts = *balance.accountsGrid;
                         for (int line = 0; line < accounts.model().rowCount(); ++line)
                             if (accounts.model().index(line, 0).data().toString().toStdString() == busiest->first) busiestLine = line;
                         std::printf("(busiest account: %s, %d lines)\n", std::string(busiest->first).c_str(), busiest->second);
                         cardShown = false;
                         QApplication::processEvents();
                     },
                     [&] { doubleClick(balance.accountsGrid->view(), busiestLine); },
                     [&](QWidget* w) { return cardShown && w == balance.cardGrid->view()->viewport(); }});
    steps.push_back({"a card line double-clicked to its row in Transacties", nullptr,
                     [&] { doubleClick(balance.cardGrid->view(), 0); },
                     [&](QWidget* w) { return gridRepainted(w) && data.PageControl1->currentWidget() == data.TabSheet1; }});
    closeData();

    // Stop half a second into the parse, clicked from another thread so that the click is queued
    // on time even when the window is frozen: timed from the click to the stop message.
    bool asked = false, completed = false;
    auto stopClickedAt = std::make_shared<std::atomic<std::int64_t>>(0);
    std::thread stopper;
    steps.push_back({"Stop 0.5 s into the parse, to the stop message", nullptr,
                     [&] {
                         postClick(main.Button1, main.Button1->rect().center());
                         // The events are made here; posting is what may happen from any thread.
                         const QPointF at = QRectF(main.bStop->rect()).center(), global = main.bStop->mapToGlobal(at);
                         auto* press = new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                         auto* release = new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                         stopper = std::thread([stop = main.bStop, press, release, stopClickedAt] {
                             std::this_thread::sleep_for(std::chrono::milliseconds(500));
                             *stopClickedAt = nowNs();
                             QCoreApplication::postEvent(stop, press);
                             QCoreApplication::postEvent(stop, release);
                         });
                     },
                     [&](QWidget* w) {
                         if (windowOf<TfmDataview>(w) && data.isVisible()) {  // the load ended before the Stop
                             completed = true;
                             QTimer::singleShot(0, &data, &QWidget::close);
                             return true;
                         }
                         auto* box = windowOf<QMessageBox>(w);
                         if (!box || !box->isVisible()) return false;
                         if (box->icon() == QMessageBox::Question) {  // the parse went on: the question came first
                             if (!asked) QTimer::singleShot(0, box->button(QMessageBox::Yes), &QAbstractButton::click);
                             asked = true;
                             return false;
                         }
                         return true;
                     },
                     stopClickedAt});
    steps.push_back({QString(), nullptr,
                     [&] {
                         if (completed)
                             std::printf("(the load completed before the Stop was seen)\n");
                         else
                             std::printf("(the question was %s before the stop message)\n", asked ? "asked" : "not asked");
                         answer(QMessageBox::Ok);
                         QTimer::singleShot(100, qApp, &QCoreApplication::quit);
                     },
                     nullptr});

    Script run(std::move(steps));
    script = &run;
    const auto changed = [&] { run.changed = true; };
    QObject::connect(&grid->model(), &QAbstractItemModel::modelReset, &run, changed);
    QObject::connect(&grid->model(), &QAbstractItemModel::layoutChanged, &run, changed);
    QObject::connect(&grid->model(), &QAbstractItemModel::rowsInserted, &run, changed);
    QObject::connect(&grid->model(), &QAbstractItemModel::rowsRemoved, &run, changed);
    run.start();
    const int result = app.exec();
    if (stopper.joinable()) stopper.join();
    return result;
}
