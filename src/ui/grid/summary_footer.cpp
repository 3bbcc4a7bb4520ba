#include "ui/grid/summary_footer.h"

#include <QScrollBar>

#include "core/table/table_errors.h"

namespace kavro {

SummaryFooter::SummaryFooter(const TableGridModel& model, QAbstractScrollArea& view, QHeaderView& header, std::vector<ColumnSummary> items,
                             QWidget* parent)
    : QWidget(parent), model_(model), header_(header), items_(std::move(items))
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels_.push_back(label);
    }
    setFixedHeight(fontMetrics().height() + 8);
    connect(&model_, &TableGridModel::reloaded, this, &SummaryFooter::recompute);
    connect(&header_, &QHeaderView::sectionResized, this, &SummaryFooter::place);
    connect(&header_, &QHeaderView::sectionMoved, this, &SummaryFooter::place);
    connect(&header_, &QHeaderView::geometriesChanged, this, &SummaryFooter::place);
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, &SummaryFooter::place);
    recompute();
}

void SummaryFooter::recompute()
{
    // Over the rows the grid shows (its filters applied).
    const GridRows& grid = model_.grid();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ColumnSummary& item = items_[i];
        if (item.kind == ColumnSummary::Kind::Count) {
            labels_[i]->setText(QString::number(grid.visibleCount()));
            continue;
        }
        try {
            labels_[i]->setText(sumText(grid.sum(item.column), grid.snapshot().numberFormat()));
        } catch (const EOverflow&) {
            labels_[i]->setText(QStringLiteral("#"));
        }
    }
    place();
}

void SummaryFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SummaryFooter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    place();
}

void SummaryFooter::place()
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int column = items_[i].column;
        const int x = header_.sectionViewportPosition(column) + header_.x();
        labels_[i]->setGeometry(x, 0, header_.sectionSize(column) - 4, height());
        labels_[i]->setVisible(!header_.isSectionHidden(column));
    }
}

}  // namespace kavro
