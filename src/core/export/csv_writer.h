#pragma once
// A view as CSV (RFC 4180): a field in double quotes when it holds the separator, a double quote,
// CR or LF, quotes inside doubled. For a file: UTF-8 with a byte-order mark (spreadsheet programs
// detect the encoding by it), CRLF line ends, ";" between fields where the decimal separator is ","
// and "," elsewhere, numbers with the locale's decimal separator. No totals row: a CSV file is for
// further processing.

#include <string>
#include <string_view>

#include "core/export/export_view.h"
#include "core/table/number_format.h"

namespace kavro {

// Appends one field, quoted when it needs to be.
void appendCsvField(std::string& out, std::string_view text, char separator);

// The field separator that goes with a number format.
char csvSeparatorFor(const NumberFormat& format);

// Writes the view to `path` through a temporary file. Throws ExportError.
ExportResult writeCsv(const ExportView& view, const std::string& path, const NumberFormat& format,
                      const ExportProgress& progress = {});

// A text that reads as a plain decimal number written with ".": an optional minus sign, digits,
// optionally "." and more digits (a quantity as the file holds it).
bool isDecimalText(std::string_view text);

}  // namespace kavro
