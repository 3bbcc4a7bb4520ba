#pragma once
// A table as CSV (RFC 4180) for stdout: commas between fields, a field in double quotes when it
// holds a comma, a double quote, CR or LF, quotes inside doubled; LF at the end of each line.

#include <string>

#include "core/table/table.h"

namespace kavro {

// The header line with the field names, then every row in table order, each cell as read as text.
std::string tableAsCsv(const Table& table);

}  // namespace kavro
