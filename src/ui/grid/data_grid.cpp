#include "ui/grid/data_grid.h"

#include "ui/grid/custom_filter_dialog.h"
#include "ui/grid/filter_builder.h"
#include "ui/grid/filter_header.h"
#include "ui/grid/grid_export.h"
#include "ui/grid/summary_footer.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QItemSelection>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <functional>
#include <numeric>

namespace kavro {
namespace {

const QString kAll = QStringLiteral("(All)");
const QString kCustom = QStringLiteral("(Custom...)");
const QString kBlanks = QStringLiteral("(Blanks)");
const QString kNonBlanks = QStringLiteral("(NonBlanks)");

}  // namespace

DataGrid::DataGrid(TableGridModel& model, Options options, QWidget* parent) : QWidget(parent), model_(model)
{
    view_ = new GridTableView(this);
    auto* filterHeader = new FilterHeader(view_);
    filterHeader->isFiltered = [this](int column) { return filtered(column); };
    view_->setHorizontalHeader(filterHeader);
    connect(filterHeader, &FilterHeader::dropDownClicked, this,
            [this](int section, const QPoint& at) { openFilterDropDown(section, at); });
    view_->setModel(&model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // The header paints no selection, but Qt asks for each column it paints whether every row has
    // it selected, a walk over all rows: after Ctrl+A at millions of rows a stall at each paint.
    // The header gets a selection of its own, always empty.
    header->setSelectionModel(new QItemSelectionModel(&model_, header));
    header->setSortIndicatorShown(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // A header press sorts (on release), never selects its column: that would move the current
    // row to the top of the view, and the user's place is kept across a sort.
    // The table view selects columns through these two signals: its connections go, any other stays.
    QObject::disconnect(header, &QHeaderView::sectionPressed, view_, nullptr);
    QObject::disconnect(header, &QHeaderView::sectionEntered, view_, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    // The header moves its arrow on a click of its own (also on the release that ends a press
    // dragged off to the group panel): the arrow goes back to the order the rows are in.
    connect(header, &QHeaderView::sortIndicatorChanged, this, &DataGrid::showSortArrow);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& p) { openFilterDropDown(header->logicalIndexAt(p), header->mapToGlobal(p)); });

    QHeaderView* rows = view_->verticalHeader();
    rows->setVisible(options.rowIndicator);
    rows->setFixedWidth(14);
    rows->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    if (options.rowSizing) {
        rows->setSectionResizeMode(QHeaderView::Interactive);
        // One height for all data rows: the one the user dragged to.
        connect(rows, &QHeaderView::sectionResized, this, [this](int, int, int size) { view_->setAllRowsHeight(size); });
    } else {
        rows->setSectionResizeMode(QHeaderView::Fixed);
    }
    if (options.rowIndicator) {
        // The corner button at the head of the row indicator opens the column chooser.
        view_->cornerButton()->setToolTip(QStringLiteral("Click here to show/hide/move columns"));
        connect(view_->cornerButton(), &QAbstractButton::clicked, this, &DataGrid::showColumnChooser);
    }
    connect(view_, &GridTableView::copyRequested, this, [this] { copySelection(); });
    connect(view_, &GridTableView::activateRequested, this, &DataGrid::activateCurrentRow);
    connect(view_, &GridTableView::groupChangeRequested, this, [this](int row, GridTableView::GroupChange change) {
        if (change == GridTableView::GroupChange::Toggle)
            toggleGroup(row);
        else
            setGroupOpen(row, change == GridTableView::GroupChange::Open);
    });

    filterBar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(filterBar_);
    bar->setContentsMargins(4, 2, 4, 2);
    auto* clear = new QPushButton(QStringLiteral("✕"), filterBar_);
    clear->setToolTip(QStringLiteral("Clear the filter"));
    clear->setFlat(true);
    filterEnabled_ = new QCheckBox(filterBar_);
    filterEnabled_->setChecked(true);
    filterLabel_ = new QLabel(filterBar_);
    auto* customize = new QPushButton(QStringLiteral("Customize..."), filterBar_);
    bar->addWidget(clear);
    bar->addWidget(filterEnabled_);
    bar->addWidget(filterLabel_, 1);
    bar->addWidget(customize);
    connect(customize, &QPushButton::clicked, this, &DataGrid::openFilterBuilder);
    connect(clear, &QPushButton::clicked, this, [this] {
        switchFiltersOn(false);
        model_.clearFilters();
        updateFilterBar();
    });
    connect(filterEnabled_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            switchedOff_ = model_.requested().filters;
            switchedOffExpression_ = model_.requested().expression;
            model_.clearFilters();
        } else {
            switchFiltersOn(true);
        }
        updateFilterBar();
    });
    filterBar_->hide();

