/*
 * Shows column summaries in a strip under the grid, one right-aligned label per item, kept under
 * its column's header section. recompute turns the rows the model shows into text on each reload.
 * That text is a row count, a formatted sum, or an overflow mark. place then sets each label's
 * position, width, visibility and elision. It runs again when sections resize or move, when the
 * view scrolls sideways, and when the footer is resized or shown.
 */
#include "ui/grid/summary_footer.h"

#include <QScrollBar>

#include "core/table/table_errors.h"

namespace kavro {
namespace {

constexpr int kPadding = 4;  // between a summary and its column's right edge

}  // namespace

SummaryFooter::SummaryFooter(const TableGridModel& model, QAbstractScrollArea& view, QHeaderView& header, std::vector<ColumnSummary> items,
                             QWidget* parent)
    : QWidget(parent), model_(model), header_(header), items_(std::move(items))
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels_.push_back(label);
        // texts_, labels_ and items_ share one index per summary.
        texts_.emplace_back();
    }
    setFixedHeight(fontMetrics().height() + 8);
    connect(&model_, &TableGridModel::reloaded, this, &SummaryFooter::recompute);
    connect(&header_, &QHeaderView::sectionResized, this, &SummaryFooter::place);
    connect(&header_, &QHeaderView::sectionMoved, this, &SummaryFooter::place);
    connect(&header_, &QHeaderView::geometriesChanged, this, &SummaryFooter::place);
    // A sideways scroll shifts every section's viewport position, so the labels must move with it.
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, &SummaryFooter::place);
    // Fills the footer at once rather than waiting for the first reload.
    recompute();
}

void SummaryFooter::recompute()
{
    // Over the rows the grid shows (its filters applied).
    const GridRows& grid = model_.grid();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ColumnSummary& item = items_[i];
        if (item.kind == ColumnSummary::Kind::Count) {
            texts_[i] = QString::number(grid.visibleCount());
            continue;
        }
        try {
            texts_[i] = sumText(grid.sum(item.column), grid.snapshot().numberFormat());
        } catch (const EOverflow&) {
            texts_[i] = overflowMark();
        }
    }
    // Only a reload with new rows widens columns, so a width the user chose otherwise stays.
    // Example: text 70 pixels wide plus 4 padding needs 74, so a 60-pixel section grows to 74.
    if (model_.reloadedNewRows()) {
        // New rows: a column grows to show its summary whole.
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const int needed = labels_[i]->fontMetrics().horizontalAdvance(texts_[i]) + kPadding;
            if (header_.sectionSize(items_[i].column) < needed) header_.resizeSection(items_[i].column, needed);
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
        // The section's position is relative to the header's viewport and goes negative when
        // scrolled; the header's x offsets it to where the header sits.
        const int x = header_.sectionViewportPosition(column) + header_.x();
        // A section narrower than the padding gives a zero-width label.
        const int width = std::max(0, header_.sectionSize(column) - kPadding);
        labels_[i]->setGeometry(x, 0, width, height());
        labels_[i]->setVisible(!header_.isSectionHidden(column));
        // Whole when it fits; else cut with a mark, never silently.
        const QFontMetrics metrics = labels_[i]->fontMetrics();
        const bool fits = metrics.horizontalAdvance(texts_[i]) <= width;
        // Eliding at the left keeps the rightmost digits of a number. When even "…" cannot fit,
        // elidedText is empty, and the label still shows "…".
        const QString cut = metrics.elidedText(texts_[i], Qt::ElideLeft, width);
        labels_[i]->setText(fits ? texts_[i] : cut.isEmpty() ? QStringLiteral("…") : cut);
        labels_[i]->setToolTip(fits ? QString() : texts_[i]);
    }
}

}  // namespace kavro
