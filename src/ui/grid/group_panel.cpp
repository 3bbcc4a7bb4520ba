/*
 * Implements the group-by panel: a hint label while nothing is grouped, else one button per
 * grouped column, all rebuilt at once by showGrouping. A drop carrying kColumnMime hands its
 * column number to groupBy. A button's drag carries kGroupedMime instead, which this panel does
 * not accept, and the button's context menu offers Ungroup, which calls ungroup. Both callbacks
 * are set by the owner; while one is empty, its request is dropped.
 */
#include "ui/grid/group_panel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>

namespace kavro {
namespace {

// A grouped column's button: drag it away to ungroup.
class GroupButton : public QPushButton {
public:
    GroupButton(const QString& caption, int column, QWidget* parent) : QPushButton(caption, parent), column_(column) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        pressedAt_ = event->position().toPoint();
        QPushButton::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move under 8 pixels (Manhattan distance) from the press, or one without the left
        // button, stays part of an ordinary click; past that the drag starts, and dragColumn
        // blocks until the drop ends.
        if ((event->position().toPoint() - pressedAt_).manhattanLength() < 8 || !(event->buttons() & Qt::LeftButton)) return;
        GroupPanel::dragColumn(this, GroupPanel::kGroupedMime, column_);
    }

private:
    int column_;
    QPoint pressedAt_;
};

}  // namespace

GroupPanel::GroupPanel(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    hint_ = new QLabel(QStringLiteral("Drag a column header here to group by that column"), this);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint_);
    layout->addStretch(1);
    setMinimumHeight(fontMetrics().height() + 16);
}

void GroupPanel::showGrouping(const std::vector<int>& columns, const std::vector<QString>& captions)
{
    for (QWidget* b : buttons_) {
        b->hide();         // gone at once; deleted later, as it may be the sender of this change
        b->deleteLater();
    }
    buttons_.clear();
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    // captions is read by the same index as columns, so it must hold at least as many entries.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto* button = new GroupButton(captions[i], columns[i], this);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        const int column = columns[i];
        // The menu lives on the stack and exec blocks, so the captured button is alive while the
        // menu runs.
        connect(button, &QWidget::customContextMenuRequested, this, [this, button, column](const QPoint& p) {
            QMenu menu;
            menu.addAction(QStringLiteral("Ungroup"), [this, column] {
                if (ungroup) ungroup(column);
            });
            menu.exec(button->mapToGlobal(p));
        });
        // Inserting at position i puts the buttons before the hint label and the stretch, in level
        // order.
        layout->insertWidget(static_cast<int>(i), button);
        buttons_.push_back(button);
    }
    hint_->setVisible(columns.empty());
}

void GroupPanel::dragColumn(QObject* source, const char* mime, int column)
{
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    // The column number travels as decimal text: column 3 becomes "3", read back by toInt in
    // dropEvent.
    data->setData(mime, QByteArray::number(column));
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void GroupPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(kColumnMime)) event->acceptProposedAction();
}

void GroupPanel::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(kColumnMime)) return;
    bool ok = false;
    // Data that is not a number leaves ok false, so groupBy is not called, yet the drop is still
    // accepted.
    const int column = event->mimeData()->data(kColumnMime).toInt(&ok);
    if (ok && groupBy) groupBy(column);
    event->acceptProposedAction();
}

}  // namespace kavro
