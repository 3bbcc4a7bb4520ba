#pragma once
// The footer row of a grid: column summaries (sums of money columns, the number of rows) over the
// rows the grid shows, each under its column as the columns move, size and scroll. A sum over no
// rows shows nothing, the count shows 0. A number is never shown cut: new rows widen a column to
// its summary, and a summary wider than a column the user narrowed is shortened with a visible
// mark ("…"), its whole value in the tooltip.

#include <QHeaderView>
#include <QLabel>
#include <QAbstractScrollArea>
#include <QWidget>
#include <vector>

#include "ui/grid/column_summary.h"
#include "ui/grid/table_grid_model.h"

namespace kavro {

class SummaryFooter : public QWidget {
    Q_OBJECT
public:
    // Shown below `view`, each item under its column, following the columns' positions.
    SummaryFooter(const TableGridModel& model, QAbstractScrollArea& view, QHeaderView& header, std::vector<ColumnSummary> items,
                  QWidget* parent = nullptr);

    // The value under an item, whole.
    QString text(std::size_t item) const { return texts_[item]; }
    // The label that shows it.
    const QLabel* label(std::size_t item) const { return labels_[item]; }
    const std::vector<ColumnSummary>& items() const { return items_; }

public slots:
    void recompute();
    // Puts each summary under its column again (also after columns were hidden or shown).
    void place();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const TableGridModel& model_;
    QHeaderView& header_;
    std::vector<ColumnSummary> items_;
    std::vector<QLabel*> labels_;
    std::vector<QString> texts_;
};

}  // namespace kavro
