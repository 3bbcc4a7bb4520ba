/*
 * Links memo lines to transaction rows: show() keeps the check results and, per line, the result
 * and example that line came from. targetOf() accepts a line only if its text is unchanged and it
 * leads somewhere; the context menu then offers goToRows(). goToRows() either filters the
 * transactions grid on an ID or selects the example's stored rows, mapping load order to the
 * grid's order.
 */
#include "ui/window/control_memo.h"

#include <memory>
#include <numeric>
#include <QMenu>
#include <QTextBlock>

#include "ui/window/shown_text.h"

namespace kavro {
namespace {

// Only these checks have an ID as their example, so they lead to rows even without example rows.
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
    // An empty result list leaves the memo text, results_ and lines_ untouched.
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
    // A negative example marks a line with no example; a block whose text differs from the stored
    // text has been edited.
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
    // For example, with 100 stored rows and first 10, count 3, stored rows 10 to 12 are table rows
    // 89 to 87, so the selection starts at 100 - 13 = 87.
    if (rows.first + rows.count > static_cast<std::uint32_t>(stored)) return;  // not the load the memo shows
    transactions_.selectTableRows(stored - static_cast<int>(rows.first + rows.count), static_cast<int>(rows.count));
}

void ControlMemo::openContextMenu(const QPoint& at)
{
    // The line is the block under the click, not the one holding the text cursor.
    const int line = memo_.cursorForPosition(at).blockNumber();
    std::unique_ptr<QMenu> menu(memo_.createStandardContextMenu(at));
    if (const QString text = actionText(line); !text.isEmpty()) {
        auto* go = new QAction(text, menu.get());
        connect(go, &QAction::triggered, this, [this, line] { goToRows(line); });
        // With no standard actions, value(0) is null and the action is appended.
        menu->insertAction(menu->actions().value(0), go);
        menu->insertSeparator(menu->actions().value(1));
    }
    menu->exec(memo_.mapToGlobal(at));
}

}  // namespace kavro
