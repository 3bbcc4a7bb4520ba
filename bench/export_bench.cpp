// Times the export of the whole transactions table, medians of several runs: our XLSX writer, a
// plain libxlsxwriter loop writing the same cells (the yardstick), and our CSV writer; the memory
// each takes above the program's before it (peak RSS sampled every 5 ms); and the largest copy
// the grid makes, offscreen.
//
//   export_bench FILE [RUNS] [OUTPUT_FOLDER] [xlsx|csv]     (the last: that export alone)

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <xlsxwriter.h>

#include "core/export/csv_writer.h"
#include "core/export/xlsx_writer.h"
#include "core/loader/answer_yes.h"
#include "core/loader/audit_loader.h"
#include "ui/grid/data_grid.h"
#include "ui/grid/grid_export.h"

namespace {

using namespace kavro;

// Reads the resident set size in kilobytes from the VmRSS line, where std::stol skips the spaces
// after the colon and stops at " kB"; it gives 0 when the file or the line is absent.
long rssKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

// Wall time of one run, and its peak RSS above the RSS before it, in MB.
struct Measured {
    double seconds;
    double extraMb;
};

// Runs f, sampling the RSS meanwhile: its time and its peak above the RSS before it.
template <class F>
Measured measure(F&& f)
{
    const long before = rssKb();
    std::atomic<bool> done{false};
    // The peak starts at the RSS before the run and only ever rises, so extraMb is never negative.
    std::atomic<long> peak{before};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), rssKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    f();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The sampler is stopped only after the clock is read, so joining it is not counted in the
    // time.
    done = true;
    sampler.join();
    // Kilobytes to MB: for example, 200,000 kB before and 302,400 kB at the peak give 100 MB.
    return {seconds, (peak - before) / 1024.0};
}

// libxlsxwriter on its own: every cell of the view in a loop, the same kinds of cell, one sheet
// per 1,048,575 rows under a header row.
void plainLoop(const ExportView& view, const std::string& path)
{
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes each row out once a later row is started, so
    // rows must go in ascending order, as this loop writes them.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    lxw_format* amount = workbook_add_format(workbook);
    format_set_num_format(amount, "0.00");
    const TableSnapshot& rows = view.rows;
    const std::size_t columns = view.columns.size();
    std::string text;
    lxw_worksheet* sheet = nullptr;
    lxw_row_t r = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // r counts rows on the current sheet, with the header at row 0. When r reaches LXW_ROW_MAX
        // (Excel's 1,048,576 rows), a new sheet starts. For example, 2,000,000 rows fill one sheet
        // with 1,048,575 rows and put the other 951,425 on a second.
        if (!sheet || r == LXW_ROW_MAX) {
            sheet = workbook_add_worksheet(workbook, nullptr);
            for (std::size_t c = 0; c < columns; ++c)
                worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), view.columns[c].caption.c_str(), nullptr);
            r = 1;
        }
        for (std::size_t c = 0; c < columns; ++c) {
            const int f = view.columns[c].field;
            // Null cells are not written, which leaves them empty.
            if (rows.isNull(row, f)) continue;
            const auto col = static_cast<lxw_col_t>(c);
            switch (rows.fields()[static_cast<std::size_t>(f)].kind) {
            case FieldKind::Integer: worksheet_write_number(sheet, r, col, rows.integer(row, f), nullptr); break;
            // Floats get the "0.00" format; integers keep the default format.
            case FieldKind::Float: worksheet_write_number(sheet, r, col, rows.floating(row, f), amount); break;
            case FieldKind::Text: {
                const std::string_view s = rows.text(row, f);
                double value;
                // A text cell in a Number column becomes a number only if it passes isDecimalText
                // and from_chars parses it. Otherwise non-empty text is written as a string, and
                // empty text is skipped.
                if (view.columns[c].kind == CellKind::Number && isDecimalText(s) &&
                    std::from_chars(s.data(), s.data() + s.size(), value).ec == std::errc()) {
                    worksheet_write_number(sheet, r, col, value, nullptr);
                } else if (!s.empty()) {
                    // worksheet_write_string needs a NUL-terminated string, which a string_view
                    // need not be, so the text is copied into a buffer that is reused across
                    // cells.
                    text.assign(s);
                    worksheet_write_string(sheet, r, col, text.c_str(), nullptr);
                }
                break;
            }
            }
        }
        ++r;
    }
    workbook_close(workbook);
}

