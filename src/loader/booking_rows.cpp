// The opening balance lines and the journal lines into vtTransact, and ConvertAmount, which turns
// a row's amount text into its debit or credit value.

#include <optional>

#include "dataview/table/table_errors.h"
#include "loader/dataview.h"

namespace kavro {

void Dataview::ConvertAmount()
{
    Field& target = vtTransactAmntTp.asString() == "D" ? vtTransactAmtD : vtTransactAmtc;
    // The text as the field holds it (cut to its size), with "." read as the locale's separator.
    std::string amount = vtTransactAmnt.asString();
    const std::string& separator = vtTransact.numberFormat().decimalSeparator;
    if (separator != ".")
        for (std::size_t p = amount.find('.'); p != std::string::npos; p = amount.find('.', p + separator.size()))
            amount.replace(p, 1, separator);
    target.setAsFloat(parseFloat(amount, vtTransact.numberFormat()));
}

void Dataview::loadOpeningBalance(const IXMLAuditfile& root)
{
    const auto lines = root.company().openingBalance().obLine();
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
        vtTransactNr.setAsString("OP" + std::string(line.nr()));
        vtTransactAccID.setAsString(line.accID());
        vtTransactAmnt.setAsString(line.amnt());
        vtTransactAmntTp.setAsString(line.amntTp());
        ConvertAmount();
        vtTransact.Post();
    }
}

namespace {

// What a journal line copies from its transaction. Read at the transaction's first line, where a
// per-line reading would meet the same values (and the same failures) first.
struct TransactionValues {
    std::string_view desc;
    std::optional<std::uint32_t> periodNumber;  // nullopt: could not be read
    std::string_view amnt;
    std::string_view amntTp;
    std::string_view sourceID;
};

}  // namespace

void Dataview::loadJournals(const IXMLAuditfile& root)
{
    const auto journals = root.company().transactions().journal();
    MaxNr = journals.count();
    StypeLoad = "Journalen";
    for (int i = 0; i < MaxNr; ++i) {
        const auto journal = journals.item(i);
        const auto transactions = journal.transaction();
        const int transactionCount = transactions.count();
        std::optional<std::string> journalText;  // "Journaal " + desc, read at the first line
        for (int j = 0; j < transactionCount; ++j) {
            const auto transaction = transactions.item(j);
            const auto lines = transaction.trLine();
            const int lineCount = lines.count();
            TransactionValues tr;
            for (int k = 0; k < lineCount; ++k) {
                if (!journalText) journalText = "Journaal " + std::string(journal.desc());
                StypeLoad = *journalText;
                CurrentNR = i + 1;
                report();
                const auto line = lines.item(k);
                vtTransact.Insert();
                if (k == 0)
                    tr = {transaction.desc(), transaction.tryPeriodNumber(), transaction.amnt(), transaction.amntTp(),
                          transaction.sourceID()};
                vtTransactjourdesc.setAsString(tr.desc);
                // Guarded: a period that is missing, no number or beyond 32 signed bits (-1 reads
                // as 4294967295) leaves the field without value and the load goes on.
                if (tr.periodNumber && *tr.periodNumber <= 0x7FFFFFFFu)
                    vtTransactPeriodNumber.setAsString(std::to_string(*tr.periodNumber));
                vtTransactjourAmnt.setAsString(tr.amnt);
                vtTransactjourAmntTp.setAsString(tr.amntTp);
                vtTransactSourceID.setAsString(tr.sourceID);
                vtTransactNr.setAsString(line.nr());
                vtTransactAccID.setAsString(line.accID());
                vtTransactEffDate.setAsString(line.effDate());
                vtTransactDesc.setAsString(line.desc());
                vtTransactAmnt.setAsString(line.amnt());
                vtTransactAmntTp.setAsString(line.amntTp());
                vtTransactCustSupID.setAsString(line.custSupID());
                vtTransactInvRef.setAsString(line.invRef());
                vtTransactCostID.setAsString(line.costID());
                vtTransactProdID.setAsString(line.prodID());
                vtTransactProjID.setAsString(line.projID());
                vtTransactArtGrpID.setAsString(line.artGrpID());
                vtTransactQntityID.setAsString(line.qntityID());
                // Guarded the same way: without a readable quantity the field stays without value.
                if (const auto quantity = line.tryQntity()) vtTransactQntity.setAsString(std::to_string(*quantity));
                ConvertAmount();
                vtTransact.Post();
            }
        }
    }
}

}  // namespace kavro
