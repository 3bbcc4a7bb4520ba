// kavro-check as a user runs it: output, exit codes, CSV quoting and the locale's separator.

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "support/exported_files.h"
#include "support/temp_file.h"
#include "support/tiny_disk.h"

namespace {

using kavro::test::TempFile;

// Result of one shell command: exitCode is the process's exit status, or -1 when it did not end by
// a normal exit (a signal, for instance), so a crash never matches an expected 0, 1, 2 or 3.
struct CheckRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs a shell command line, its stdout and stderr captured.
CheckRun runCommand(const std::string& commandLine)
{
    // Stderr goes to a file rather than a second pipe, so popen drains only stdout, and a command
    // that writes much to stderr cannot stall waiting for a reader.
    const TempFile errFile("");
    // The redirection is placed last, so it binds to the last command on the line: the checker in
    // run(), and the bash process when the line is "bash -c '...'".
    const std::string command = commandLine + " 2>" + errFile.path();
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    // Reads until fread returns 0, appending only the n bytes each call gave, so a short last
    // chunk or a zero byte is kept; stdout must be drained before pclose, which waits for the
    // command to end.
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    // pclose returns the wait status, decoded below; stderr is read only after this, once the
    // command can no longer write to the file.
    const int status = pclose(pipe);
    std::ifstream errStream(errFile.path(), std::ios::binary);
    std::string err((std::istreambuf_iterator<char>(errStream)), std::istreambuf_iterator<char>());
    // Example: a command ending with exit(3) gives WEXITSTATUS 3; one killed by SIGKILL is not
    // WIFEXITED and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
}

// kavro-check with the locale variables unset, then `environment`.
const std::string kCheck = "env -u LC_ALL -u LC_NUMERIC -u LANG ";

// Runs kavro-check with the given environment assignments and arguments (shell words: a redirection
// of stdout may be among them), after the shell commands in `before` (a ulimit).
CheckRun run(const std::string& environment, const std::string& arguments, const std::string& before = "")
{
    // " " KAVRO_CHECK " " joins adjacent string literals, so the macro must be a literal;
    // run("LANG=C", "--confirm f") becomes the kCheck prefix, then "LANG=C", then the checker and
    // "--confirm f", with `before` ahead so a ulimit covers the shell that starts env and the
    // checker.
    return runCommand(before + kCheck + environment + " " KAVRO_CHECK " " + arguments);
}

// Shared input at namespace scope: the company name and one account description hold a comma and
// double quotes, the description also a newline, so CSV quoting is exercised; its two lines carry
// 12.50 debit and 12.5 credit, so the file balances.
const TempFile kFile(
    "<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><header><fiscalYear>2025</fiscalYear></header><company>"
    "<companyName>Café \"De Ster\", Breda</companyName>"
    "<generalLedger><ledgerAccount><accID>1000</accID><accDesc>Kas, \"klein\"\nen groot</accDesc></ledgerAccount>"
    "<ledgerAccount><accID>8000</accID><accDesc>Omzet</accDesc></ledgerAccount></generalLedger>"
    "<transactions><journal><desc>Kas</desc><transaction><periodNumber>1</periodNumber>"
    "<trLine><nr>1</nr><amnt>12.50</amnt><amntTp>D</amntTp></trLine><trLine><nr>2</nr><amnt>12.5</amnt><amntTp>C</amntTp>"
    "</trLine></transaction></journal></transactions></company></auditfile>");

TEST(KavroCheck, PrintsTheOverviewWithTheLocalesSeparator)
{
    // The totals print with two decimals, so the amount 12.5 appears as 12,50 under the Dutch
    // locale; "bedrijfsid " ends in a space because kFile has no company id.
    const CheckRun dutch = run("LANG=nl_NL.UTF-8", kFile.path());
    EXPECT_EQ(dutch.exitCode, 0) << dutch.err;
    EXPECT_TRUE(dutch.out.starts_with("Auditfile van Café \"De Ster\", Breda\nbedrijfsid \n")) << dutch.out;
    EXPECT_TRUE(dutch.out.ends_with("Openings balans Nee\nTotaal periode 1 -> 12,50 / 12,50\n")) << dutch.out;
    EXPECT_EQ(dutch.err, "");
    // LC_ALL wins over LANG; C gives a point.
    EXPECT_TRUE(run("LC_ALL=C LANG=nl_NL.UTF-8", kFile.path()).out.ends_with("-> 12.50 / 12.50\n"));
    // With LC_ALL unset, LC_NUMERIC decides the separator over LANG: de_DE gives a comma under an
    // English LANG.
    EXPECT_TRUE(run("LC_NUMERIC=de_DE.UTF-8 LANG=en_US.UTF-8", kFile.path()).out.ends_with("-> 12,50 / 12,50\n"));
    // kCheck removed all three variables and none is set again, so the C locale's point is used.
    EXPECT_TRUE(run("", kFile.path()).out.ends_with("-> 12.50 / 12.50\n"));
}

TEST(KavroCheck, PrintsTheConfirmationLinesOnly)
{
    // kFile declares a year but no start, end or creation date, so those three lines end right
    // after their label and its space.
    const CheckRun r = run("", "--confirm " + kFile.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Auditfile van Café \"De Ster\", Breda\nJaar 2025\nVanaf \nTot en met \nGemaakt op \n");
}

TEST(KavroCheck, PrintsATableAsCsvInTableOrder)
{
    const CheckRun ledgers = run("", "--table ledgers " + kFile.path());
    EXPECT_EQ(ledgers.exitCode, 0);
    // Rows come in the table's order, not the file's: 8000 before 1000. The description with
    // comma, quotes and newline is quoted, its inner quotes doubled and its newline kept; the
    // empty Type still gets its closing comma.
    EXPECT_EQ(ledgers.out, "id,desc,Type\n8000,Omzet,\n1000,\"Kas, \"\"klein\"\"\nen groot\",\n");
    const CheckRun transact = run("LANG=nl_NL.UTF-8", "--table transact " + kFile.path());
    EXPECT_TRUE(transact.out.starts_with("jourdesc,PeriodNumber,jourAmnt,jourAmntTp,SourceID,Nr,AccID,EffDate,Desc,Amnt,AmtD,Amtc,"
                                         "AmntTp,CustSupID,InvRef,CostID,ProdID,ArtGrpID,QntityID,Qntity,ProjID\n"))
        << transact.out;
    EXPECT_TRUE(transact.out.ends_with("\n,1,,,,2,,,,12.5,,\"12,5\",C,,,,,,,,\n,1,,,,1,,,,12.50,\"12,5\",,D,,,,,,,,\n"))
        << transact.out;
}

TEST(KavroCheck, FailsWithTheErrorBoxTextAndNothingOnStdout)
{
    const CheckRun missing = run("", "/nonexistent/file.xaf");
    EXPECT_EQ(missing.exitCode, 1);
    // A failed load writes nothing on stdout: the message carries CRLF breaks, a "Line: 0" line
    // and an empty quoted line.
    EXPECT_EQ(missing.out, "");
    // Ends in LF (10), below "." (46): nothing added.
    EXPECT_EQ(missing.err, "Cannot open file \"/nonexistent/file.xaf\": No such file or directory\r\nLine: 0\r\n\n");

    // A root without the XAF namespace is refused as an unsupported interface rather than parsed.
    const TempFile otherRootFile("<auditfile/>");
    const CheckRun otherRoot = run("", otherRootFile.path());
    EXPECT_EQ(otherRoot.exitCode, 1);
    EXPECT_EQ(otherRoot.err, "Interface not supported.\n");  // a "." is added after a letter

    const TempFile badAmountFile("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><company><transactions><journal>"
                                 "<transaction><trLine><amnt>x</amnt></trLine></transaction></journal></transactions>"
                                 "</company></auditfile>");
    // An amount that is not a number fails the whole load, and the message quotes the text read.
    const CheckRun badAmount = run("", badAmountFile.path());
    EXPECT_EQ(badAmount.exitCode, 1);
    EXPECT_EQ(badAmount.out, "");
    EXPECT_EQ(badAmount.err, "'x' is not a valid floating point value.\n");
}

TEST(KavroCheck, OutputThatCannotBeWrittenFailsWithTheReason)
{
    // Transaction lines enough for a CSV far beyond any buffer on the way (stdio's, a pipe's).
    std::string lines;
    // Each line has its own nr and desc, so every CSV row is distinct and the comparison at the
    // end would notice a lost or doubled row.
    for (int i = 0; i < 3000; ++i)
        lines += "<trLine><nr>" + std::to_string(i) + "</nr><desc>Omzet dag " + std::to_string(i) +
                 "</desc><amnt>12.50</amnt><amntTp>C</amntTp></trLine>";
    const TempFile bigFile("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><company><transactions><journal><transaction>" +
                           lines + "</transaction></journal></transactions></company></auditfile>");
    const std::string& big = bigFile.path();
    // Confirms the premise above before the write failures rely on it.
    ASSERT_GT(run("", "--table transact " + big).out.size(), 100'000u);

    // /dev/full fails every write with ENOSPC; the small --confirm output and the large table must
    // both end in exit 1 with the same one-line reason and its period.
    for (const std::string& arguments : {"--confirm " + kFile.path(), "--table transact " + big}) {
        SCOPED_TRACE(arguments);
        const CheckRun full = run("", arguments + " >/dev/full");
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.err, "Cannot write output: No space left on device.\n");
    }

    // An export onto a full disk: one line with the system's reason, the old file as it was.
    const std::unique_ptr<kavro::test::TinyDisk> disk = kavro::test::TinyDisk::mount(64 << 10);
    // The target folder, and with it the expected reason below, depends on whether the small disk
    // could be mounted.
    const std::string folder = disk ? disk->path() : testing::TempDir();
    for (const char* name : {"/kavro_full.xlsx", "/kavro_full.csv"}) {
        const std::string target = folder + name;
        SCOPED_TRACE(target);
        // The target exists beforehand; after the failed export it must still hold exactly this
        // text.
        std::ofstream(target) << "the old file";
        // Without a disk of its own, no file may grow past 64 kB.
        const CheckRun full = run("", "--table transact --output " + target + " " + big, disk ? "" : "ulimit -f 64 && ");
        EXPECT_EQ(full.exitCode, 1);
        // The reason differs by route: ENOSPC on the full small disk, EFBIG when the process
        // passes its file-size limit.
        EXPECT_EQ(full.err, "Cannot write \"" + target + "\": " + (disk ? "No space left on device" : "File too large") + ".\n");
        EXPECT_EQ(kavro::test::fileContent(target), "the old file");
        // Removed so the next name starts on an empty disk.
        std::remove(target.c_str());
    }

    // With --output nothing goes to standard output: a closed one is no failure.
    const TempFile written("", ".csv");
    // ">&-" closes the checker's stdout; the run must still succeed, since with --output every
    // byte goes to the file.
    const CheckRun closed = run("", "--table transact --output " + written.path() + " " + big + " >&-");
    EXPECT_EQ(closed.exitCode, 0);
    EXPECT_EQ(closed.err, "");
    const std::string file = kavro::test::fileContent(written.path());
    // The written CSV starts with three bytes the printed table lacks; they are cut before
    // parsing.
    ASSERT_TRUE(file.starts_with("\xEF\xBB\xBF"));
    // The printed table is parsed with "\n" as its line end and the file without that argument, so
    // the two may break lines differently yet must give the same cells.
    EXPECT_EQ(kavro::test::parseCsv(file.substr(3), ','), kavro::test::parseCsv(run("", "--table transact " + big).out, ',', "\n"));
}

// An audit file of at least `bytes` (past 32 MB it is parsed in parts where its journals are long
// enough), its transactions in journals of `perJournal`, with `between` after every thousandth.
std::string auditFileOf(std::size_t bytes, int perJournal, const std::string& between = "")
{
    // The header gives a year and a company name that the --confirm runs later look for.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">"
                       "<header><fiscalYear>2025</fiscalYear></header><company><companyName>Pijp</companyName><transactions>\n";
    // Reserving past `bytes` avoids repeated regrowth while a string of tens of megabytes is
    // built.
    text.reserve(bytes + 4096);
    // Stops at the first transaction that brings the text to `bytes` or more, so the result runs
    // slightly past the size asked for.
    for (int t = 0; text.size() < bytes; ++t) {
        // A journal opens at t = 0, perJournal, 2·perJournal and so on, closing the previous one
        // first when t > 0; perJournal 50 gives journals of 50 transactions, 1 << 30 keeps all in
        // one journal since t never reaches it.
        if (t % perJournal == 0) text += t ? "</journal>\n<journal><jrnID>J</jrnID>\n" : "<journal><jrnID>J</jrnID>\n";
        text += "<transaction><nr>" + std::to_string(t) +
                "</nr><trDt>2025-01-02</trDt><trLine><nr>1</nr><accID>1000</accID><amnt>1.00</amnt><amntTp>D</amntTp>"
                "</trLine></transaction>\n";
        // `between` follows transactions 999, 1999 and so on: text between transaction elements.
        if (t % 1000 == 999) text += between;
    }
    return text + "</journal></transactions></company></auditfile>\n";
}

TEST(KavroCheck, ReadsAFileThroughAPipeOrAProcessSubstitutionAsFromItsPath)
{
    std::string withError;
    for (int line = 1; line < 40; ++line) withError += line == 1 ? "<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">\n" : "<!-- -->\n";
    withError += "<company><companyName>Fout</companyName></compan>\n</auditfile>\n";
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"parsed in parts", auditFileOf(34 << 20, 1 << 30)},
        {"journals too short for parts", auditFileOf(34 << 20, 50)},
        {"parts refused after their parse (text among the transactions)", auditFileOf(34 << 20, 1 << 30, " tekst ")},
        {"an error on line 40", withError},
    };
    // The run by path gives the expected exit code, stdout and stderr for the three stdin routes
    // that follow.
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const TempFile file(f.text);
        const CheckRun byPath = run("", "--confirm " + file.path());
        // Only the withError text is expected to fail; the three large files must load.
        if (f.text == withError) {
            EXPECT_EQ(byPath.exitCode, 1);
            EXPECT_NE(byPath.err.find("Line: 40\r\n<company><companyName>Fout"), std::string::npos) << byPath.err;
        } else {
            EXPECT_EQ(byPath.exitCode, 0);
            EXPECT_NE(byPath.out.find("Pijp"), std::string::npos) << byPath.out;
        }
        // Run under bash, since process substitution <( ) is a bash feature and popen's shell need
        // not have it.
        const std::string check = kCheck + KAVRO_CHECK " --confirm ";
        for (const std::string& command : {"cat " + file.path() + " | " + check + "/dev/stdin",  // a pipe
                                           check + "<(cat " + file.path() + ")",                  // process substitution
                                           check + "/dev/stdin < " + file.path()}) {              // a redirected file
            SCOPED_TRACE(command);
            // The command is wrapped in single quotes, so the file paths must contain none.
            const CheckRun r = runCommand("bash -c '" + command + "'");
            EXPECT_EQ(r.exitCode, byPath.exitCode);
            EXPECT_EQ(r.out, byPath.out);
            EXPECT_EQ(r.err, byPath.err);
        }
    }
}

