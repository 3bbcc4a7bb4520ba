#include "core/export/xlsx_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
#include <xlsxwriter.h>

#include "core/common/exact_sum.h"
#include "core/export/checked_temp_files.h"
#include "core/export/csv_writer.h"
#include "core/export/target_file.h"
#include "core/table/number_format.h"

namespace kavro {
namespace {

struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

// The exact sums and the count of the totals row, gathered as the rows are written. A sum past
// the currency's 64 bits (or an amount past them) is no failure of the export: its cell shows the
// footer's overflow mark.
struct Totals {
    explicit Totals(const ExportView& view) : view(view), sums(view.totals.size()), summed(view.totals.size()) {}
    void add(int row)
    {
        ++count;
        for (std::size_t t = 0; t < view.totals.size(); ++t) {
            const ExportTotal& total = view.totals[t];
            if (total.kind != ExportTotal::Kind::Sum || view.rows.isNull(row, total.field)) continue;
            summed[t] = true;
            try {
                sums[t].add(toCurrency(view.rows.floating(row, total.field)));
            } catch (const EOverflow&) {
                sums[t].beyond = true;
            }
        }
    }
    const ExportView& view;
    std::vector<WideSum> sums;  // ten-thousandths, as the footer sums
    std::vector<bool> summed;   // whether any row had a value
    std::size_t count = 0;
};

// What a sum cell shows when the sum does not fit: the footer's mark.
constexpr const char* kOverflowMark = "#";

class Writer {
public:
    Writer(const ExportView& view, const XlsxOptions& options, TargetFile& file) : view_(view), options_(options), file_(file), totals_(view)
    {
        // libxlsxwriter writes the file by name when the workbook closes.
        file_.releaseStream();
        lxw_workbook_options settings{};
        settings.constant_memory = LXW_TRUE;
        // The rows wait in temporary files until the workbook closes: beside the target, where
        // the file is going to be anyway, rather than in a /tmp that may live in memory.
        settings.tmpdir = const_cast<char*>(file_.folder().c_str());
        // The zip's 4 GB limits are in reach past some 40 million cells.
        settings.use_zip64 = view.rowCount() * view.columns.size() > 40'000'000 ? LXW_TRUE : LXW_FALSE;
        workbook_.reset(workbook_new_opt(file_.tempPath().c_str(), &settings));
        if (!workbook_) file_.fail("Out of memory");
        bold_ = workbook_add_format(workbook_.get());
        format_set_bold(bold_);
        amount_ = workbook_add_format(workbook_.get());
        format_set_num_format(amount_, "0.00");
        boldAmount_ = workbook_add_format(workbook_.get());
        format_set_bold(boldAmount_);
        format_set_num_format(boldAmount_, "0.00");
    }

    ExportResult write(const ExportProgress& progress)
    {
        constexpr std::size_t kReportRows = 8192;
        const std::size_t total = view_.rowCount();
        const std::size_t perSheet = std::max<std::size_t>(options_.sheetRows, 2) - 1;
        std::size_t done = 0;
        bool totalsPending = !view_.totals.empty();
        do {
            lxw_worksheet* sheet = startSheet();
            const std::size_t n = std::min(total - done, perSheet);
            for (std::size_t r = 1; r <= n; ++r, ++done) {
                if (done % kReportRows == 0 && progress && !progress(done, total)) return ExportResult::Cancelled;
                writeRow(sheet, static_cast<lxw_row_t>(r), view_.tableRow(done));
            }
            worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(n), lastColumn());
            if (done == total && totalsPending && n + 1 < options_.sheetRows) {
                writeTotals(sheet, static_cast<lxw_row_t>(n + 1));
                totalsPending = false;
            }
        } while (done < total || totalsPending);
        close();
        file_.commit();
        if (progress) progress(total, total);
        return ExportResult::Written;
    }

private:
    // Closes the workbook (libxlsxwriter assembles and zips the file now) and fails on any write
    // that went wrong: the zip's own, reported by the library, or one to its temporary files.
    void close()
    {
        errno = 0;
        const lxw_error error = workbook_close(workbook_.release());
        const int closeErrno = errno;
        if (tempFiles_.firstError()) {
            errno = tempFiles_.firstError();
            file_.failWithErrno();
        }
        if (error == LXW_NO_ERROR) return;
        // A failed write of the zip leaves the system's reason in errno; the library's own text
        // ("Zip generic error ZIP_ERRNO") says less.
        if (closeErrno != 0 && closeErrno != ENOENT) {
            errno = closeErrno;
            file_.failWithErrno();
        }
        file_.fail(lxw_strerror(error));
    }

