#include "ui/grid/grid_table_view.h"

#include <QKeyEvent>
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

}  // namespace kavro
