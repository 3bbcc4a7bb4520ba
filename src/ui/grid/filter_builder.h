#pragma once
// "Filter builder": conditions over several columns combined with and / or, in groups that nest.
// It edits a FilterNode: every group is a box with its join, its conditions and its subgroups.

#include <QDialog>
#include <QStringList>

#include "core/rows/grid_rows.h"

class QComboBox;
class QVBoxLayout;

namespace kavro {

class FilterBuilder : public QDialog {
    Q_OBJECT
public:
    // `columns` are the captions of the table's columns, by index.
    FilterBuilder(const QStringList& columns, const FilterNode& filter, QWidget* parent = nullptr);
    FilterNode filter() const;

    // The operators offered, with the words shown for them (shared with the custom filter).
    static const std::vector<std::pair<FilterCondition::Op, QString>>& operators();

private:
    QStringList columns_;
    class GroupBox* root_;
};

// The filter as text, as the filter bar shows it: "(AccID = '1300' OR AccID = '1510') AND ...".
QString describeFilter(const FilterNode& node, const QStringList& columns);

}  // namespace kavro
