#include "ui/grid/filter_header.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavro {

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