    groupPanel_ = new GroupPanel(this);
    groupPanel_->groupBy = [this](int column) { groupBy(column); };
    groupPanel_->ungroup = [this](int column) { ungroup(column); };
    // A header dragged down or up out of the header row can be dropped on the group panel; a
    // group button dropped on the grid ungroups.
    header->viewport()->installEventFilter(this);
    view_->setAcceptDrops(true);
    view_->viewport()->setAcceptDrops(true);
    view_->viewport()->installEventFilter(this);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.data(TableGridModel::kIsGroupRole).toBool())
            toggleGroup(index.row());
        else
            activateCurrentRow();
    });

    // A running bar while the rows are reordered in the background; the busy cursor over the grid.
    busyBar_ = new QProgressBar(this);
    busyBar_->setRange(0, 0);
    busyBar_->setTextVisible(false);
    busyBar_->setFixedHeight(6);
    busyBar_->hide();
    connect(&model_, &TableGridModel::busyChanged, this, [this](bool busy) {
        busyBar_->setVisible(busy);
        if (busy)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupPanel_);
    layout->addWidget(busyBar_);
    layout->addWidget(view_);
    layout->addWidget(filterBar_);
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::rememberCurrent);
    connect(&model_, &TableGridModel::reloaded, this, &DataGrid::afterReload);
    export_ = new GridExport(*this);
    connect(&model_, &TableGridModel::failed, this, [this](const QString& message) {
        showChoices();
        export_->showMessage(QStringLiteral("The grid could not show this change: %1").arg(message));
    });
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = view_->horizontalHeader();
    if (watched == header->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            headerPressedAt_ = e->position().toPoint();
            headerPressedColumn_ = header->logicalIndexAt(headerPressedAt_);
        } else if (event->type() == QEvent::MouseMove && headerPressedColumn_ >= 0) {
            auto* e = static_cast<QMouseEvent*>(event);
            const int y = e->position().toPoint().y();
            if ((e->buttons() & Qt::LeftButton) && (y < -4 || y > header->height() + 4)) {
                const int column = headerPressedColumn_;
                headerPressedColumn_ = -1;
                // Release the header's own press before the drag takes the mouse; that release is
                // no click on the header, so it does not sort.
                draggingHeader_ = true;
                QMouseEvent release(QEvent::MouseButtonRelease, headerPressedAt_, e->globalPosition(), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(header->viewport(), &release);
                draggingHeader_ = false;
                GroupPanel::dragColumn(header, GroupPanel::kColumnMime, column);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            headerPressedColumn_ = -1;
        }
    } else if (watched == view_->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (e->mimeData()->hasFormat(GroupPanel::kGroupedMime)) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasFormat(GroupPanel::kGroupedMime)) {
                ungroup(e->mimeData()->data(GroupPanel::kGroupedMime).toInt());
                e->acceptProposedAction();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::groupBy(int column)
{
    std::vector<int> levels = model_.requested().grouping;
    if (column < 0 || column >= model_.columnCount() || std::find(levels.begin(), levels.end(), column) != levels.end()) return;
    levels.push_back(column);
    regroup(std::move(levels));
}

void DataGrid::ungroup(int column)
{
    std::vector<int> levels = model_.requested().grouping;
    const auto it = std::find(levels.begin(), levels.end(), column);
    if (it == levels.end()) return;
    levels.erase(it);
    regroup(std::move(levels));
}

void DataGrid::regroup(std::vector<int> levels)
{
    model_.setGrouping(std::move(levels));
    showChoices();
}

void DataGrid::showChoices()
{
    const GridChoices& asked = model_.requested();
    // A grouped column leaves the header row; ungrouped, it comes back.
    for (int column : columnsOutForGrouping_)
        if (std::find(asked.grouping.begin(), asked.grouping.end(), column) == asked.grouping.end()) view_->setColumnHidden(column, false);
    for (int column : asked.grouping) view_->setColumnHidden(column, true);
    columnsOutForGrouping_ = asked.grouping;
    showGroupingPanel();
    updateFilterBar();
    showSortArrow();
}

void DataGrid::showSortArrow()
{
    const GridChoices& asked = model_.requested();
    QHeaderView* header = view_->horizontalHeader();
    const auto column = asked.sortColumn();
    header->setSortIndicatorShown(column.has_value());
    header->setSortIndicator(column.value_or(-1), asked.sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DataGrid::toggleGroup(int displayRow)
{
    const auto& grid = model_.grid();
    if (displayRow < 0 || displayRow >= grid.displayCount() || !grid.display(displayRow).isGroup) return;
    // As asked last: a second click before the first is shown undoes it.
    const bool isExpanded = model_.requested().expanded.count(grid.groups()[grid.display(displayRow).index].key) > 0;
    model_.setExpanded(displayRow, !isExpanded);
}

void DataGrid::setGroupOpen(int displayRow, bool open)
{
    const auto& grid = model_.grid();
    if (displayRow < 0 || displayRow >= grid.displayCount() || !grid.display(displayRow).isGroup) return;
    const bool isExpanded = model_.requested().expanded.count(grid.groups()[grid.display(displayRow).index].key) > 0;
    if (isExpanded != open) model_.setExpanded(displayRow, open);
}

void DataGrid::showGroupingPanel()
{
    const std::vector<int>& grouping = model_.requested().grouping;
    std::vector<QString> captions;
    for (int column : grouping) captions.push_back(model_.headerData(column, Qt::Horizontal).toString());
    groupPanel_->showGrouping(grouping, captions);
}

void DataGrid::rememberCurrent()
{
    const QModelIndex index = view_->currentIndex();
    const auto& grid = model_.grid();
    current_ = {};
    if (!index.isValid() || index.row() >= grid.displayCount()) return;
    const DisplayRow line = grid.display(index.row());
    current_.valid = true;
    current_.group = line.isGroup;
    current_.column = index.column();
    if (line.isGroup) {
        const RowGroup& group = grid.groups()[line.index];
        current_.key = group.key;
        current_.row = grid.visibleRows()[group.first];
    } else {
        current_.row = line.index;
    }
}

void DataGrid::afterReload()
{
    showChoices();
    view_->horizontalHeader()->viewport()->update();  // the filtered columns' marks
    const auto& grid = model_.grid();
    int line = -1;
    int column = view_->horizontalHeader()->logicalIndex(0);
    if (model_.reloadedNewRows()) {
        // New rows: the focus follows the table's current row (after a load: where the last walk ended).
        const int current = model_.table().currentPosition();
        if (current >= 0) line = grid.displayRowOf(static_cast<std::uint32_t>(current));
    } else if (current_.valid) {
        // The same line as before: the group, else the table row or the nearest one let through.
        if (current_.group) line = grid.displayRowOfGroup(current_.key);
        if (line < 0) line = grid.displayRowOf(current_.row);
        column = current_.column;
    }
    if (line < 0) return;
    if (view_->isColumnHidden(column)) column = view_->horizontalHeader()->logicalIndex(0);
    const QModelIndex index = model_.index(line, std::max(0, column));
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
}

void DataGrid::setFooter(SummaryFooter* footer)
{
    footer_ = footer;
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(view_) + 1, footer);
}

void DataGrid::headerClicked(int column)
{
    if (draggingHeader_) return;
    const GridChoices& asked = model_.requested();
    const bool again = asked.sortColumn() == column;
    const bool ascending = again ? !asked.sortAscending() : true;
    model_.sortBy(column, ascending);
    showSortArrow();
}

QStringList DataGrid::fixedFilterEntries(int column) const
{
    QStringList entries{kAll, kCustom, kBlanks, kNonBlanks};
    if (const auto used = lastUsed_.find(column); used != lastUsed_.end())
        for (const QString& v : used->second) entries << v;
    return entries;
}

QStringList DataGrid::filterEntries(int column) const
{
    return fixedFilterEntries(column) + model_.distinctValues(column);
}

void DataGrid::remember(int column, const QString& value)
{
    auto& used = lastUsed_[column];
    used.erase(std::remove(used.begin(), used.end(), value), used.end());
    used.push_front(value);
    if (used.size() > kLastUsed) used.pop_back();
}

void DataGrid::chooseFilterEntry(int column, const QString& entry)
{
    // Choosing a filter while they are switched off switches them on again.
    switchFiltersOn(!filterEnabled_->isChecked());
    if (entry == kAll) {
        model_.clearFilter(column);
    } else if (entry == kCustom) {
        openCustomFilter(column);
    } else if (entry == kBlanks) {
        model_.setFilter(column, ColumnFilter::blanks());
    } else if (entry == kNonBlanks) {
        model_.setFilter(column, ColumnFilter::nonBlanks());
    } else {
        model_.setFilter(column, ColumnFilter::oneOf({entry.toStdString()}));
        remember(column, entry);
    }
    updateFilterBar();
}

void DataGrid::openFilterDropDown(int column, const QPoint& at)
{
    if (column < 0) return;
    // A list view over a string list, not menu items: a column can hold a million distinct values.
    QMenu menu(this);
    auto* list = new QListView(&menu);
    // It opens at once with the fixed entries; the column's values follow when listed (in the
    // background the first time: a column can hold hundreds of thousands of them).
    const QStringList fixed = fixedFilterEntries(column);
    auto* entries = new QStringListModel(fixed, list);
    list->setModel(entries);
    list->setCursor(Qt::BusyCursor);
    model_.distinctValues(column, entries, [list, entries, fixed](const QStringList& values) {
        entries->setStringList(fixed + values);
        list->unsetCursor();
    });
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMinimumSize(220, 280);
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(list);
    menu.addAction(action);
    // Under the list, the grid's copy and export entries (the header's context menu).
    menu.addSeparator();
    export_->addActions(menu);
    QString chosen;
    connect(list, &QListView::clicked, &menu, [&](const QModelIndex& index) {
        chosen = index.data().toString();
        menu.close();
    });
    menu.exec(at);
    if (!chosen.isEmpty()) chooseFilterEntry(column, chosen);
}

void DataGrid::openCustomFilter(int column)
{
    const QString field = model_.headerData(column, Qt::Horizontal).toString();
    if (auto filter = askCustomFilter(this, field)) model_.setFilter(column, std::move(*filter));
}

FilterNode DataGrid::currentFilter() const
{
    // Every column filter and the builder's expression, all of which must hold.
    const bool off = !filterEnabled_->isChecked();
    const auto& filters = off ? switchedOff_ : model_.requested().filters;
    const auto& expression = off ? switchedOffExpression_ : model_.requested().expression;
    FilterNode all = FilterNode::allOf();
    for (const auto& [column, f] : filters) all.children.push_back(FilterNode::fromColumnFilter(column, f));
    if (expression) {
        if (expression->isGroup && !expression->joinWithOr)
            all.children.insert(all.children.end(), expression->children.begin(), expression->children.end());
        else
            all.children.push_back(*expression);
    }
    return all;
}

QStringList DataGrid::columnCaptions() const
{
    QStringList captions;
    for (int column = 0; column < model_.columnCount(); ++column) captions << model_.headerData(column, Qt::Horizontal).toString();
    return captions;
}

QString DataGrid::filterText() const
{
    return describeFilter(currentFilter(), columnCaptions());
}

void DataGrid::openFilterBuilder()
{
    FilterBuilder builder(columnCaptions(), currentFilter(), this);
    if (builder.exec() != QDialog::Accepted) return;
    applyBuiltFilter(builder.filter());
}

void DataGrid::applyBuiltFilter(const FilterNode& filter)
{
    switchFiltersOn(false);
    model_.clearFilters();
    if (!filter.children.empty()) model_.setFilterExpression(filter);
    updateFilterBar();
}

void DataGrid::switchFiltersOn(bool restore)
{
    if (restore) {
        for (const auto& [column, f] : switchedOff_) model_.setFilter(column, f);
        if (switchedOffExpression_) model_.setFilterExpression(switchedOffExpression_);
    }
    switchedOff_.clear();
    switchedOffExpression_.reset();
    const QSignalBlocker quiet(filterEnabled_);
    filterEnabled_->setChecked(true);
}

void DataGrid::updateFilterBar()
{
    const QString text = filterText();
    filterLabel_->setText(text);
    filterBar_->setVisible(!text.isEmpty());
    view_->horizontalHeader()->viewport()->update();
}

bool DataGrid::filtered(int column) const
{
    // A column filter, or a condition of the builder's on the column.
    const GridChoices& asked = model_.requested();
    if (asked.filters.count(column)) return true;
    const std::function<bool(const FilterNode&)> mentions = [&](const FilterNode& node) {
        if (!node.isGroup) return node.column == column;
        return std::any_of(node.children.begin(), node.children.end(), mentions);
    };
    return asked.expression && mentions(*asked.expression);
}

void DataGrid::copySelection(bool withHeaders) const
{
    copyCells(*this, withHeaders, export_->showMessage);
}

namespace {

// Keeps a menu of check items open while the user ticks several of them: a click (or Enter,
// Space) toggles the item under it without closing the menu.
class StaysOpen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = static_cast<QMenu*>(watched);
        QAction* action = nullptr;
        if (event->type() == QEvent::MouseButtonRelease)
            action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) action = menu->activeAction();
        }
        if (!action || !action->isCheckable() || !action->isEnabled()) return false;
        action->toggle();
        return true;
    }
};

}  // namespace

