#pragma once
// The footer row of the transactions grid: under chosen columns, the sum of a money column or the
// number of rows, over the rows the grid shows. Sums are exact (ten-thousandths, as the currency
// reading gives them) and shown as "0.00" with the locale's separator; a sum over no rows shows
// nothing, the count shows 0.

#include <QHeaderView>
#include <QLabel>
#include <QAbstractScrollArea>
#include <QWidget>
#include <vector>

#include "ui/grid/table_grid_model.h"

namespace kavro {

class SummaryFooter : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Sum, Count };
    struct Item {
        Kind kind;
        int column;  // the field summed (or counted), shown under its own column
    };

    // Shown below `view`, each item under its column, following the columns' positions.
    SummaryFooter(const TableGridModel& model, QAbstractScrollArea& view, QHeaderView& header, std::vector<Item> items,
                  QWidget* parent = nullptr);

    // The text under an item, as shown.
    QString text(std::size_t item) const { return labels_[item]->text(); }

public slots:
    void recompute();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    const TableGridModel& model_;
    QHeaderView& header_;
    std::vector<Item> items_;
    std::vector<QLabel*> labels_;
};

}  // namespace kavro
