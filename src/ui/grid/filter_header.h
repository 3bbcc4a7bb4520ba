#pragma once
// The column headers of a DataGrid, with a filter drop-down button inside the right of each
// section, clear of the edge that sizes the column: a click on the button asks for the column's
// filter list (dropDownClicked), a click elsewhere goes to the header as usual (sorting, moving,
// sizing). The caption and the sort arrow keep to the left of the button; a filtered column's
// button is highlighted.

#include <QHeaderView>
#include <functional>

namespace kavro {

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);
    // Whether a point of the header lies on a section's drop-down button; gives the section.
    bool onDropDown(const QPoint& point, int& section) const;
    // The drop-down button of a section whose header cell is `section`.
    QRect buttonRect(const QRect& section) const;
    static constexpr int kButtonWidth = 14;

    // Whether a column's filter is in force.
    std::function<bool(int column)> isFiltered;

signals:
    void dropDownClicked(int section, const QPoint& globalPosition);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The space kept free at a section's right edge, where dragging sizes the column.
    int edgeMargin() const;
};

}  // namespace kavro
