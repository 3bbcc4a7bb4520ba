#pragma once
// A view as an Excel workbook (.xlsx), written by libxlsxwriter in its constant-memory mode (rows
// go to disk as they are written). Number columns are number cells, amounts with the format
// "0.00"; every other column is text, also where it looks like a number. The header row is bold
// and frozen, with an autofilter over the data. The totals row, if any, comes under the data. A
// sheet holds at most `sheetRows` rows (the header included); more rows continue on the next
// sheet under the same header.

#include <cstddef>
#include <string>

#include "core/export/export_view.h"

namespace kavro {

struct XlsxOptions {
    std::size_t sheetRows = 1048576;  // the most a sheet holds; smaller in tests
};

// Writes the view to `path` through a temporary file. Throws ExportError.
ExportResult writeXlsx(const ExportView& view, const std::string& path, const XlsxOptions& options = {},
                       const ExportProgress& progress = {});

}  // namespace kavro
