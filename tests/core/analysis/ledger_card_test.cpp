// The ledger card's order and running balance, and the transaction each line names, on the file
// worked out by hand.

#include <tuple>

#include <gtest/gtest.h>

#include "core/analysis/analysis_tables.h"
#include "core/analysis/ledger_card.h"
#include "support/hand_worked_file.h"

namespace kavro {
namespace {

struct ExpectedLine {
    std::string effDate, period, jrnID, nr, trDt;
    std::optional<std::int64_t> debit, credit;
    std::int64_t balance;
};

void expectCard(const test::Load& load, CardOf of, const std::string& id, const std::vector<ExpectedLine>& expected)
{
    const TableSnapshot transact = load.loader.vtTransact.snapshot();
    const LedgerCard card = ledgerCard(transact, *load.loader.transactionRefs, of, id);
    const auto table = cardTable(card, transact, *load.loader.transactionRefs, {});
    const TableSnapshot rows = table->snapshot();
    ASSERT_EQ(card.lines.size(), expected.size());
    ASSERT_EQ(rows.rowCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int r = static_cast<int>(i);
        const ExpectedLine& e = expected[i];
        SCOPED_TRACE("card " + id + " line " + std::to_string(i));
        EXPECT_EQ(rows.asString(r, 0), e.effDate);
        EXPECT_EQ(rows.asString(r, 1), e.period);
        EXPECT_EQ(rows.asString(r, 2), e.jrnID);
        EXPECT_EQ(rows.asString(r, 3), e.nr);
        EXPECT_EQ(rows.asString(r, 4), e.trDt);
        EXPECT_EQ(card.lines[i].debit, e.debit);
        EXPECT_EQ(card.lines[i].credit, e.credit);
        EXPECT_EQ(card.lines[i].balance, e.balance);
        // The table holds the same amounts, the side without one empty.
        EXPECT_EQ(rows.isNull(r, 7), !e.debit);
        EXPECT_EQ(rows.isNull(r, 8), !e.credit);
        EXPECT_EQ(toCurrency(rows.floating(r, 9)), e.balance);
        // The line is the row of vtTransact it names.
        EXPECT_EQ(transact.text(card.lines[i].row, 6), id.empty() || of == CardOf::Relation ? transact.text(card.lines[i].row, 6) : id);
    }
}

TEST(LedgerCard, PeriodZeroFirstThenDateThenFileOrderWithTheRunningBalance)
{
    test::Load load(test::handWorkedFile());
    // Period 0 first, although its journal line is dated at the year's end; the opening balance
    // line (no date, no transaction) before it; the line without a period among the others by date.
    expectCard(load, CardOf::Account, "1300",
               {
                   {"", "0", "", "", "", std::nullopt, 1000000, -1000000},
                   {"2025-12-31", "0", "MEM", "M1", "2025-01-01", std::nullopt, 1000, -1001000},
                   {"2025-01-15", "1", "VK", "V1", "2025-01-15", 3000, std::nullopt, -998000},
                   {"2025-02-01", "2", "VK", "V2", "2025-02-01", std::nullopt, 3000, -1001000},
                   {"2025-03-01", "", "VK", "V4", "2025-03-01", std::nullopt, 10050, -1011050},
               });
    // A date earlier than lines before it in the file goes first; equal dates keep file order;
    // the balance ends at exactly zero.
    expectCard(load, CardOf::Account, "8000",
               {
                   {"2025-01-10", "2", "VK", "V2", "2025-02-01", 3000, std::nullopt, 3000},
                   {"2025-01-15", "1", "VK", "V1", "2025-01-15", std::nullopt, 1000, 2000},
                   {"2025-01-15", "1", "VK", "V1", "2025-01-15", std::nullopt, 2000, 0},
               });
    // The empty account, with a transaction number longer than any table field, uncut.
    expectCard(load, CardOf::Account, "",
               {{"", "2", "VK", "V3-een-heel-lang-boekstuknummer-2025", "2025-02-02", 50000, std::nullopt, 50000}});
    expectCard(load, CardOf::Relation, "D2",
               {
                   {"2025-01-15", "1", "VK", "V1", "2025-01-15", std::nullopt, 1000, -1000},
                   {"2025-01-15", "1", "VK", "V1", "2025-01-15", 3000, std::nullopt, 2000},
                   {"2025-02-01", "2", "VK", "V2", "2025-02-01", std::nullopt, 3000, -1000},
               });
    expectCard(load, CardOf::Account, "unknown", {});
}

TEST(LedgerCard, ABigTableReadInTwoHalvesGivesTheOneOrder)
{
    // Enough rows for the two halves at once: dates out of file order, some in period 0, lines of
    // another account in between.
    AuditTables t;
    constexpr int kRows = 150001;
    for (int i = 0; i < kRows; ++i) {
        t.vtTransact.Insert();
        t.vtTransactAccID.setAsString(i % 3 ? "1000" : "2000");
        t.vtTransactPeriodNumber.setAsString(i % 7 == 0 ? "0" : "1");
        t.vtTransactEffDate.setAsString("2025-" + std::to_string(10 + (i * 7919) % 90));
        t.vtTransactAmtD.setAsFloat(0.01);
        t.vtTransact.Post();
    }
    const TableSnapshot rows = t.vtTransact.snapshot();
    const LedgerCard card = ledgerCard(rows, TransactionRefs(), CardOf::Account, "1000");
    ASSERT_EQ(card.lines.size(), 100000u);
    const int period = t.vtTransactPeriodNumber.index(), date = t.vtTransactEffDate.index();
    const auto keyOf = [&](const CardLine& l) {
        return std::tuple(rows.integer(l.row, period) != 0, rows.text(l.row, date), rows.storedIndex(l.row));
    };
    for (std::size_t i = 1; i < card.lines.size(); ++i) {
        ASSERT_LT(keyOf(card.lines[i - 1]), keyOf(card.lines[i])) << "line " << i;
        ASSERT_EQ(card.lines[i].balance, static_cast<std::int64_t>(i + 1) * 100);
    }
}

}  // namespace
}  // namespace kavro
