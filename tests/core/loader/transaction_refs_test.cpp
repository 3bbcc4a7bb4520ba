// The transaction each journal line of vtTransact belongs to, kept beside the table by the load.

#include <gtest/gtest.h>

#include "support/hand_worked_file.h"

namespace kavro {
namespace {

TEST(TransactionRefs, EveryJournalLineNamesItsTransactionAndTheOpeningBalanceNone)
{
    test::Load load(test::handWorkedFile());
    const TableSnapshot transact = load.loader.vtTransact.snapshot();
    const TransactionRefs& refs = *load.loader.transactionRefs;
    // In file order: two opening balance lines, then the journals' lines (an empty journal and a
    // transaction without lines in between add nothing).
    const std::vector<std::string> expected = {"", "", "MEM M1 2025-01-01", "MEM M1 2025-01-01", "VK V1 2025-01-15",
                                               "VK V1 2025-01-15", "VK V1 2025-01-15", "VK V2 2025-02-01", "VK V2 2025-02-01",
                                               "VK V3-een-heel-lang-boekstuknummer-2025 2025-02-02",
                                               "VK V3-een-heel-lang-boekstuknummer-2025 2025-02-02", "VK V4 2025-03-01",
                                               "VK V4 2025-03-01"};
    ASSERT_EQ(transact.rowCount(), static_cast<int>(expected.size()));
    for (int r = 0; r < transact.rowCount(); ++r) {
        const std::uint32_t stored = transact.storedIndex(r);
        const auto t = refs.of(stored);
        EXPECT_EQ(t ? std::string(t->jrnID) + " " + std::string(t->nr) + " " + std::string(t->trDt) : "", expected[stored])
            << "stored row " << stored;
    }
    EXPECT_EQ(refs.transactionCount(), 5u);

    // A walk finds the same, in stored order, backwards (each row behind the last) and in jumps.
    const auto text = [](const std::optional<TransactionRefs::Transaction>& t) {
        return t ? std::string(t->jrnID) + " " + std::string(t->nr) + " " + std::string(t->trDt) : "";
    };
    for (const std::vector<std::uint32_t>& rows : {std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                                   std::vector<std::uint32_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                                                   std::vector<std::uint32_t>{1, 12, 2, 9, 0, 4}}) {
        TransactionRefs::Walk walk(refs);
        for (std::uint32_t stored : rows) EXPECT_EQ(text(walk.of(stored)), expected[stored]) << "stored row " << stored;
    }
}

TEST(TransactionRefs, ANewLoadStartsAfreshAndTheOldStaysForItsReaders)
{
    test::Load load(test::handWorkedFile());
    const auto before = load.loader.transactionRefs;
    test::loadBytes(load.loader, test::xafFile("", ""));
    EXPECT_EQ(before->transactionCount(), 5u);
    EXPECT_EQ(load.loader.transactionRefs->transactionCount(), 0u);
    EXPECT_FALSE(load.loader.transactionRefs->of(0));
}

}  // namespace
}  // namespace kavro
