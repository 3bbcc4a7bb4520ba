#pragma once
// "Custom Filter": "Show rows where:" one or two conditions on a column, joined by and / or.

#include <QString>
#include <QWidget>
#include <optional>

#include "core/rows/grid_rows.h"

namespace kavro {

// Asks the conditions (modal); nullopt when cancelled or left without a condition.
std::optional<ColumnFilter> askCustomFilter(QWidget* parent, const QString& field);

}  // namespace kavro
