#include "cli/csv.h"

namespace kavro {

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string tableAsCsv(const Table& table)
{
    std::string out;
    const int fieldCount = static_cast<int>(table.fields().size());
    for (int f = 0; f < fieldCount; ++f) {
        if (f) out += ',';
        out += csvField(table.fields()[static_cast<std::size_t>(f)].name);
    }
    out += '\n';
    const TableSnapshot rows = table.snapshot();
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (int f = 0; f < fieldCount; ++f) {
            if (f) out += ',';
            out += csvField(rows.asString(row, f));
        }
        out += '\n';
    }
    return out;
}

}  // namespace kavro
