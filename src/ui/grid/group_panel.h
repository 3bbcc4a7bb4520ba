#pragma once
// The group-by panel above a grid's headers: "Drag a column header here to group by that column"
// while empty, else one button per grouped column in level order. A header dropped on it groups
// by that column; a button dragged out of it (or its context menu) ungroups.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

namespace kavro {

class GroupPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kColumnMime = "application/x-kavro-column";
    static constexpr const char* kGroupedMime = "application/x-kavro-grouped-column";
    // Drags a column (its number as `mime`) from `source`: a header to the panel, a grouped
    // column's button back to the grid. Returns when it is dropped or given up.
    static void dragColumn(QObject* source, const char* mime, int column);

    explicit GroupPanel(QWidget* parent = nullptr);
    // Shows these columns (with their captions) as the grouping.
    void showGrouping(const std::vector<int>& columns, const std::vector<QString>& captions);
    QString emptyText() const { return hint_->text(); }
    bool showsHint() const { return !hint_->isHidden(); }

    std::function<void(int column)> groupBy;
    std::function<void(int column)> ungroup;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QLabel* hint_;
    std::vector<QWidget*> buttons_;
};

}  // namespace kavro
