#include "ui/window/control_memo.h"

#include <QItemSelection>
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
    const auto within = [&](std::uint32_t row) { return row >= static_cast<std::uint32_t>(first) && row < static_cast<std::uint32_t>(first + count); };
    // Rows a filter hides come back with the filters cleared.
    for (int row = first; row < first + count; ++row)
        if (!model.grid().passes(static_cast<std::uint32_t>(row))) {
            transactions_.applyBuiltFilter(FilterNode::allOf());
            break;
        }
    // Groups holding the rows are expanded, outermost first.
    std::vector<std::size_t> positions;  // of the rows in the visible order
    const auto& visible = model.grid().visibleRows();
    for (std::size_t p = 0; p < visible.size(); ++p)
        if (within(visible[p])) positions.push_back(p);
    const auto holdsOne = [&positions](const RowGroup& group) {
        return std::any_of(positions.begin(), positions.end(), [&](std::size_t p) { return p >= group.first && p < group.last; });
    };
    for (bool expanded = true; expanded;) {
        expanded = false;
        for (int d = 0; d < model.grid().displayCount() && !expanded; ++d) {
            const DisplayRow row = model.grid().display(d);
            if (!row.isGroup) continue;
            const RowGroup& group = model.grid().groups()[row.index];
            if (!model.grid().expanded(group) && holdsOne(group)) {
                model.setExpanded(d, true);
                expanded = true;
            }
        }
    }
    QItemSelection selection;
    int current = -1;
    for (int d = 0; d < model.grid().displayCount(); ++d) {
        const DisplayRow row = model.grid().display(d);
        if (row.isGroup || !within(row.index)) continue;
        selection.select(model.index(d, 0), model.index(d, model.columnCount() - 1));
        if (current < 0) current = d;
    }
    if (current < 0) return;
    QTableView& view = *transactions_.view();
    view.selectionModel()->setCurrentIndex(model.index(current, std::max(0, view.currentIndex().column())), QItemSelectionModel::NoUpdate);
    view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    view.scrollTo(model.index(current, std::max(0, view.currentIndex().column())));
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