TEST(KavroCheck, MemoryRunningOutInTheParseIsNoSyntaxError)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the address-space limit below would leave no room for its shadow
    // memory.
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#endif
#endif
    // 24 MB of text that fits under the limit; its six million elements as a tree do not.
    std::string body;
    // 6,000,000 copies of the four-byte "<a/>" make 24,000,000 bytes of text.
    for (int i = 0; i < 6'000'000; ++i) body += "<a/>";
    const TempFile huge("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><company>" + body + "</company></auditfile>");
    body = {};
    // ulimit -v 250000 caps the address space at 250,000 kB for the shell and the checker; running
    // out must give a plain out-of-memory message, with no line quoted as a syntax error would
    // have.
    const CheckRun r = run("", huge.path(), "ulimit -v 250000 && ");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Out of memory.\n");
}

TEST(KavroCheck, ShowsControlCharactersOfTheQuotedLineEscaped)
{
    // The line where reading stopped sets the terminal's title; a tab is kept as it is.
    const TempFile file("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">\n\t<x>\x1B]0;title\x07</y>\n</auditfile>");
    const CheckRun r = run("", file.path());
    EXPECT_EQ(r.exitCode, 1);
    // The control characters appear as \x with two upper-case hex digits, the tab stays raw, and
    // as the line ends in a letter-like character a period is added.
    EXPECT_EQ(r.err, "Start-end tags mismatch\r\nLine: 2\r\n\t<x>\\x1B]0;title\\x07</y>.\n");
}

