// kavro-check: loads an audit file exactly as the desktop program does, without a window, and
// prints the overview lines, the confirmation text, one table as CSV or the audit checks.
//
//   kavro-check [--progress] FILE                  the overview lines (fixed data, period check)
//   kavro-check --confirm FILE                     the five confirmation lines, then stop
//   kavro-check [--progress] --table debcred|ledgers|transact [--output OUT.xlsx|OUT.csv] FILE
//                                                  with --output, the whole table in table order
//                                                  written to OUT (Excel or CSV by its extension)
//   kavro-check [--progress] --table trialbalance|relationbalance [--output ...] FILE
//                                                  the balance per account or per relation
//   kavro-check [--progress] --ledger-card ACCID [--output ...] FILE
//                                                  the ledger card of one account
//   kavro-check [--progress] --checks [--json] FILE
//                                                  the checks as the "Controle" memo shows them, or
//                                                  as one JSON object; exit 3 when any has a finding
//   kavro-check --version                          the version, alone
//
// A failed load prints its message on stderr as the desktop program's error box shows it, prints
// nothing on stdout and exits 1; so does output that cannot be written, with the reason on stderr.
// Control characters in messages on stderr are shown escaped; stdout carries the data exactly.
// Wrong usage exits 2.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

#include "cli/analysis_csv.h"
#include "cli/checks_json.h"
#include "cli/csv.h"
#include "locale/locale_format.h"
#include "core/common/error_message.h"
#include "core/common/version.h"
#include "core/export/csv_writer.h"
#include "core/export/xlsx_writer.h"
#include "core/loader/audit_loader.h"

namespace {

using namespace kavro;

int usage()
{
    std::fprintf(stderr,
                 "usage: kavro-check [--progress] FILE\n"
                 "       kavro-check --confirm FILE\n"
                 "       kavro-check [--progress] --table debcred|ledgers|transact [--output FILE.xlsx|FILE.csv] FILE\n"
                 "       kavro-check [--progress] --table trialbalance|relationbalance [--output FILE.xlsx|FILE.csv] FILE\n"
                 "       kavro-check [--progress] --ledger-card ACCID [--output FILE.xlsx|FILE.csv] FILE\n"
                 "       kavro-check [--progress] --checks [--json] FILE\n"
                 "       kavro-check --version\n");
    return 2;
}

// The confirmation is answered Yes, or recorded and answered No with --confirm.
class CheckUser : public LoadUser {
public:
    explicit CheckUser(bool confirmOnly) : confirmOnly_(confirmOnly) {}
    bool confirmLoad(const std::string& text) override
    {
        confirmation = text;
        return !confirmOnly_;
    }
    void showData() override {}
    std::string confirmation;

private:
    bool confirmOnly_;
};

// A bar on stderr, redrawn at most every 100 ms.
class ProgressBar {
public:
    void operator()(const AuditLoader& d)
    {
        const auto now = std::chrono::steady_clock::now();
        if (d.StypeLoad == shownStage_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
        lastDraw_ = now;
        shownStage_ = d.StypeLoad;
        const int width = 30;
        const int filled = d.MaxNr > 0 ? static_cast<int>(static_cast<long long>(width) * d.CurrentNR / d.MaxNr) : 0;
        // The name is shown in 32 bytes: only those are escaped (a journal's name may be megabytes).
        const std::string stage = withControlCharactersEscaped(std::string_view(d.StypeLoad).substr(0, 32));
        std::fprintf(stderr, "\r\033[K%-32.32s [%s%s] %d/%d", stage.c_str(), std::string(filled, '#').c_str(),
                     std::string(width - filled, ' ').c_str(), d.CurrentNR, d.MaxNr);
        std::fflush(stderr);
        drawn = true;
    }
    bool drawn = false;

private:
    std::string shownStage_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

std::string lines(const std::vector<std::string>& text)
{
    std::string out;
    for (const std::string& line : text) out += line + '\n';
    return out;
}

// Writes all of `data` to stdout and closes it, so that a failure at the end shows too (a full disk
// or a network file system may only report it then). Returns the reason of a failure, or "".
std::string writeAndCloseStdout(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? std::strerror(errno) : "Nothing written";
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR) return std::strerror(errno);
    return {};
}

void printError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", withControlCharactersEscaped(errorMessageForUser(message)).c_str());
}

enum class OutputKind { None, Xlsx, Csv };

// The kind of file a name asks for, by its extension (in any case).
OutputKind outputKindOf(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.ends_with(".xlsx")) return OutputKind::Xlsx;
    if (lower.ends_with(".csv")) return OutputKind::Csv;
    return OutputKind::None;
}

