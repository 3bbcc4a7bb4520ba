/*
 * A fresh AuditChecks is driven through one fixed order: the header's fiscal year first, then
 * every period, ledger account and relation, then the opening balance and the transactions, when
 * present. Each of those two sections passes its declared control values before any of its lines.
 * finish() is called last, and resultFor looks a result up by the position its CheckId has in the
 * returned vector.
 */
#pragma once
// Feeds a whole document to an AuditChecks the way the load does, each value read with
// childTexts/tryAt (nullopt for a value the model cannot read), and returns the results.

#include <array>
#include <string_view>
#include <vector>

#include "core/checks/audit_checks.h"
#include "core/document/auditfile.h"

namespace kavro::test {

// N is deduced from the array, so one helper serves tag lists of any length and passes them to
// childTexts unchanged.
template <std::size_t N>
auto texts(const IXMLNode& node, const std::array<std::string_view, N>& tags)
{
    return node.childTexts(tags);
}

inline std::vector<CheckResult> checkDocument(const IXMLAuditfile& root)
{
    using Tags1 = std::array<std::string_view, 1>;
    using Tags3 = std::array<std::string_view, 3>;
    // A new AuditChecks per call keeps one document's state out of the next.
    AuditChecks checks;
    const auto header = texts(root.header(), std::array<std::string_view, 2>{"startDate", "endDate"});
    checks.onFiscalYear(header.tryAt(0), header.tryAt(1));
    const auto company = root.company();
    const auto periods = company.periods();
    for (int i = 0; i < periods.count(); ++i) checks.onPeriod(texts(periods.node(i), Tags1{"periodNumber"}).tryAt(0));
    const auto accounts = company.generalLedger().ledgerAccount();
    for (int i = 0; i < accounts.count(); ++i) checks.onLedgerAccount(texts(accounts.node(i), Tags1{"accID"}).tryAt(0));
    const auto relations = company.customersSuppliers();
    for (int i = 0; i < relations.count(); ++i) checks.onRelation(texts(relations.node(i), Tags1{"custSupID"}).tryAt(0));

    // Both the opening balance and the transactions declare the same three control values, so one
    // tag list is shared.
    const Tags3 control{"linesCount", "totalDebit", "totalCredit"};
    // With no opening balance, neither onOpeningBalance nor any line call is made for it.
    if (const auto ob = company.openingBalance(); ob.exists()) {
        const auto declared = texts(ob, control);
        checks.onOpeningBalance(declared.tryAt(0), declared.tryAt(1), declared.tryAt(2));
        const auto lines = ob.obLine();
        for (int i = 0; i < lines.count(); ++i) {
            const auto t = texts(lines.node(i), std::array<std::string_view, 4>{"nr", "accID", "amnt", "amntTp"});
            checks.onOpeningBalanceLine(t.tryAt(0), t.tryAt(1), t.tryAt(2), t.tryAt(3));
        }
    }
    if (const auto tr = company.transactions(); tr.exists()) {
        const auto declared = texts(tr, control);
        checks.onTransactions(declared.tryAt(0), declared.tryAt(1), declared.tryAt(2));
        const auto journals = tr.journal();
        for (int j = 0; j < journals.count(); ++j) {
            // item(j) gives the journal view whose transaction() is needed; where only texts are
            // read, node(i) is enough.
            const auto journal = journals.item(j);
            checks.onJournal(texts(journal, Tags1{"jrnID"}).tryAt(0));
            const auto transactions = journal.transaction();
            for (int k = 0; k < transactions.count(); ++k) {
                const auto transaction = transactions.item(k);
                const auto t = texts(transaction, Tags3{"nr", "trDt", "periodNumber"});
                checks.onTransaction(t.tryAt(0), t.tryAt(1), t.tryAt(2));
                const auto lines = transaction.trLine();
                for (int l = 0; l < lines.count(); ++l) {
                    const auto v = texts(lines.node(l),
                                         std::array<std::string_view, 5>{"nr", "accID", "amnt", "amntTp", "custSupID"});
                    checks.onTransactionLine(v.tryAt(0), v.tryAt(1), v.tryAt(2), v.tryAt(3), v.tryAt(4));
                }
            }
        }
    }
    // Called once, after every line, so the checks see the whole document.
    return checks.finish();
}

inline const CheckResult& resultFor(const std::vector<CheckResult>& results, CheckId id)
{
    // at() throws std::out_of_range if the vector is shorter than the id's position.
    return results.at(static_cast<std::size_t>(id));
}

}  // namespace kavro::test