TEST(KavroCheck, RefusesWrongUsage)
{
    // Each case is a misuse: no file, no table name, a table name it refuses, options that exclude
    // each other, two files, --json without --checks, a repeated --ledger-card, or --version with
    // other arguments.
    for (const char* args : {"", "--table", "--table bank FILE", "--confirm --table ledgers FILE", "--bogus FILE", "A B",
                             "--json FILE", "--checks --table ledgers FILE", "--checks --confirm FILE", "--ledger-card",
                             "--ledger-card 1000 --table trialbalance FILE", "--ledger-card 1000 --checks FILE",
                             "--ledger-card 1000 --ledger-card 8000 FILE", "--version FILE", "--table ledgers --version FILE"}) {
        SCOPED_TRACE(args);
        const CheckRun r = run("", args);
        // Misuse exits 2, apart from the 1 of a failed load and the 3 of a finding.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: kavro-check"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST(KavroCheck, PrintsTheChecksAsTextOrJsonAndExitsThreeOnAFinding)
{
    // kFile balances but declares no control totals: the three transaction totals are findings.
    const CheckRun text = run("LANG=nl_NL.UTF-8", "--checks " + kFile.path());
    // Exit 3 signals at least one finding; the text labels are Dutch.
    EXPECT_EQ(text.exitCode, 3) << text.err;
    EXPECT_TRUE(text.out.starts_with("Aantal transactieregels: ")) << text.out;
    EXPECT_NE(text.out.find("\nTransacties in evenwicht: OK\n"), std::string::npos) << text.out;

    // One transaction off by a cent, its totals declared as the lines add up.
    const TempFile unbalanced(
        "<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><company><generalLedger><ledgerAccount><accID>1000</accID>"
        "</ledgerAccount></generalLedger><transactions><linesCount>2</linesCount><totalDebit>12.50</totalDebit>"
        "<totalCredit>12.49</totalCredit><journal><jrnID>K</jrnID><transaction><nr>7</nr>"
        "<trLine><nr>1</nr><accID>1000</accID><amnt>12.50</amnt><amntTp>D</amntTp></trLine>"
        "<trLine><nr>2</nr><accID>1000</accID><amnt>12.49</amnt><amntTp>C</amntTp></trLine>"
        "</transaction></journal></transactions></company></auditfile>");
    const CheckRun json = run("LANG=nl_NL.UTF-8", "--checks --json " + unbalanced.path());
    EXPECT_EQ(json.exitCode, 3) << json.err;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    const QJsonArray checks = document.object()["checks"].toArray();
    // The JSON lists 14 checks; the first is transactions-lines-count.
    ASSERT_EQ(checks.size(), 14);
    QJsonObject byId;
    // Indexing by id lets the lookups below ignore the order of the array, apart from the
    // first-element check.
    for (const QJsonValue& c : checks) byId[c["id"].toString()] = c;
    const auto field = [&byId](const char* id, const char* key) { return byId.value(id).toObject().value(key); };
    EXPECT_EQ(checks[0].toObject().value("id"), "transactions-lines-count");
    EXPECT_EQ(field("transactions-lines-count", "status"), "ok");
    // Declared and computed values are strings, not JSON numbers.
    EXPECT_EQ(field("transactions-lines-count", "declared"), "2");
    EXPECT_EQ(field("transactions-lines-count", "computed"), "2");
    EXPECT_EQ(field("transactions-total-credit", "computed"), "12.49");
    // The file has no opening balance, so its checks are skipped, not ok.
    EXPECT_EQ(field("opening-balance-lines-count", "status"), "skipped");
    const QJsonObject finding = byId["unbalanced-transactions"].toObject();
    EXPECT_EQ(finding.value("status"), "finding");
    EXPECT_EQ(finding.value("count").toInt(), 1);
    EXPECT_EQ(finding.value("examples").toArray(),
              QJsonArray({QJsonObject{{"jrnID", "K"}, {"nr", "7"}, {"debit", "12.50"}, {"credit", "12.49"}}}));
    EXPECT_EQ(field("unknown-accounts", "status"), "ok");

    // Every check ok or skipped (an empty file): exit 0.
    const TempFile empty("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"/>");
    const CheckRun clean = run("", "--checks " + empty.path());
    // An empty root gives only ok or skipped checks, so the exit is 0; a skipped check reads
    // "overgeslagen".
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_NE(clean.out.find("Aantal transactieregels: overgeslagen"), std::string::npos) << clean.out;
}

TEST(KavroCheck, WritesTheWholeTableToAnExcelOrCsvFile)
{
    const std::string file = KAVRO_SOURCE_DIR "/examples/cafe-van-der-linden-2025.xaf";
    const CheckRun printed = run("", "--table transact " + file);
    // The printed table is the reference for both files written below.
    const kavro::test::Rows table = kavro::test::parseCsv(printed.out, ',', "\n");
    ASSERT_GT(table.size(), 2u);
    // The upper-case ".CSV" shows the extension check ignores case.
    const TempFile csv("", ".CSV"), xlsx("", ".xlsx");
    // The file's CSV holds the printed table's cells (a point as the decimal separator here).
    const CheckRun toCsv = run("LANG=C", "--table transact --output " + csv.path() + " " + file);
    EXPECT_EQ(toCsv.exitCode, 0) << toCsv.err;
    EXPECT_EQ(toCsv.out, "");
    const std::string written = kavro::test::fileContent(csv.path());
    ASSERT_TRUE(written.starts_with("\xEF\xBB\xBF"));
    // Under LANG=C the file's cells match the printed table, point separator included.
    EXPECT_EQ(kavro::test::parseCsv(written.substr(3), ','), table);
    // The workbook the same, with number cells for the period and the amounts.
    const CheckRun toXlsx = run("LANG=nl_NL.UTF-8", "--table transact --output " + xlsx.path() + " " + file);
    EXPECT_EQ(toXlsx.exitCode, 0) << toXlsx.err;
    const kavro::test::Workbook book = kavro::test::readXlsx(xlsx.path());
    ASSERT_EQ(book.sheets.size(), 1u);
    const kavro::test::Rows& sheet = book.sheets[0];
    // Header plus data rows, the same count as the printed CSV.
    ASSERT_EQ(sheet.size(), table.size());  // no totals row
    for (std::size_t r = 0; r < table.size(); ++r) {
        for (std::size_t c = 0; c < table[0].size(); ++c) {
            const std::string name = table[0][c], cell = sheet[r][c];
            // Only these columns, in data rows with content, are number cells; the reader marks
            // them with a leading character, cut by substr(1), and values are compared as doubles
            // because the workbook stores no separator text.
            const bool number = r > 0 && !table[r][c].empty() && (name == "PeriodNumber" || name == "AmtD" || name == "Amtc" || name == "Qntity");
            SCOPED_TRACE(name + " of row " + std::to_string(r));
            if (!number) EXPECT_EQ(cell, table[r][c]);
            else EXPECT_EQ(std::stod(cell.substr(1)), std::stod(table[r][c]));
        }
    }
}

TEST(KavroCheck, AFailedLoadOrWriteOrABadTargetLeavesNoFileAndExits1)
{
    // The pid keeps concurrent runs of the suite out of each other's folder.
    const std::string folder = testing::TempDir() + "/kavro_output_" + std::to_string(::getpid());
    const std::string out = folder + "/out.xlsx";
    // The folder is created empty; the rmdir at the end fails unless every case left it empty.
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    struct Case {
        std::string arguments;
        std::string err;
    } cases[] = {
        {"--table ledgers --output " + out + " /nonexistent/file.xaf",
         "Cannot open file \"/nonexistent/file.xaf\": No such file or directory\r\nLine: 0\r\n\n"},
        {"--table ledgers --output " + folder + "/out.txt " + kFile.path(), "Cannot write \"" + folder + "/out.txt\": the name must end in .xlsx or .csv.\n"},
        {"--table ledgers --output " + kFile.path() + "/out.csv " + kFile.path(),
         "Cannot write \"" + kFile.path() + "/out.csv\": Not a directory.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Each case fails before output: a missing input, a name without .xlsx or .csv, or a path
        // through a regular file.
        const CheckRun r = run("", c.arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // --output without a table or ledger card to write is a usage error, hence 2.
    EXPECT_EQ(run("", "--output " + out + " " + kFile.path()).exitCode, 2);  // a table to write is needed
    EXPECT_EQ(std::system(("rmdir " + folder).c_str()), 0);                  // nothing was left in it
}

}  // namespace

namespace {

const std::string kExample = KAVRO_SOURCE_DIR "/examples/cafe-van-der-linden-2025.xaf";

std::string golden(const std::string& name)
{
    // Expected outputs live as files beside the tests, read whole and compared byte for byte.
    return kavro::test::fileContent(KAVRO_SOURCE_DIR "/tests/cli/golden/" + name);
}

}  // namespace

// The golden files were checked against a trial balance and ledger card worked out from the XML
// independently of Kavro (exact decimal sums).
TEST(KavroCheck, PrintsTheTrialBalanceTheRelationBalanceAndALedgerCardOfTheExample)
{
    // Each run prints to stdout and must equal its golden file exactly, with empty stderr.
    for (const auto& [arguments, file] : {std::pair{"--table trialbalance", "cafe-trialbalance.csv"},
                                          {"--table relationbalance", "cafe-relationbalance.csv"},
                                          {"--ledger-card 1300", "cafe-ledger-card-1300.csv"}}) {
        SCOPED_TRACE(arguments);
        const CheckRun r = run("", std::string(arguments) + " " + kExample);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, golden(file));
        EXPECT_EQ(r.err, "");
    }
    // With a decimal comma the amounts hold one and are quoted, as in the other tables.
    const CheckRun dutch = run("LANG=nl_NL.UTF-8", "--table trialbalance " + kExample);
    // Under the Dutch locale every amount holds a comma and is therefore quoted, even 0,00.
    EXPECT_NE(dutch.out.find("\n0100,Bedrijfspanden,B,\"124117,10\",\"0,00\",\"0,00\",\"0,00\",\"124117,10\"\n"), std::string::npos);
    // An account nobody booked on: the header only.
    const CheckRun unknown = run("", "--ledger-card 4711 " + kExample);
    EXPECT_EQ(unknown.exitCode, 0);
    // An account with no lines still gets the ledger card's header and exit 0.
    EXPECT_EQ(unknown.out, "EffDate,PeriodNumber,jrnID,nr,trDt,Desc,LineDesc,Debit,Credit,Balance\n");
}

TEST(KavroCheck, WritesTheTrialBalanceAndALedgerCardToAnExcelOrCsvFile)
{
    for (const auto& [arguments, file] : {std::pair{"--table trialbalance", "cafe-trialbalance.csv"},
                                          {"--ledger-card 1300", "cafe-ledger-card-1300.csv"}}) {
        SCOPED_TRACE(arguments);
        // The golden CSV is the reference, parsed with "\n" as line end.
        const kavro::test::Rows printed = kavro::test::parseCsv(golden(file), ',', "\n");
        const TempFile csv("", ".csv"), xlsx("", ".xlsx");
        const CheckRun toCsv = run("LANG=C", std::string(arguments) + " --output " + csv.path() + " " + kExample);
        EXPECT_EQ(toCsv.exitCode, 0) << toCsv.err;
        EXPECT_EQ(toCsv.out, "");
        // The three leading bytes of the written CSV are cut before parsing.
        const kavro::test::Rows written = kavro::test::parseCsv(kavro::test::fileContent(csv.path()).substr(3), ',');
        const CheckRun toXlsx = run("LANG=C", std::string(arguments) + " --output " + xlsx.path() + " " + kExample);
        EXPECT_EQ(toXlsx.exitCode, 0) << toXlsx.err;
        const kavro::test::Workbook book = kavro::test::readXlsx(xlsx.path());
        ASSERT_EQ(book.sheets.size(), 1u);
        // The same cells as printed; amounts as numbers (the CSV file writes them as numbers are
        // written there, the workbook as number cells).
        for (const kavro::test::Rows* rows : {&written, &book.sheets[0]}) {
            ASSERT_EQ(rows->size(), printed.size());
            for (std::size_t r = 0; r < printed.size(); ++r) {
                ASSERT_EQ((*rows)[r].size(), printed[r].size()) << "row " << r;
                for (std::size_t c = 0; c < printed[r].size(); ++c) {
                    const std::string& name = printed[0][c];
                    // Amount columns are found by name: any containing Debit or Credit, plus
                    // Balance and PeriodNumber, in data rows with content.
                    const bool amount = r > 0 && !printed[r][c].empty() &&
                                        (name.find("Debit") != std::string::npos || name.find("Credit") != std::string::npos ||
                                         name == "Balance" || name == "PeriodNumber");
                    std::string cell = (*rows)[r][c];
                    if (rows == &book.sheets[0] && amount) cell = cell.substr(1);  // the reader marks a number cell
                    SCOPED_TRACE(name + " of row " + std::to_string(r));
                    // EXPECT_DOUBLE_EQ allows a few units of rounding, so 12.5 read from text and
                    // from a number cell compare equal.
                    if (amount) EXPECT_DOUBLE_EQ(std::stod(cell), std::stod(printed[r][c]));
                    else EXPECT_EQ(cell, printed[r][c]);
                }
            }
        }
    }
}