// Takes a copy to sort it. With an even count it returns the upper middle value: {1,2,3,4} gives
// 3. It needs at least one value.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: export_bench FILE [RUNS] [OUTPUT_FOLDER] [xlsx|csv]\n");
        return 2;
    }
    // Defaults: 3 runs, with the files written to /tmp.
    const int runs = argc > 2 ? std::stoi(argv[2]) : 3;
    const std::string folder = argc > 3 ? argv[3] : "/tmp";
    AnswerYes user;
    AuditLoader data(user, NumberFormat{","});
    data.loadfile(argv[1]);
    const Table& table = data.vtTransact;
    ExportView view{table.snapshot(), std::nullopt, {}, {}};
    view.columns = allColumns(view.rows);
    std::printf("%d transaction rows, %zu columns, %d runs\n", table.RecordCount(), view.columns.size(), runs);

    struct Mode {
        const char* label;
        std::function<void()> run;
        std::vector<Measured> results;
    };
    const std::string xlsx = folder + "/export_bench.xlsx", plain = folder + "/export_bench_plain.xlsx", csv = folder + "/export_bench.csv";
    std::vector<Mode> modes = {
        {"our xlsx export", [&] { writeXlsx(view, xlsx); }, {}},
        {"plain libxlsxwriter loop", [&] { plainLoop(view, plain); }, {}},
        {"our csv export", [&] { writeCsv(view, csv, table.numberFormat()); }, {}},
    };
    // A fourth argument keeps only the modes whose label contains it: "xlsx" keeps both xlsx
    // writers and "csv" only the CSV one. Each run's time is printed, with no medians, and the
    // written files stay in the folder.
    if (argc > 4) {
        const std::string only = argv[4];
        std::erase_if(modes, [&](const Mode& m) { return std::string(m.label).find(only) == std::string::npos; });
        for (Mode& m : modes)
            for (int i = 0; i < runs; ++i) m.results.push_back(measure(m.run));
        for (const Mode& m : modes)
            for (const Measured& r : m.results) std::printf("%-26s %7.3f s\n", m.label, r.seconds);
        return 0;
    }
    // Each round runs every mode once, so a change in the machine's state during the bench falls
    // on all modes alike.
    for (int i = 0; i < runs; ++i)
        for (Mode& m : modes) m.results.push_back(measure(m.run));
    std::vector<double> medians;
    for (const Mode& m : modes) {
        std::vector<double> seconds, mb;
        for (const Measured& r : m.results) {
            seconds.push_back(r.seconds);
            mb.push_back(r.extraMb);
        }
        medians.push_back(median(seconds));
        std::printf("%-26s median %7.3f s   peak above before: median %6.1f MB, max %6.1f MB\n", m.label, medians.back(), median(mb),
                    *std::max_element(mb.begin(), mb.end()));
    }
    // This depends on the order of modes above: our xlsx writer first, the plain loop second.
    std::printf("xlsx export / plain loop: %.2fx\n", medians[0] / medians[1]);
    std::remove(xlsx.c_str());
    std::remove(plain.c_str());
    std::remove(csv.c_str());

    // The largest copy the grid makes (kMaxCopyRows rows) through the grid, all columns.
    TableGridModel model(data.vtTransact);
    model.tableDataChanged(data.vtTransact);
    DataGrid grid(model, {});
    // The selection stops at kMaxCopyRows. last is a row index, so it is one less than the number
    // of rows selected.
    const int last = std::min(model.rowCount(), kMaxCopyRows) - 1;
    grid.view()->selectionModel()->select(QItemSelection(model.index(0, 0), model.index(last, model.columnCount() - 1)),
                                          QItemSelectionModel::Select);
    std::vector<double> copies;
    // The clipboard's length printed below is that of the last copy.
    for (int i = 0; i < runs; ++i) copies.push_back(measure([&] { grid.copySelection(true); }).seconds);
    std::printf("copy with headers, %d rows: median %.3f s (%lld characters)\n", last + 1, median(copies),
                static_cast<long long>(QApplication::clipboard()->text().size()));
    return 0;
}
