/*
 * Maps table fields to export columns: money fields become amount cells, numeric ones number
 * cells, and anything else text.
 */
#include "core/export/export_view.h"

namespace kavro {

CellKind cellKindOf(const FieldDef& field)
{
    switch (field.meaning) {
    case FieldMeaning::Amount: return CellKind::Amount;
    case FieldMeaning::Number: return CellKind::Number;
    case FieldMeaning::Text: break;
    }
    // Reached for FieldMeaning::Text and also for any value outside the listed cases.
    return CellKind::Text;
}

std::vector<ExportColumn> allColumns(const TableSnapshot& rows)
{
    std::vector<ExportColumn> columns;
    for (std::size_t f = 0; f < rows.fields().size(); ++f)
        columns.push_back({static_cast<int>(f), rows.fields()[f].name, cellKindOf(rows.fields()[f])});
    return columns;
}

}  // namespace kavro
