// The grid's table view and its column headers with a filter drop-down button.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/grid/data_grid.h"

namespace kavro {

void GridTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("<No data to display>"));
    }
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    auto* grid = qobject_cast<DataGrid*>(parentWidget());
    if (grid && event->matches(QKeySequence::Copy)) {
        grid->copySelection();
        return;
    }
    // On a group row: Right or + expands, Left or - collapses, Enter toggles.
    const QModelIndex current = currentIndex();
    if (grid && current.isValid() && current.data(TableGridModel::kIsGroupRole).toBool()) {
        const int key = event->key();
        if (key == Qt::Key_Right || key == Qt::Key_Plus || key == Qt::Key_Left || key == Qt::Key_Minus || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            const bool expand = key == Qt::Key_Right || key == Qt::Key_Plus;
            const bool collapse = key == Qt::Key_Left || key == Qt::Key_Minus;
            const int row = current.row();
            auto& model = grid->model();
            const auto& group = model.grid().groups()[model.grid().display(row).index];
            const bool isExpanded = model.grid().expanded(group);
            if ((expand && !isExpanded) || (collapse && isExpanded) || (!expand && !collapse)) grid->toggleGroup(row);
            setCurrentIndex(model.index(row, current.column()));
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

bool FilterHeader::onDropDown(const QPoint& point, int& section) const
{
    section = logicalIndexAt(point);
    if (section < 0) return false;
    const int right = sectionViewportPosition(section) + sectionSize(section);
    return point.x() >= right - kButtonWidth && point.x() < right;
}

void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const QRect button(rect.right() - kButtonWidth + 1, rect.top(), kButtonWidth - 2, rect.height());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("▾"));
}

void FilterHeader::mousePressEvent(QMouseEvent* event)
{
    int section = -1;
    if (event->button() == Qt::LeftButton && onDropDown(event->position().toPoint(), section)) {
        emit dropDownClicked(section, event->globalPosition().toPoint());
        return;
    }
    QHeaderView::mousePressEvent(event);
}

}  // namespace kavro
