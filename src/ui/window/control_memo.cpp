#include "ui/window/control_memo.h"

#include <QItemSelection>
#include <memory>
#include <numeric>
#include <QMenu>
#include <QTextBlock>

#include "ui/window/shown_text.h"

namespace kavro {
namespace {

bool namesAnId(CheckId id) { return id == CheckId::UnknownAccounts || id == CheckId::UnknownRelations; }

}  // namespace

ControlMemo::ControlMemo(QPlainTextEdit& memo, DataGrid& transactions, Columns columns, std::function<void()> showTransactions)
    : QObject(&memo), memo_(memo), transactions_(transactions), columns_(columns), showTransactions_(std::move(showTransactions))
{
    memo_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&memo_, &QPlainTextEdit::customContextMenuRequested, this, &ControlMemo::openContextMenu);
}

void ControlMemo::show(const std::vector<CheckResult>& results, const NumberFormat& format)
{
    if (results.empty()) return;
    results_ = results;
    lines_.clear();
    QStringList texts;
    for (const CheckLine& line : checkLinesWithSources(results_, format)) {
        lines_.push_back({shownText(line.text), line.result, line.example});
        texts << lines_.back().text;
    }
    memo_.setPlainText(texts.join('\n'));
}

const ControlMemo::Target* ControlMemo::targetOf(int line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines_.size()) return nullptr;
    const Target& target = lines_[static_cast<std::size_t>(line)];
    if (target.example < 0 || memo_.document()->findBlockByNumber(line).text() != target.text) return nullptr;
    const CheckResult& result = results_[static_cast<std::size_t>(target.result)];
    const auto example = static_cast<std::size_t>(target.example);
    const bool hasRows = example < result.exampleRows.size() && result.exampleRows[example].count > 0;
    return namesAnId(result.id) || hasRows ? &target : nullptr;
}

QString ControlMemo::actionText(int line) const
{
    const Target* target = targetOf(line);
    if (!target) return {};
    const CheckId id = results_[static_cast<std::size_t>(target->result)].id;
    return id == CheckId::UnknownAccounts    ? "Toon de regels van deze rekening in Transacties"
           : id == CheckId::UnknownRelations ? "Toon de regels van deze relatie in Transacties"
                                             : "Toon deze regels in Transacties";
}

void ControlMemo::goToRows(int line)
{
    const Target* target = targetOf(line);
    if (!target) return;
    const CheckResult& result = results_[static_cast<std::size_t>(target->result)];
    const auto example = static_cast<std::size_t>(target->example);
    showTransactions_();
    if (namesAnId(result.id)) {
        // The example is the ID itself; the empty one stands for lines without it.
        const std::string& id = result.examples[example].front().text;
        const int column = result.id == CheckId::UnknownAccounts ? columns_.accID : columns_.custSupID;
        transactions_.applyBuiltFilter(FilterNode::allOf({FilterNode::where(
            column, id.empty() ? FilterCondition{FilterCondition::Op::Blank, {}} : FilterCondition{FilterCondition::Op::Equals, id})}));
        return;
    }
    // Stored rows are in load order; the table shows the last stored first.
    const RowSpan rows = result.exampleRows[example];
    const int stored = transactions_.model().rows().rowCount();
    if (rows.first + rows.count > static_cast<std::uint32_t>(stored)) return;  // not the load the memo shows
    selectTableRows(stored - static_cast<int>(rows.first + rows.count), static_cast<int>(rows.count));
}

void ControlMemo::selectTableRows(int first, int count)
{
    TableGridModel& model = transactions_.model();
    if (model.busy()) return afterChange([=, this] { selectTableRows(first, count); });
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(count));
    std::iota(rows.begin(), rows.end(), static_cast<std::uint32_t>(first));
    GridChoices showing = model.grid().choicesShowing(rows);
    if (showing == model.requested()) return selectShownRows(first, count);
    // Waits for the grid's own handling of the new rows (it puts back its current row) to end.
    afterChange([=, this] { selectShownRows(first, count); });
    model.setChoices(std::move(showing));
}

void ControlMemo::afterChange(std::function<void()> then)
{
    TableGridModel& model = transactions_.model();
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    const auto once = [connections, then = std::move(then)] {
        const std::function<void()> run = then;  // the connections own this lambda
        for (const QMetaObject::Connection& c : *connections) disconnect(c);
        run();
    };
    connections->push_back(connect(&model, &TableGridModel::reloaded, this, once));
    connections->push_back(connect(&model, &TableGridModel::failed, this, [once](const QString&) { once(); }));
}

void ControlMemo::selectShownRows(int first, int count)
{
    const TableGridModel& model = transactions_.model();
    const GridRows& grid = model.grid();
    QItemSelection selection;
    int current = -1;
    for (int row = first; row < first + count; ++row) {
        const int line = grid.displayRowOf(static_cast<std::uint32_t>(row));
        if (line < 0 || grid.display(line).isGroup || grid.display(line).index != static_cast<std::uint32_t>(row)) continue;
        selection.select(model.index(line, 0), model.index(line, model.columnCount() - 1));
        current = current < 0 ? line : std::min(current, line);
    }
    if (current < 0) return;  // another change came in between and hides them again
    QTableView& view = *transactions_.view();
    const QModelIndex at = model.index(current, std::max(0, view.currentIndex().column()));
    view.selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    view.scrollTo(at, QAbstractItemView::PositionAtCenter);
    view.setFocus();
}

void ControlMemo::openContextMenu(const QPoint& at)
{
    const int line = memo_.cursorForPosition(at).blockNumber();
    std::unique_ptr<QMenu> menu(memo_.createStandardContextMenu(at));
    if (const QString text = actionText(line); !text.isEmpty()) {
        auto* go = new QAction(text, menu.get());
        connect(go, &QAction::triggered, this, [this, line] { goToRows(line); });
        menu->insertAction(menu->actions().value(0), go);
        menu->insertSeparator(menu->actions().value(1));
    }
    menu->exec(memo_.mapToGlobal(at));
}

}  // namespace kavro