void DataGrid::selectTableRows(int first, int count)
{
    if (model_.busy()) return afterChange([=, this] { selectTableRows(first, count); });
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(count));
    std::iota(rows.begin(), rows.end(), static_cast<std::uint32_t>(first));
    GridChoices showing = model_.grid().choicesShowing(rows);
    if (showing == model_.requested()) return selectShownRows(first, count);
    // Waits for the grid's own handling of the new rows (it puts back its current row) to end.
    afterChange([=, this] { selectShownRows(first, count); });
    model_.setChoices(std::move(showing));
}

void DataGrid::afterChange(std::function<void()> then)
{
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    const auto once = [connections, then = std::move(then)] {
        const std::function<void()> run = then;  // the connections own this lambda
        for (const QMetaObject::Connection& c : *connections) disconnect(c);
        run();
    };
    connections->push_back(connect(&model_, &TableGridModel::reloaded, this, once));
    connections->push_back(connect(&model_, &TableGridModel::failed, this, [once](const QString&) { once(); }));
}

void DataGrid::selectShownRows(int first, int count)
{
    const GridRows& grid = model_.grid();
    QItemSelection selection;
    int current = -1;
    for (int row = first; row < first + count; ++row) {
        const int line = grid.displayRowOf(static_cast<std::uint32_t>(row));
        if (line < 0 || grid.display(line).isGroup || grid.display(line).index != static_cast<std::uint32_t>(row)) continue;
        selection.select(model_.index(line, 0), model_.index(line, model_.columnCount() - 1));
        current = current < 0 ? line : std::min(current, line);
    }
    if (current < 0) return;  // another change came in between and hides them again
    const QModelIndex at = model_.index(current, std::max(0, view_->currentIndex().column()));
    view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(at, QAbstractItemView::PositionAtCenter);
    view_->setFocus();
}

std::optional<std::uint32_t> DataGrid::currentTableRow() const
{
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid() || model_.busy() || current.row() >= model_.grid().displayCount()) return std::nullopt;
    const DisplayRow row = model_.grid().display(current.row());
    if (row.isGroup) return std::nullopt;
    return row.index;
}

void DataGrid::activateCurrentRow()
{
    if (const auto row = currentTableRow()) emit rowActivated(*row);
}

void DataGrid::addRowAction(QAction* action)
{
    rowActions_.push_back(action);
}

void DataGrid::showColumnChooser()
{
    QMenu menu(this);
    menu.setObjectName("columnChooser");
    for (int column = 0; column < model_.columnCount(); ++column) {
        QAction* a = menu.addAction(model_.headerData(column, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!view_->isColumnHidden(column));
        connect(a, &QAction::toggled, this, [this, column](bool shown) { view_->setColumnHidden(column, !shown); });
    }
    StaysOpen staysOpen;
    menu.installEventFilter(&staysOpen);
    menu.exec(view_->mapToGlobal(QPoint(0, view_->horizontalHeader()->height())));
}

}  // namespace kavro
