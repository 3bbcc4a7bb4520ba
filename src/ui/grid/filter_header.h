#pragma once
// The column headers of a DataGrid, with a filter drop-down button at the right of each section:
// a click on the button asks for the column's filter list (dropDownClicked), a click elsewhere
// goes to the header as usual (sorting, moving, sizing).

#include <QHeaderView>

namespace kavro {

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);
    // Whether a point of the header lies on a section's drop-down button; gives the section.
    bool onDropDown(const QPoint& point, int& section) const;
    static constexpr int kButtonWidth = 14;

signals:
    void dropDownClicked(int section, const QPoint& globalPosition);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace kavro
