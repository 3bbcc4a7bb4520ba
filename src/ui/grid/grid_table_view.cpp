#include "ui/grid/grid_table_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QPainter>
#include <QToolButton>

#include "ui/grid/table_grid_model.h"

namespace kavro {
namespace {

constexpr int kCaptionMargin = 4;

}  // namespace

GridTableView::GridTableView(QWidget* parent) : QTableView(parent), corner_(new QToolButton(this))
{
    setCornerButtonEnabled(false);  // ours lies over Qt's
    corner_->setAutoRaise(true);
}

void GridTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // Over the corner where the headers meet, as Qt's own corner button.
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    corner_->setGeometry(frameWidth(), frameWidth(), rows->isVisible() ? rows->width() : 0, columns->isVisible() ? columns->height() : 0);
    corner_->setVisible(rows->isVisible() && columns->isVisible());
    corner_->raise();
}

void GridTableView::setAllRowsHeight(int height)
{
    QHeaderView* rows = verticalHeader();
    if (height == rows->defaultSectionSize()) return;
    {
        const QSignalBlocker quiet(rows);
        rows->setDefaultSectionSize(height);
    }
    updateGeometries();
    rows->viewport()->update();
    viewport()->update();
}

bool GridTableView::isGroupRow(int row) const
{
    return model() && row >= 0 && model()->index(row, 0).data(TableGridModel::kIsGroupRole).toBool();
}

QRect GridTableView::groupCaptionRect(int row) const
{
    return QRect(kCaptionMargin, rowViewportPosition(row), std::max(0, viewport()->width() - 2 * kCaptionMargin), rowHeight(row));
}

QRect GridTableView::groupMarkRect(int row) const
{
    // The caption starts with the level's indent and the mark ("▸ " or "▾ ").
    const QString text = model()->index(row, 0).data().toString();
    qsizetype indent = 0;
    while (indent < text.size() && text[indent] == ' ') ++indent;
    const QFontMetrics metrics = fontMetrics();
    const QRect caption = groupCaptionRect(row);
    const int left = caption.left() + metrics.horizontalAdvance(text.left(indent));
    return QRect(left, caption.top(), metrics.horizontalAdvance(text.mid(indent, 2)), caption.height());
}

void GridTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!model()) return;
    QPainter painter(viewport());
    if (model()->rowCount() == 0) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("<No data to display>"));
        return;
    }
    // Group rows over the cells: a band across the view, the caption at its left edge; cut with a
    // mark when the view is narrower (its tooltip gives the whole caption).
    const int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = model()->rowCount() - 1;
    for (int row = std::max(0, first); row <= last; ++row) {
        if (!isGroupRow(row)) continue;
        const QRect band(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
        const bool current = currentIndex().row() == row;
        painter.fillRect(band, palette().color(current ? QPalette::Highlight : QPalette::AlternateBase));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(band.bottomLeft(), band.bottomRight());
        painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Text));
        const QRect caption = groupCaptionRect(row);
        const QString text = model()->index(row, 0).data().toString();
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text, Qt::ElideRight, caption.width()));
    }
}

void GridTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // A sideways scroll moves the painted cells, but the group captions stay at the left edge:
    // paint the whole view again, or the moved pixels would show captions smeared or cut.
    if (dx != 0) viewport()->update();
}

bool GridTableView::toggleAtMark(const QPoint& point)
{
    const int row = rowAt(point.y());
    if (!isGroupRow(row) || !groupMarkRect(row).contains(point)) return false;
    setCurrentIndex(model()->index(row, std::max(0, currentIndex().column())));
    emit groupChangeRequested(row, GroupChange::Toggle);
    return true;
}

void GridTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && toggleAtMark(event->position().toPoint())) return;
    QTableView::mousePressEvent(event);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click on the mark toggles again, as the first did; elsewhere a double click does.
    if (event->button() == Qt::LeftButton && toggleAtMark(event->position().toPoint())) return;
    QTableView::mouseDoubleClickEvent(event);
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        return;
    }
    // On a group row: Right or + opens, Left or - closes, Enter toggles.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.data(TableGridModel::kIsGroupRole).toBool()) {
        const int key = event->key();
        if (key == Qt::Key_Right || key == Qt::Key_Plus || key == Qt::Key_Left || key == Qt::Key_Minus || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            const bool open = key == Qt::Key_Right || key == Qt::Key_Plus;
            const bool close = key == Qt::Key_Left || key == Qt::Key_Minus;
            emit groupChangeRequested(current.row(), open ? GroupChange::Open : close ? GroupChange::Close : GroupChange::Toggle);
            return;
        }
    }
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit activateRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace kavro
