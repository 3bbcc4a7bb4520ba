/*
 * Writes a table as CSV text: a header of field names, then every row's cells as text.
 */
#include "cli/csv.h"

#include "core/export/csv_writer.h"

namespace kavro {

std::string tableAsCsv(const Table& table)
{
    std::string out;
    const int fieldCount = static_cast<int>(table.fields().size());
    for (int f = 0; f < fieldCount; ++f) {
        if (f) out += ',';
        appendCsvField(out, table.fields()[static_cast<std::size_t>(f)].name, ',');
    }
    out += '\n';
    // One snapshot is taken up front, and all rows are read from it.
    const TableSnapshot rows = table.snapshot();
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (int f = 0; f < fieldCount; ++f) {
            if (f) out += ',';
            appendCsvField(out, rows.asString(row, f), ',');
        }
        out += '\n';
    }
    return out;
}

}  // namespace kavro
