#pragma once
// The table view of a DataGrid: it says "<No data to display>" when there are no rows, Ctrl+C
// copies the selected cells through its grid, the arrow, +/- and Enter keys open and close a group
// row, and typing does not jump to a matching row (no incremental search).

#include <QTableView>

namespace kavro {

class GridTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString&) override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kavro
