#pragma once
// What an export writes: rows of a table snapshot in a given order, some of its columns with their
// captions, and optionally a totals row. The grid describes its current view this way, kavro-check
// the whole table in table order; the CSV and XLSX writers turn it into a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/table/table_rows.h"

namespace kavro {

// How a column's cells are written: as text (also when a text looks like a number: account
// "0100" keeps its zero), as a number, or as a money amount (a number shown as "0.00"). A text
// field written as a number (a quantity) goes out as text when it does not read as one.
enum class CellKind { Text, Number, Amount };

struct ExportColumn {
    int field = 0;
    std::string caption;
    CellKind kind = CellKind::Text;
};

// A summary in the totals row, under a column of the view: the exact sum of a money field over the
// rows written, or their number.
struct ExportTotal {
    enum class Kind { Sum, Count };
    Kind kind = Kind::Sum;
    int field = 0;   // the field summed
    int column = 0;  // index into ExportView::columns it is written under
};

struct ExportView {
    TableSnapshot rows;
    // The table rows to write, in order; nullopt for every row in table order.
    std::optional<std::vector<std::uint32_t>> order;
    std::vector<ExportColumn> columns;
    std::vector<ExportTotal> totals;  // empty: no totals row

    std::size_t rowCount() const { return order ? order->size() : static_cast<std::size_t>(rows.rowCount()); }
    int tableRow(std::size_t i) const { return order ? static_cast<int>((*order)[i]) : static_cast<int>(i); }
};

// The kind of cell a field is written as: the money amounts AmtD and Amtc as amounts, the period
// and the quantity as numbers, every other field as text.
CellKind cellKindOf(const FieldDef& field);
// Every field of the snapshot, in table order, captioned with its name.
std::vector<ExportColumn> allColumns(const TableSnapshot& rows);

// Told how many of the rows are written, now and then; returns false to cancel the export.
using ExportProgress = std::function<bool(std::size_t written, std::size_t total)>;

enum class ExportResult { Written, Cancelled };

// A failed export; the message names the file.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kavro
