// The opening balance lines and the journal lines into vtTransact, and ConvertAmount, which turns
// a row's amount text into its debit or credit value.

#include <array>
#include <optional>

#include "core/table/table_errors.h"
#include "core/loader/audit_loader.h"

namespace kavro {
namespace {

// The control totals an openingBalance or transactions element declares, for the checks.
constexpr std::array<std::string_view, 3> kDeclaredTotalsTags = {"linesCount", "totalDebit", "totalCredit"};

}  // namespace

void AuditLoader::ConvertAmount()
{
    Field& target = vtTransact.currentText(vtTransactAmntTp.index()) == "D" ? vtTransactAmtD : vtTransactAmtc;
    // The text as the field holds it (cut to its size), with "." read as the locale's separator.
    std::string amount = vtTransactAmnt.asString();
    const std::string& separator = vtTransact.numberFormat().decimalSeparator;
    if (separator != ".")
        for (std::size_t p = amount.find('.'); p != std::string::npos; p = amount.find('.', p + separator.size()))
            amount.replace(p, 1, separator);
    target.setAsFloat(parseFloat(amount, vtTransact.numberFormat()));
}

void AuditLoader::loadOpeningBalance(const IXMLAuditfile& root)
{
    const auto openingBalance = root.company().openingBalance();
    if (openingBalance.exists()) {
        const auto declared = openingBalance.childTexts(kDeclaredTotalsTags);
        checks_->onOpeningBalance(declared.tryAt(0), declared.tryAt(1), declared.tryAt(2));
    }
    const auto lines = openingBalance.obLine();
    MaxNr = lines.count();
    StypeLoad = "Openings balans";
    for (int i = 0; i < MaxNr; ++i) {
        CurrentNR = i + 1;
        report();
        const auto line = lines.item(i);
        vtTransact.Insert();
        vtTransactjourdesc.setAsString("Opening bal");
        vtTransactjourAmnt.setAsString("0");
        vtTransactjourAmntTp.setAsString("D");
        vtTransactPeriodNumber.setAsString("0");
        const std::string_view nr = line.nr();
        vtTransactNr.setAsString("OP" + std::string(nr));
        const std::string_view accID = line.accID();
        vtTransactAccID.setAsString(accID);
        const std::string_view amnt = line.amnt();
        vtTransactAmnt.setAsString(amnt);
        const std::string_view amntTp = line.amntTp();
        vtTransactAmntTp.setAsString(amntTp);
        checks_->onOpeningBalanceLine(nr, accID, amnt, amntTp, static_cast<std::uint32_t>(vtTransact.RecordCount()));
        ConvertAmount();
        vtTransact.Post();
    }
}

namespace {

// The values of a transaction and of a line, each read in one pass over the element's children.
enum TransactionText { kTrNr, kTrDesc, kTrPeriodNumber, kTrDt, kTrAmnt, kTrAmntTp, kTrSourceID, kTransactionTexts };
constexpr std::array<std::string_view, kTransactionTexts> kTransactionTags = {"nr",   "desc",   "periodNumber", "trDt",
                                                                              "amnt", "amntTp", "sourceID"};
constexpr std::array<std::string_view, 1> kJournalTags = {"jrnID"};
enum LineText {
    kNr, kAccID, kEffDate, kDesc, kAmnt, kAmntTp, kCustSupID, kInvRef, kCostID, kProdID, kProjID, kArtGrpID, kQntityID,
    kQntity, kLineTexts
};
constexpr std::array<std::string_view, kLineTexts> kLineTags = {"nr",     "accID",  "effDate", "desc",     "amnt",
                                                                "amntTp", "custSupID", "invRef", "costID", "prodID",
                                                                "projID", "artGrpID", "qntityID", "qntity"};

// A whole number the 32-bit signed field takes, from an integer element's text; nullopt for
// every text the element's integer reading refuses or the field cannot hold (-1 reads as
// 4294967295). The loader catches exactly these cases and leaves the field without value.
std::optional<std::uint32_t> signedFieldValue(std::optional<std::string_view> text)
{
    if (!text || text->empty()) return std::nullopt;
    const auto value = parseUInt32(*text);
    if (!value || *value > 0x7FFFFFFFu) return std::nullopt;
    return value;
}

}  // namespace

void AuditLoader::loadJournals(const IXMLAuditfile& root)
{
    const auto transactionsElement = root.company().transactions();
    if (transactionsElement.exists()) {
        const auto declared = transactionsElement.childTexts(kDeclaredTotalsTags);
        checks_->onTransactions(declared.tryAt(0), declared.tryAt(1), declared.tryAt(2));
    }
    const auto journals = transactionsElement.journal();
    MaxNr = journals.count();
    StypeLoad = "Journalen";
    for (int i = 0; i < MaxNr; ++i) {
        const auto journal = journals.item(i);
        checks_->onJournal(journal.childTexts(kJournalTags).tryAt(0));
        const auto transactions = journal.transaction();
        const int transactionCount = transactions.count();
        bool journalNamed = false;  // StypeLoad is "Journaal " + desc from the journal's first line on
        for (int j = 0; j < transactionCount; ++j) {
            const auto transaction = transactions.item(j);
            const auto lines = transaction.trLine();
            const int lineCount = lines.count();
            // The transaction's values are the same for each of its lines: read once. A value the
            // model refuses fails the load only where a line writes it (at() below), as a reading
            // per line would.
            const auto tr = transaction.childTexts(kTransactionTags);
            const std::optional<std::uint32_t> period = signedFieldValue(tr.tryAt(kTrPeriodNumber));
            checks_->onTransaction(tr.tryAt(kTrNr), tr.tryAt(kTrDt), tr.tryAt(kTrPeriodNumber),
                                   static_cast<std::uint32_t>(vtTransact.RecordCount()), static_cast<std::uint32_t>(lineCount));
            for (int k = 0; k < lineCount; ++k) {
                if (!journalNamed) {
                    StypeLoad = "Journaal " + std::string(journal.desc());
                    journalNamed = true;
                }
                CurrentNR = i + 1;
                report();
                const auto line = lines.item(k);
                vtTransact.Insert();
                const auto texts = line.childTexts(kLineTags);
                vtTransactjourdesc.setAsString(tr.at(kTrDesc));
                if (period) vtTransactPeriodNumber.setAsString(std::to_string(*period));  // guarded, see above
                vtTransactjourAmnt.setAsString(tr.at(kTrAmnt));
                vtTransactjourAmntTp.setAsString(tr.at(kTrAmntTp));
                vtTransactSourceID.setAsString(tr.at(kTrSourceID));
                vtTransactNr.setAsString(texts.at(kNr));
                vtTransactAccID.setAsString(texts.at(kAccID));
                vtTransactEffDate.setAsString(texts.at(kEffDate));
                vtTransactDesc.setAsString(texts.at(kDesc));
                vtTransactAmnt.setAsString(texts.at(kAmnt));
                vtTransactAmntTp.setAsString(texts.at(kAmntTp));
                vtTransactCustSupID.setAsString(texts.at(kCustSupID));
                vtTransactInvRef.setAsString(texts.at(kInvRef));
                vtTransactCostID.setAsString(texts.at(kCostID));
                vtTransactProdID.setAsString(texts.at(kProdID));
                vtTransactProjID.setAsString(texts.at(kProjID));
                vtTransactArtGrpID.setAsString(texts.at(kArtGrpID));
                vtTransactQntityID.setAsString(texts.at(kQntityID));
                // Guarded the same way: without a readable quantity the field stays without value.
                if (const auto quantity = texts.tryAt(kQntity); quantity && !quantity->empty())
                    if (const auto value = parseUInt32(*quantity)) vtTransactQntity.setAsString(std::to_string(*value));
                checks_->onTransactionLine(texts.tryAt(kNr), texts.tryAt(kAccID), texts.tryAt(kAmnt), texts.tryAt(kAmntTp),
                                           texts.tryAt(kCustSupID));
                ConvertAmount();
                vtTransact.Post();
            }
        }
    }
}

}  // namespace kavro
