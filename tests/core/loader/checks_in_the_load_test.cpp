// The audit checks as a load feeds them: results after a completed load only, a value the model
// cannot read as a finding while the load goes on, and examples that point at their rows.

#include <gtest/gtest.h>

#include "support/load_helpers.h"

namespace kavro {
namespace {

using test::Load;
using test::xafFile;

const CheckResult& resultOf(const AuditLoader& d, CheckId id)
{
    for (const CheckResult& r : d.checkResults)
        if (r.id == id) return r;
    throw std::logic_error("no such check");
}

// Three opening balance lines, then a balanced transaction and one off by a cent.
const std::string kFile = xafFile(
    "<startDate>2025-01-01</startDate><endDate>2025-12-31</endDate>",
    "<generalLedger><ledgerAccount><accID>1000</accID></ledgerAccount></generalLedger>"
    "<openingBalance><obLine><nr>1</nr><accID>1000</accID><amnt>5</amnt><amntTp>D</amntTp></obLine>"
    "<obLine><nr>2</nr><accID>1000</accID><amnt>5</amnt><amntTp>C</amntTp></obLine>"
    "<obLine><nr>3</nr><accID>1000</accID><amnt>0</amnt><amntTp>C</amntTp></obLine></openingBalance>"
    "<transactions><journal><jrnID>K</jrnID><transaction><nr>1</nr><trDt>2025-02-01</trDt>"
    "<trLine><nr>a</nr><accID>1000</accID><amnt>1</amnt><amntTp>D</amntTp></trLine>"
    "<trLine><nr>b</nr><accID>1000</accID><amnt>1</amnt><amntTp>C</amntTp></trLine></transaction>"
    "<transaction><nr>2</nr><trDt>2025-02-02</trDt>"
    "<trLine><nr>c</nr><accID>1000</accID><amnt>2.00</amnt><amntTp>D</amntTp></trLine>"
    "<trLine><nr>d</nr><accID>1000</accID><amnt>1.99</amnt><amntTp>C</amntTp></trLine>"
    "<trLine><nr>e</nr><accID>1000</accID><amnt>0</amnt><amntTp>C</amntTp></trLine></transaction>"
    "</journal></transactions>");

TEST(ChecksInTheLoad, ExamplesPointAtTheRowsOfTheirLines)
{
    Load load(kFile);
    const AuditLoader& d = load.loader;
    ASSERT_EQ(d.checkResults.size(), static_cast<std::size_t>(kCheckCount));
    const CheckResult& unbalanced = resultOf(d, CheckId::UnbalancedTransactions);
    ASSERT_EQ(unbalanced.status, CheckStatus::Finding);
    ASSERT_EQ(unbalanced.exampleRows.size(), 1u);
    // Stored rows 5 to 7 (after three opening lines and two lines); the table shows the last
    // stored row first.
    const RowSpan rows = unbalanced.exampleRows[0];
    EXPECT_EQ(rows.first, 5u);
    EXPECT_EQ(rows.count, 3u);
    const int rowCount = d.vtTransact.RecordCount();
    std::vector<std::string> lineNumbers;
    for (std::uint32_t s = rows.first; s < rows.first + rows.count; ++s)
        lineNumbers.push_back(d.vtTransact.asString(rowCount - 1 - static_cast<int>(s), d.vtTransactNr.index()));
    EXPECT_EQ(lineNumbers, (std::vector<std::string>{"c", "d", "e"}));
}

TEST(ChecksInTheLoad, NoResultsAfterALoadThatDidNotComplete)
{
    Load load(kFile);
    ASSERT_FALSE(load.loader.checkResults.empty());
    test::recordProgress(load.loader, load.reports, "Journaal");
    EXPECT_THROW(test::loadBytes(load.loader, kFile), test::EStopped);
    EXPECT_TRUE(load.loader.checkResults.empty());

    load.loader.OnProgress = nullptr;
    test::loadBytes(load.loader, kFile);
    ASSERT_FALSE(load.loader.checkResults.empty());
    load.user.answer = false;  // declined
    test::loadBytes(load.loader, kFile);
    EXPECT_TRUE(load.loader.checkResults.empty());
}

TEST(ChecksInTheLoad, AValueTheModelCannotReadIsAFindingAndTheLoadGoesOn)
{
    // trDt is not read by the stages; holding an element, it cannot be read as a text.
    std::string file = kFile;
    file.replace(file.find("<trDt>2025-02-01</trDt>"), 23, "<trDt><b>2025-02-01</b></trDt>");
    Load load(file);
    EXPECT_EQ(load.user.shown, 1);
    EXPECT_EQ(load.loader.vtTransact.RecordCount(), 8);
    const CheckResult& dates = resultOf(load.loader, CheckId::DatesOutsideFiscalYear);
    EXPECT_EQ(dates.status, CheckStatus::Finding);
    EXPECT_EQ(dates.count, 1u);
}

}  // namespace
}  // namespace kavro