    // A cell the library refused (a text past Excel's 32,767 characters) is a failure, not a
    // blank: nothing is left out of an export without a word.
    void check(lxw_error error, lxw_row_t r, lxw_col_t col)
    {
        if (error == LXW_NO_ERROR) return;
        if (tempFiles_.firstError()) {
            errno = tempFiles_.firstError();
            file_.failWithErrno();
        }
        const std::string& caption = col < view_.columns.size() ? view_.columns[col].caption : std::string();
        file_.fail("row " + std::to_string(r + 1) + ", column " + caption + ": " + lxw_strerror(error));
    }

    lxw_col_t lastColumn() const { return static_cast<lxw_col_t>(std::max<std::size_t>(view_.columns.size(), 1) - 1); }

    lxw_worksheet* startSheet()
    {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook_.get(), nullptr);
        if (!sheet) file_.fail("Out of memory");
        // Widths first: in constant-memory mode rows are final once written.
        for (std::size_t c = 0; c < view_.columns.size(); ++c) {
            const ExportColumn& column = view_.columns[c];
            const FieldDef& field = view_.rows.fields()[static_cast<std::size_t>(column.field)];
            const int characters = std::max<int>(static_cast<int>(column.caption.size()), field.kind == FieldKind::Text ? field.size : 12);
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), std::min(characters, 40) + 2.0,
                                 nullptr);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        for (std::size_t c = 0; c < view_.columns.size(); ++c)
            check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), view_.columns[c].caption.c_str(), bold_), 0,
                  static_cast<lxw_col_t>(c));
        return sheet;
    }

    void writeRow(lxw_worksheet* sheet, lxw_row_t r, int row)
    {
        const TableSnapshot& rows = view_.rows;
        if (!view_.totals.empty()) totals_.add(row);
        for (std::size_t c = 0; c < view_.columns.size(); ++c) {
            const ExportColumn& column = view_.columns[c];
            const int field = column.field;
            if (rows.isNull(row, field)) continue;
            const auto col = static_cast<lxw_col_t>(c);
            lxw_format* format = column.kind == CellKind::Amount ? amount_ : nullptr;
            switch (rows.fields()[static_cast<std::size_t>(field)].kind) {
            case FieldKind::Integer:
                if (column.kind == CellKind::Text)
                    writeText(sheet, r, col, std::to_string(rows.integer(row, field)));
                else
                    check(worksheet_write_number(sheet, r, col, rows.integer(row, field), format), r, col);
                break;
            case FieldKind::Float:
                if (column.kind == CellKind::Text)
                    writeText(sheet, r, col, formatGeneral(rows.floating(row, field), rows.numberFormat()));
                else
                    check(worksheet_write_number(sheet, r, col, rows.floating(row, field), format), r, col);
                break;
            case FieldKind::Text: {
                const std::string_view text = rows.text(row, field);
                if (text.empty()) break;
                double value = 0;
                if (column.kind != CellKind::Text && isDecimalText(text) &&
                    std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc()) {
                    check(worksheet_write_number(sheet, r, col, value, format), r, col);
                } else {
                    writeText(sheet, r, col, text);
                }
                break;
            }
            }
        }
    }

    void writeText(lxw_worksheet* sheet, lxw_row_t r, lxw_col_t col, std::string_view text)
    {
        text_.assign(text);
        check(worksheet_write_string(sheet, r, col, text_.c_str(), nullptr), r, col);
    }

    void writeTotals(lxw_worksheet* sheet, lxw_row_t r)
    {
        for (std::size_t t = 0; t < view_.totals.size(); ++t) {
            const ExportTotal& total = view_.totals[t];
            const auto col = static_cast<lxw_col_t>(total.column);
            if (total.kind == ExportTotal::Kind::Count)
                check(worksheet_write_number(sheet, r, col, static_cast<double>(totals_.count), bold_), r, col);
            else if (totals_.summed[t] || totals_.count > 0) {
                if (const auto sum = totals_.sums[t].narrowed())
                    check(worksheet_write_number(sheet, r, col, static_cast<double>(*sum) / 10000.0, boldAmount_), r, col);
                else
                    check(worksheet_write_string(sheet, r, col, kOverflowMark, bold_), r, col);
            }
        }
    }

    const ExportView& view_;
    const XlsxOptions& options_;
    TargetFile& file_;
    TempFileWatch tempFiles_;  // outlives the workbook, whose files report to it
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook_;
    lxw_format* bold_ = nullptr;
    lxw_format* amount_ = nullptr;
    lxw_format* boldAmount_ = nullptr;
    Totals totals_;
    std::string text_;
};

}  // namespace

ExportResult writeXlsx(const ExportView& view, const std::string& path, const XlsxOptions& options, const ExportProgress& progress)
{
    TargetFile file(path);
    Writer writer(view, options, file);
    return writer.write(progress);
}

}  // namespace kavro