// Keeps stderr quiet while it lives: libxlsxwriter prints its own "[ERROR]" lines there, and a
// failed export is to say one line, this program's.
class StderrSilenced {
public:
    StderrSilenced()
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~StderrSilenced()
    {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

private:
    int saved_ = -1;
};

// The first `columns` fields of a table (all when nullopt) in table order, captioned with their
// names, no totals row.
void writeTable(const Table& table, const std::string& output, std::optional<std::size_t> columns = std::nullopt)
{
    const StderrSilenced quiet;
    ExportView view{table.snapshot(), std::nullopt, {}, {}};
    view.columns = allColumns(view.rows);
    if (columns) view.columns.resize(*columns);
    if (outputKindOf(output) == OutputKind::Xlsx)
        writeXlsx(view, output);
    else
        writeCsv(view, output, table.numberFormat());
}

// The trial balance or relation balance, or a ledger card, on stdout or into `output`.
std::string analysisOutput(const AuditLoader& loader, const std::string& table, const std::optional<std::string>& card,
                           const std::string& output)
{
    const TableSnapshot transact = loader.vtTransact.snapshot();
    const NumberFormat& format = loader.vtTransact.numberFormat();
    if (card) {
        const LedgerCard lines = ledgerCard(transact, *loader.transactionRefs, CardOf::Account, *card);
        if (output.empty()) return cardAsCsv(lines, transact, *loader.transactionRefs, format);
        writeTable(*cardTable(lines, transact, *loader.transactionRefs, format), output);
        return {};
    }
    const BalanceOf of = table == "trialbalance" ? BalanceOf::Accounts : BalanceOf::Relations;
    const Balances balances = of == BalanceOf::Accounts ? trialBalance(transact, loader.vtLedgers.snapshot())
                                                        : relationBalance(transact, loader.vtDebCred.snapshot());
    if (output.empty()) return balancesAsCsv(balances, of, format);
    // The columns the command line prints: without the list mark.
    constexpr std::size_t kPrinted = 8;
    writeTable(*balanceTable(balances, of, format), output, kPrinted);
    return {};
}

}  // namespace

// The process ends right after the load: the tree of a big file (gigabytes in many small blocks)
// is left to the exit instead of being freed block by block. Kept reachable from here.
const IXMLAuditfile* documentKeptUntilExit = nullptr;

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kavro-check %s\n", kVersion);
        return 0;
    }
    bool confirmOnly = false, progress = false, checks = false, json = false;
    std::string table, file, output;
    std::optional<std::string> card;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--confirm") confirmOnly = true;
        else if (arg == "--progress") progress = true;
        else if (arg == "--checks") checks = true;
        else if (arg == "--json") json = true;
        else if (arg == "--table" && i + 1 < argc) table = argv[++i];
        else if (arg == "--output" && i + 1 < argc) output = argv[++i];
        else if (arg == "--ledger-card" && i + 1 < argc && !card) card = argv[++i];
        else if (!arg.starts_with("--") && file.empty()) file = arg;
        else return usage();
    }
    if (file.empty() || confirmOnly + !table.empty() + checks + card.has_value() > 1 || (json && !checks)) return usage();
    const bool analysis = card || table == "trialbalance" || table == "relationbalance";
    if (!table.empty() && !analysis && table != "debcred" && table != "ledgers" && table != "transact") return usage();
    if (!output.empty() && table.empty() && !card) return usage();
    if (!output.empty() && outputKindOf(output) == OutputKind::None) {
        printError("Cannot write \"" + output + "\": the name must end in .xlsx or .csv");
        return 1;
    }

    CheckUser user(confirmOnly);
    AuditLoader loader(user, numberFormatFromEnvironment());
    ProgressBar bar;
    if (progress && ::isatty(STDERR_FILENO)) loader.OnProgress = [&bar](AuditLoader& d) { bar(d); };
    loader.releaseDocument = [](IXMLAuditfile&& document) { documentKeptUntilExit = new IXMLAuditfile(std::move(document)); };
    std::string out;
    bool findings = false;
    try {
        loader.loadfile(file);
        if (bar.drawn) std::fputs("\r\033[K", stderr);
        if (confirmOnly) {
            out = user.confirmation;
            for (std::size_t p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p + 1)) out.replace(p, 2, "\n");
            out += '\n';
        } else if (checks) {
            const auto& results = loader.checkResults;
            findings = std::any_of(results.begin(), results.end(),
                                   [](const CheckResult& r) { return r.status == CheckStatus::Finding; });
            out = json ? checksAsJson(results).toStdString() : lines(checkLines(results, loader.vtTransact.numberFormat()));
        } else if (analysis) {
            out = analysisOutput(loader, table, card, output);
        } else if (table.empty()) {
            out = lines(loader.Mdata);
        } else {
            const Table& chosen = table == "debcred" ? loader.vtDebCred : table == "ledgers" ? loader.vtLedgers : loader.vtTransact;
            if (output.empty())
                out = tableAsCsv(chosen);
            else
                writeTable(chosen, output);
        }
    } catch (const std::exception& e) {
        if (bar.drawn) std::fputs("\n", stderr);
        const std::string message = dynamic_cast<const std::bad_alloc*>(&e) ? "Out of memory" : e.what();
        printError(message);
        return 1;
    } catch (...) {
        printError("Unknown error");
        return 1;
    }
    // With --output the data went to the file: standard output is not used, whatever its state.
    if (!output.empty()) return 0;
    const std::string failure = writeAndCloseStdout(out);
    if (failure.empty()) return findings ? 3 : 0;
    printError("Cannot write output: " + failure);
    return 1;
}
