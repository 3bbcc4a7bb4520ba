/*
 * Turns an ExportView into CSV text in a memory buffer and hands it to a TargetFile in large
 * chunks. writeCsv writes the caption row, then each row in the view's order through appendCell,
 * which chooses by the field's stored kind; appendCsvField does the quoting for all of them.
 * Numbers get the format's decimal separator, and the field separator is chosen so it differs from
 * a "," decimal separator. The file is committed only after the last flush, so a cancel or a
 * thrown error leaves the target untouched.
 */
#include "core/export/csv_writer.h"

#include <algorithm>
#include <charconv>

#include "core/export/target_file.h"

namespace kavro {

void appendCsvField(std::string& out, std::string_view text, char separator)
{
    // One plain pass over the text (find_first_of looks every character up in the set).
    const auto needsQuotes = [separator](char c) { return c == separator || c == '"' || c == '\r' || c == '\n'; };
    // The common case of a field needing no quotes is appended as it stands, with no per-character
    // copying.
    if (std::none_of(text.begin(), text.end(), needsQuotes)) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // Doubling the quote: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

char csvSeparatorFor(const NumberFormat& format)
{
    // For example, a German-style "," decimal separator gives ";" fields, so 1,5 needs no quotes.
    return format.decimalSeparator == "," ? ';' : ',';
}

bool isDecimalText(std::string_view text)
{
    // Examples: "-12.50" and "7" pass; "12.", ".5", "-" and "1e3" fail, because at least one digit
    // must stand before and after any point.
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t first = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == first) return false;
    if (i == text.size()) return true;
    if (text[i] != '.' || ++i == text.size()) return false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i == text.size();
}

namespace {

// A double as formatGeneral writes it, without its allocations in the common case: to_chars with
// 15 significant digits is printf's %.15g; a value in exponent notation goes the long way.
void appendGeneral(std::string& out, double value, const NumberFormat& format, char separator)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    // Zero, exponent notation such as 1e+20, and a separator longer than one character go through
    // formatGeneral instead of the fast path.
    if (value == 0 || text.find('e') != std::string_view::npos || format.decimalSeparator.size() != 1) {
        appendCsvField(out, formatGeneral(value, format), separator);
        return;
    }
    const auto point = text.find('.');
    if (point == std::string_view::npos) {
        out += text;
        return;
    }
    // The number is quoted only when its decimal separator equals the field separator, e.g. 1.5
    // written as "1,5" in a comma-separated file.
    const bool quote = format.decimalSeparator[0] == separator;
    if (quote) out += '"';
    out.append(text.substr(0, point)).append(format.decimalSeparator).append(text.substr(point + 1));
    if (quote) out += '"';
}

// One cell as CSV text, appended to `out`.
void appendCell(std::string& out, const TableSnapshot& rows, int row, const ExportColumn& column, const NumberFormat& format,
                char separator)
{
    // A null value leaves an empty field between two separators.
    if (rows.isNull(row, column.field)) return;
    switch (rows.fields()[static_cast<std::size_t>(column.field)].kind) {
    case FieldKind::Integer: {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, rows.integer(row, column.field)).ptr;
        out.append(digits, end);
        return;
    }
    case FieldKind::Float:
        appendGeneral(out, rows.floating(row, column.field), format, separator);
        return;
    case FieldKind::Text: {
        const std::string_view text = rows.text(row, column.field);
        // A number held as text (a quantity) gets the locale's separator.
        const auto point = column.kind == CellKind::Text || format.decimalSeparator == "." ? std::string_view::npos : text.find('.');
        if (point != std::string_view::npos && isDecimalText(text)) {
            std::string number(text);
            number.replace(point, 1, format.decimalSeparator);
            appendCsvField(out, number, separator);
        } else {
            appendCsvField(out, text, separator);
        }
        return;
    }
    }
}

}  // namespace

ExportResult writeCsv(const ExportView& view, const std::string& path, const NumberFormat& format, const ExportProgress& progress)
{
    constexpr std::size_t kFlushBytes = 1 << 20;
    constexpr std::size_t kReportRows = 8192;
    TargetFile file(path);
    const char separator = csvSeparatorFor(format);
    // The buffer starts with the UTF-8 byte-order mark, so it leaves with the first flush.
    std::string out = "\xEF\xBB\xBF";
    // The extra 64 KiB leaves room for the row that crosses the flush threshold.
    out.reserve(kFlushBytes + 64 * 1024);
    const auto flush = [&] {
        // A short fwrite throws, and the destructor of TargetFile then removes the temporary file.
        if (std::fwrite(out.data(), 1, out.size(), file.stream()) != out.size()) file.failWithErrno();
        out.clear();
    };
    for (std::size_t c = 0; c < view.columns.size(); ++c) {
        if (c) out += separator;
        appendCsvField(out, view.columns[c].caption, separator);
    }
    out += "\r\n";
    const std::size_t total = view.rowCount();
    for (std::size_t i = 0; i < total; ++i) {
        // Progress is reported at row 0 and every 8192 rows; returning Cancelled skips the commit,
        // so no file is written.
        if (i % kReportRows == 0 && progress && !progress(i, total)) return ExportResult::Cancelled;
        const int row = view.tableRow(i);
        for (std::size_t c = 0; c < view.columns.size(); ++c) {
            if (c) out += separator;
            appendCell(out, view.rows, row, view.columns[c], format, separator);
        }
        out += "\r\n";
        if (out.size() >= kFlushBytes) flush();
    }
    flush();
    // The commit flushes and syncs, then renames; the final progress call comes only after it
    // succeeds.
    file.commit();
    if (progress) progress(total, total);
    return ExportResult::Written;
}

}  // namespace kavro
