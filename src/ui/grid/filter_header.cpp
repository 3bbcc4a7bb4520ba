/*
 * Draws each horizontal header section with a drop-down button at its right, and sends left
 * presses on that button to dropDownClicked instead of the header's own handling. buttonRect
 * places the button inside a section rectangle, and both paintSection and onDropDown use it, so
 * what is drawn is what is hit.
 */
#include "ui/grid/filter_header.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace kavro {

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

int FilterHeader::edgeMargin() const
{
    // The style's grip margin plus two pixels.
    return style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this) + 2;
}

QRect FilterHeader::buttonRect(const QRect& section) const
{
    const int right = section.right() + 1 - edgeMargin();
    // With right() 99 and a margin of 6, right is 94 and the button spans x 80 to 93.
    return QRect(right - kButtonWidth, section.top() + 2, kButtonWidth, section.height() - 4);
}

bool FilterHeader::onDropDown(const QPoint& point, int& section) const
{
    section = logicalIndexAt(point);
    if (section < 0) return false;
    // The cell is in viewport coordinates, like the point, so scrolled and moved sections test
    // correctly.
    const QRect cell(sectionViewportPosition(section), 0, sectionSize(section), height());
    return buttonRect(cell).contains(point);
}

void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The whole cell's background, then caption and sort arrow left of the button.
    QStyleOptionHeader background;
    initStyleOption(&background);
    background.rect = rect;
    background.section = logicalIndex;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &background, painter, this);
    painter->restore();
    const QRect button = buttonRect(rect);
    painter->save();
    painter->setClipRect(rect);
    // The base class draws the caption and sort arrow only left of the button; std::max keeps the
    // width at zero in a section narrower than the button.
    QHeaderView::paintSection(painter, QRect(rect.left(), rect.top(), std::max(0, button.left() - rect.left()), rect.height()),
                              logicalIndex);
    painter->restore();
    painter->save();
    // isFiltered may be unset, in which case no button is highlighted.
    if (isFiltered && isFiltered(logicalIndex)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::Highlight));
        painter->drawRoundedRect(button, 2, 2);
        painter->setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter->setPen(palette().color(QPalette::ButtonText));
    }
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("▾"));
    painter->restore();
}

void FilterHeader::mousePressEvent(QMouseEvent* event)
{
    int section = -1;
    // Any other press, including a right click, reaches the base class, so sorting, moving and
    // sizing still work.
    if (event->button() == Qt::LeftButton && onDropDown(event->position().toPoint(), section)) {
        emit dropDownClicked(section, event->globalPosition().toPoint());
        return;
    }
    QHeaderView::mousePressEvent(event);
}

}  // namespace kavro
