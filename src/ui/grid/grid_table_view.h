#pragma once
// The table view of a DataGrid: it says "<No data to display>" when there are no rows, Ctrl+C
// copies the selected cells through its grid, the arrow, +/- and Enter keys open and close a group
// row, and typing does not jump to a matching row (no incremental search). A group row is drawn
// as one band across the view with its caption at the view's left edge, whatever the horizontal
// scroll and the order of the columns; a click on its ▸/▾ opens or closes it.

#include <QTableView>

namespace kavro {

class GridTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString&) override {}

    // Gives every row this height. The header's own way emits a signal per row and has the view
    // note each one, seconds at millions of rows; this sets them quietly and lays out once.
    void setAllRowsHeight(int height);

    // Where a group row's caption and its open/close mark are drawn, in viewport coordinates.
    QRect groupCaptionRect(int row) const;
    QRect groupMarkRect(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool isGroupRow(int row) const;
    // Opens or closes the group at a click on its mark; whether it did.
    bool toggleAtMark(const QPoint& point);
};

}  // namespace kavro
