#pragma once
// The table view of a DataGrid: it says "<No data to display>" when there are no rows, Ctrl+C
// asks for a copy of the selected cells, the arrow, +/- and Enter keys ask to open or close a
// group row, Enter on a data row asks to activate it, and typing does not jump to a matching row (no incremental search). A group row is
// drawn as one band across the view with its caption at the view's left edge, whatever the
// horizontal scroll and the order of the columns; a click on its ▸/▾ asks to open or close it.
// The button in the corner above the row indicator is the view's own (Qt's selects all).
// What is asked is the grid's to do: the view only says so, through its signals.

#include <QTableView>

class QToolButton;

namespace kavro {

class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);
    void keyboardSearch(const QString&) override {}

    enum class GroupChange { Toggle, Open, Close };
    // The button in the corner above the row indicator.
    QToolButton* cornerButton() const { return corner_; }

    // Gives every row this height. The header's own way emits a signal per row and has the view
    // note each one, seconds at millions of rows; this sets them quietly and lays out once.
    void setAllRowsHeight(int height);

    // Where a group row's caption and its open/close mark are drawn, in viewport coordinates.
    QRect groupCaptionRect(int row) const;
    QRect groupMarkRect(int row) const;

signals:
    void copyRequested();
    // A group row asked to open or close (Open and Close only where it is not so already).
    void groupChangeRequested(int row, GroupChange change);
    // Enter on a data row.
    void activateRequested();

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool isGroupRow(int row) const;
    // Asks to open or close the group at a click on its mark; whether it did.
    bool toggleAtMark(const QPoint& point);

    QToolButton* corner_;
};

}  // namespace kavro
