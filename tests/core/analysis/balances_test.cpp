// The trial balance and the relation balance of a small file worked out by hand, amounts in
// ten-thousandths.

#include <gtest/gtest.h>

#include "core/analysis/analysis_tables.h"
#include "core/analysis/balances.h"
#include "support/hand_worked_file.h"

namespace kavro {
namespace {

struct Expected {
    std::string id, name, type;
    bool listed;
    std::int64_t openDebit, openCredit, debit, credit, balance;
    std::vector<std::int64_t> periodNet;
};

void expectLines(const Balances& b, const std::vector<Expected>& expected)
{
    ASSERT_EQ(b.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const BalanceLine& l = b.lines[i];
        const Expected& e = expected[i];
        SCOPED_TRACE("line " + std::to_string(i) + " '" + e.id + "'");
        EXPECT_EQ(l.id, e.id);
        EXPECT_EQ(l.name, e.name);
        EXPECT_EQ(l.type, e.type);
        EXPECT_EQ(l.listed, e.listed);
        EXPECT_EQ(l.amounts.openDebit, e.openDebit);
        EXPECT_EQ(l.amounts.openCredit, e.openCredit);
        EXPECT_EQ(l.amounts.debit, e.debit);
        EXPECT_EQ(l.amounts.credit, e.credit);
        EXPECT_EQ(l.amounts.balance(), e.balance);
        EXPECT_EQ(l.periodNet, e.periodNet);
    }
}

TEST(TrialBalance, HandWorkedFile)
{
    test::Load load(test::handWorkedFile());
    const Balances b = trialBalance(load.loader.vtTransact.snapshot(), load.loader.vtLedgers.snapshot());
    // Periods met among the movements, in order, then the lines without a period.
    EXPECT_EQ(b.periods, (std::vector<std::optional<std::int32_t>>{1, 2, std::nullopt}));
    expectLines(b, {
                       // The empty id is an account of its own, not listed.
                       {"", "", "", false, 0, 0, 50000, 0, 50000, {0, 50000, 0}},
                       // Listed twice: the first listing names it. Opening: the opening balance
                       // and the period-0 journal; 1.005 read as 1.0050 (no double drift).
                       {"1000", "Kas", "B", true, 1001000, 0, 10050, 0, 1011050, {0, 0, 10050}},
                       {"1300", "Debiteuren", "B", true, 0, 1001000, 3000, 13050, -1011050, {3000, -3000, -10050}},
                       {"4000", "", "", false, 0, 0, 0, 50000, -50000, {0, -50000, 0}},
                       // 0.10 + 0.20 against 0.30: exactly zero.
                       {"8000", "Omzet", "P", true, 0, 0, 3000, 3000, 0, {-3000, 3000, 0}},
                       {"9999", "Ongebruikt", "P", true, 0, 0, 0, 0, 0, {0, 0, 0}},
                   });
    EXPECT_EQ(b.totals.openDebit, 1001000);
    EXPECT_EQ(b.totals.openCredit, 1001000);
    EXPECT_EQ(b.totals.debit, 66050);
    EXPECT_EQ(b.totals.credit, 66050);
    EXPECT_EQ(b.totals.balance(), 0);
}

TEST(RelationBalance, HandWorkedFile)
{
    test::Load load(test::handWorkedFile());
    const Balances b = relationBalance(load.loader.vtTransact.snapshot(), load.loader.vtDebCred.snapshot());
    expectLines(b, {
                       // Its opening columns come from its period-0 journal lines.
                       {"D1", "Klant Een", "C", true, 1000, 1000, 0, 0, 0, {0, 0}},
                       // Met in the lines, not among the relations.
                       {"D2", "", "", false, 0, 0, 3000, 4000, -1000, {-1000 + 3000, -3000}},
                   });
    EXPECT_EQ(b.periods, (std::vector<std::optional<std::int32_t>>{1, 2}));
}

TEST(TrialBalance, AsATableInItsOrderWithThePeriodColumnsCaptionedByTheirPeriod)
{
    test::Load load(test::handWorkedFile());
    const Balances b = trialBalance(load.loader.vtTransact.snapshot(), load.loader.vtLedgers.snapshot());
    const auto table = balanceTable(b, BalanceOf::Accounts, {});
    const TableSnapshot rows = table->snapshot();
    ASSERT_EQ(rows.rowCount(), 6);
    const auto captions = balanceCaptions(BalanceOf::Accounts, b.periods);
    ASSERT_EQ(captions.size(), rows.fields().size());
    EXPECT_EQ(std::vector<std::string>(captions.begin() + 8, captions.begin() + 13),
              (std::vector<std::string>{"Niet in lijst", "Periode 1", "Periode 2", "Zonder periode", ""}));
    // "1300", third: the balance and its movements per period, read back as currency.
    EXPECT_EQ(rows.text(2, 0), "1300");
    EXPECT_EQ(toCurrency(rows.floating(2, 7)), -1011050);
    EXPECT_EQ(toCurrency(rows.floating(2, 9)), 3000);
    EXPECT_EQ(toCurrency(rows.floating(2, 10)), -3000);
    EXPECT_EQ(toCurrency(rows.floating(2, 11)), -10050);
    EXPECT_TRUE(rows.isNull(2, 12));
    // The list mark: the empty account and 4000 are not listed.
    std::string marks;
    for (int r = 0; r < rows.rowCount(); ++r) marks += std::string(rows.text(r, 8)) + "|";
    EXPECT_EQ(marks, "Ja|||Ja|||");
}

TEST(TrialBalance, ByteOrderOfIdsAndNoRowsAtAll)
{
    // Byte order: "0100" < "10" < "9" < "a" < "é" (0xC3 after ASCII).
    const std::string file = test::xafFile(
        "", "<generalLedger><ledgerAccount><accID>é</accID></ledgerAccount><ledgerAccount><accID>a</accID></ledgerAccount>"
            "<ledgerAccount><accID>9</accID></ledgerAccount><ledgerAccount><accID>10</accID></ledgerAccount>"
            "<ledgerAccount><accID>0100</accID></ledgerAccount></generalLedger>");
    test::Load load(file);
    const Balances b = trialBalance(load.loader.vtTransact.snapshot(), load.loader.vtLedgers.snapshot());
    std::vector<std::string> ids;
    for (const BalanceLine& l : b.lines) ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"0100", "10", "9", "a", "é"}));
    EXPECT_TRUE(b.periods.empty());
    EXPECT_EQ(b.totals.balance(), 0);
}

}  // namespace
}  // namespace kavro
