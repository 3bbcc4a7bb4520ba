// The frame of a load: confirmation, No, failures and Stop in every stage, and loads in a row;
// loadfile as the user loads a file, load for the rest.

#include "core/document/errors.h"
#include "support/expect_error.h"
#include "support/counting_observer.h"
#include "support/load_helpers.h"
#include "support/temp_file.h"

namespace kavro {
namespace {

using test::CountingObserver;
using test::loadBytes;
using test::RecordingUser;
using test::Report;
using test::TempFile;
using test::xafFile;

// Something in every stage: two accounts, two relations, two opening lines, two journal lines.
const std::string kEveryStage = xafFile(
    "<fiscalYear>2025</fiscalYear><startDate>2025-01-01</startDate><endDate>2025-12-31</endDate>"
    "<dateCreated>2026-02-16</dateCreated>",
    "<companyName>Bakkerij</companyName>"
    "<customersSuppliers><customerSupplier><custSupID>D1</custSupID></customerSupplier>"
    "<customerSupplier><custSupID>D2</custSupID></customerSupplier></customersSuppliers>"
    "<generalLedger><ledgerAccount><accID>1</accID></ledgerAccount><ledgerAccount><accID>2</accID></ledgerAccount>"
    "</generalLedger>"
    "<openingBalance><obLine><amnt>1</amnt><amntTp>D</amntTp></obLine><obLine><amnt>1</amnt><amntTp>C</amntTp></obLine>"
    "</openingBalance>"
    "<transactions><journal><desc>Kas</desc><transaction><periodNumber>1</periodNumber>"
    "<trLine><amnt>2</amnt><amntTp>D</amntTp></trLine><trLine><amnt>2</amnt><amntTp>C</amntTp></trLine>"
    "</transaction></journal></transactions>");

// Both loads are answered No, so only the confirmation texts are recorded. The second file has an
// empty header and an empty company part, so each of the five labels stands alone with nothing
// after it, and the lines are still joined by "\r\n".
TEST(LoadSequence, ConfirmationShowsFiveLinesAndLabelsWithoutValues)
{
    RecordingUser user;
    user.answer = false;
    AuditLoader d(user);
    // Every stage of this file has data, yet the confirmation holds only the name, year, start,
    // end and creation date.
    loadBytes(d, kEveryStage);
    loadBytes(d, xafFile("", ""));
    ASSERT_EQ(user.confirmations.size(), 2u);
    EXPECT_EQ(user.confirmations[0],
              "Auditfile van Bakkerij\r\nJaar 2025\r\nVanaf 2025-01-01\r\nTot en met 2025-12-31\r\nGemaakt op 2026-02-16");
    EXPECT_EQ(user.confirmations[1], "Auditfile van \r\nJaar \r\nVanaf \r\nTot en met \r\nGemaakt op ");
}

// RecordingUser starts out answering yes, since the first load posts its rows. Only the second
// load is declined.
TEST(LoadSequence, NoLeavesEverythingAsItWas)
{
    RecordingUser user;
    AuditLoader d(user);
    std::vector<Report> reports;
    test::recordProgress(d, reports);
    loadBytes(d, kEveryStage);
    // Four rows: the two opening balance lines and the two journal lines both land in vtTransact.
    ASSERT_EQ(d.vtTransact.RecordCount(), 4);
    // Cleared so that any report left afterwards could only come from the declined load.
    reports.clear();

    user.answer = false;
    // The observer is attached only after the first load, so it counts only notifications caused
    // by the declined load.
    CountingObserver views(d.vtTransact);
    loadBytes(d, kEveryStage);
    // No empties the overview lines while leaving all three tables untouched.
    EXPECT_TRUE(d.Mdata.empty());
    EXPECT_EQ(d.vtTransact.RecordCount(), 4);
    EXPECT_EQ(d.vtLedgers.RecordCount(), 2);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(views.dataChanges, 0);
    EXPECT_EQ(user.shown, 1);  // only the first load
}

TEST(LoadSequence, AFileThatCannotBeOpenedLeavesTheTablesAndEmptiesMdata)
{
    RecordingUser user;
    AuditLoader d(user);
    TempFile good(kEveryStage);
    d.loadfile(good.path());
    // A path that does not exist fails with EDOMParseError. A root in another namespace fails with
    // EIntfCastError. Both fail before any confirmation, which is why only the good file's
    // confirmation is recorded.
    EXPECT_THROW(d.loadfile("/nonexistent.xaf"), EDOMParseError);
    TempFile otherRoot("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.2\"/>");
    EXPECT_THROW(d.loadfile(otherRoot.path()), EIntfCastError);
    // Mdata is emptied even though the tables keep the two ledger rows of the earlier good load.
    EXPECT_TRUE(d.Mdata.empty());
    EXPECT_EQ(d.vtLedgers.RecordCount(), 2);
    EXPECT_EQ(user.confirmations.size(), 1u);
}

TEST(LoadSequence, LoadfileLoadsAFileAsLoadLoadsItsText)
{
    // test::Load feeds the same text through load, so this test can compare both paths side by
    // side.
    const test::Load fromText(kEveryStage);
    RecordingUser user;
    AuditLoader d(user);
    std::vector<Report> reports;
    test::recordProgress(d, reports);
    TempFile file(kEveryStage);
    d.loadfile(file.path());
    // The lambda flattens every cell of the three tables, row by row and field by field in table
    // order. The comparison therefore covers values and order together.
    auto cells = [](const AuditLoader& loaded) {
        std::vector<std::string> values;
        for (const Table* t : {&loaded.vtLedgers, &loaded.vtDebCred, &loaded.vtTransact})
            for (int r = 0; r < t->RecordCount(); ++r)
                for (int f = 0; f < static_cast<int>(t->fields().size()); ++f) values.push_back(t->asString(r, f));
        return values;
    };
    EXPECT_EQ(cells(d), cells(fromText.loader));
    EXPECT_EQ(d.vtTransact.RecordCount(), 4);
    EXPECT_EQ(d.Mdata, fromText.loader.Mdata);
    // Equal reports mean both paths give the same progress sequence, stage by stage and item by
    // item.
    EXPECT_EQ(reports, fromText.reports);
    EXPECT_EQ(user.confirmations, fromText.user.confirmations);
    EXPECT_EQ(user.shown, 1);
    EXPECT_EQ(fromText.user.shown, 1);
}

TEST(LoadSequence, AFailureInTheOverviewLeavesItsLinesAndTheTables)
{
    RecordingUser user;
    AuditLoader d(user);
    // The comment splits fiscalYear's text, and reading it for the confirmation throws, so nothing
    // is confirmed.
    EXPECT_THROW(loadBytes(d, xafFile("<fiscalYear>20<!-- x -->25</fiscalYear>", "<companyName>A</companyName>")),
                 EXMLDocError);  // the confirmation reads fiscalYear
    EXPECT_THROW(loadBytes(d, xafFile("<curCode>E<b/></curCode>", "<companyName>A</companyName>")),
                 EXMLDocError);  // read in the overview, after "Tot en met"
    // The lines written before the failure stay in Mdata. With no endDate, the last one is the
    // bare label.
    EXPECT_EQ(d.Mdata.back(), "Tot en met ");
    // The failure must not leave the tables' controls disabled.
    EXPECT_FALSE(d.vtLedgers.controlsDisabled());
    EXPECT_EQ(user.shown, 0);
}

TEST(LoadSequence, StopInAnyStageKeepsPostedRowsEnablesControlsAndShowsNothing)
{
    // Each case gives the stage whose report stops the load, and the rows each table should hold
    // by then. For example, stopping at "Journaal Kas" leaves 2 ledgers, 2 relations and the 2
    // opening balance lines.
    struct Case {
        const char* stage;
        int ledgers, relations, transact;
    } cases[] = {
        {"Grootboeken", 0, 0, 0},
        {"Debiteuren crediteuren", 2, 0, 0},
        {"Openings balans", 2, 2, 0},
        {"Journaal Kas", 2, 2, 2},
        {"Controle periode ", 2, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        RecordingUser user;
        AuditLoader d(user);
        CountingObserver ledgerViews(d.vtLedgers), transactViews(d.vtTransact);
        std::vector<Report> reports;
        // The third argument names the stage at which the recorder stops the load, as the message
        // checked below shows.
        test::recordProgress(d, reports, c.stage);
        EXPECT_EQ(test::messageOf([&] { loadBytes(d, kEveryStage); }), "Gestopt door gebruiker!");
        EXPECT_EQ(d.vtLedgers.RecordCount(), c.ledgers);
        EXPECT_EQ(d.vtDebCred.RecordCount(), c.relations);
        EXPECT_EQ(d.vtTransact.RecordCount(), c.transact);
        EXPECT_FALSE(d.vtTransact.inserting());  // no half-built row
        EXPECT_FALSE(d.vtLedgers.controlsDisabled());
        EXPECT_FALSE(d.vtTransact.controlsDisabled());
        EXPECT_EQ(ledgerViews.dataChanges, 1);  // one reload when controls come back on
        EXPECT_EQ(transactViews.dataChanges, 1);
        EXPECT_EQ(user.shown, 0);
        // rfind at position 0 tests only for a "Totaal" prefix on the last line.
        EXPECT_EQ(d.Mdata.back().rfind("Totaal", 0), std::string::npos);  // no check lines
    }
}

TEST(LoadSequence, ASecondLoadReplacesEverythingAndNoAfterAStopShowsNothing)
{
    RecordingUser user;
    AuditLoader d(user);
    TempFile first(kEveryStage);
    TempFile second(xafFile("", "<companyName>Tweede</companyName><generalLedger><ledgerAccount><accID>9</accID>"
                                "</ledgerAccount></generalLedger>"));
    d.loadfile(first.path());
    d.loadfile(second.path());
    // The second file replaces the first one's overview, ledgers, relations and journal rows,
    // rather than adding to them.
    EXPECT_EQ(d.Mdata.front(), "Auditfile van Tweede");
    EXPECT_EQ(d.vtLedgers.RecordCount(), 1);
    EXPECT_EQ(d.vtLedgers.text(0, 0), "9");
    EXPECT_EQ(d.vtDebCred.RecordCount(), 0);
    EXPECT_EQ(d.vtTransact.RecordCount(), 0);
    EXPECT_EQ(user.shown, 2);

    std::vector<Report> reports;
    // This load is stopped in the relation stage, after the two ledgers of the first file have
    // been posted.
    test::recordProgress(d, reports, "Debiteuren");
    EXPECT_THROW(d.loadfile(first.path()), Exception);
    // The handler is removed so that the next load is not stopped again.
    d.OnProgress = nullptr;
    user.answer = false;
    d.loadfile(second.path());
    // Declining empties Mdata, and the user is shown nothing new.
    EXPECT_TRUE(d.Mdata.empty());
    EXPECT_EQ(d.vtLedgers.RecordCount(), 2);  // the stopped load's rows stay until a confirmed load
    EXPECT_EQ(user.shown, 2);
}

}  // namespace
}  // namespace kavro
