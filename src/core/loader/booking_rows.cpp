// The opening balance lines and the journal lines into vtTransact, and ConvertAmount, which turns
// a row's amount text into its debit or credit value.

#include <array>
#include <optional>
#include <vector>

#include "core/table/table_errors.h"
#include "core/loader/audit_loader.h"
#include "core/loader/journal_line_reader.h"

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

// Where the checks find their values among those read.
constexpr std::size_t kTrNr = textIndex(kTransactionTags, "nr");
constexpr std::size_t kTrDt = textIndex(kTransactionTags, "trDt");
constexpr std::size_t kTrPeriodNumber = textIndex(kTransactionTags, "periodNumber");
constexpr std::size_t kNr = textIndex(kLineTags, "nr");
constexpr std::size_t kAccID = textIndex(kLineTags, "accID");
constexpr std::size_t kAmnt = textIndex(kLineTags, "amnt");
constexpr std::size_t kAmntTp = textIndex(kLineTags, "amntTp");
constexpr std::size_t kCustSupID = textIndex(kLineTags, "custSupID");

// Each value of the table with its field and its index among the texts of its source.
struct LineValueTarget {
    const LineValue* value;
    Field field;
    std::size_t text;
};

std::vector<LineValueTarget> lineValueTargets(Table& vtTransact)
{
    std::vector<LineValueTarget> targets;
    std::size_t fromTransaction = 0, fromLine = 0;
    for (const LineValue& v : kLineValues)
        targets.push_back({&v, Field(vtTransact, v.field), v.source == LineValueSource::Line ? fromLine++ : fromTransaction++});
    return targets;
}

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

void AuditLoader::loadJournals(IXMLAuditfile& root)
{
    const auto transactionsElement = root.company().transactions();
    if (transactionsElement.exists()) {
        const auto declared = transactionsElement.childTexts(kDeclaredTotalsTags);
        checks_->onTransactions(declared.tryAt(0), declared.tryAt(1), declared.tryAt(2));
    }
    const auto journals = transactionsElement.journal();
    MaxNr = journals.count();
    StypeLoad = "Journalen";
    // The lines are read on a second thread while their rows are written here.
    JournalLineReader reader(root, journals, MaxNr);
    IXMLNode::ChildTexts<kTransactionTexts> tr;  // of the transaction being written
    std::vector<LineValueTarget> targets = lineValueTargets(vtTransact);
    while (const JournalItemBatch* batch = reader.next()) {
        for (const JournalItem& item : batch->items) {
            if (item.kind == JournalItem::kPartsPassed) {
                // Every line read from those parts is written: their nodes go, the tables take the memory.
                root.releaseParts(item.partsPassed);
                continue;
            }
            if (item.kind == JournalItem::kJournal) {
                checks_->onJournal(item.jrnID);
                fillingRefs_->beginJournal(item.jrnID.value_or(std::string_view()));
                continue;
            }
            if (item.kind == JournalItem::kTransaction) {
                // The transaction's values are the same for each of its lines: read once. A value
                // the model refuses fails the load only where a line writes it (at() below).
                item.transaction.readChildTexts(kTransactionTags, tr);
                checks_->onTransaction(tr.tryAt(kTrNr), tr.tryAt(kTrDt), tr.tryAt(kTrPeriodNumber),
                                       static_cast<std::uint32_t>(vtTransact.RecordCount()), static_cast<std::uint32_t>(item.lineCount));
                if (item.lineCount > 0)
                    fillingRefs_->beginTransaction(static_cast<std::uint32_t>(vtTransact.RecordCount()),
                                                   tr.tryAt(kTrNr).value_or(std::string_view()),
                                                   tr.tryAt(kTrDt).value_or(std::string_view()));
                continue;
            }
            if (item.namesJournal) StypeLoad = "Journaal " + std::string(item.journalDesc);
            CurrentNR = item.journal + 1;
            report();
            vtTransact.Insert();
            const auto& texts = item.texts;
            for (LineValueTarget& target : targets) {
                const bool ofLine = target.value->source == LineValueSource::Line;
                switch (target.value->reading) {
                case LineValueReading::Text:
                    target.field.setAsString(ofLine ? texts.at(target.text) : tr.at(target.text));
                    break;
                case LineValueReading::Period:
                    if (const auto period = signedFieldValue(ofLine ? texts.tryAt(target.text) : tr.tryAt(target.text)))
                        target.field.setAsString(std::to_string(*period));
                    break;
                case LineValueReading::Quantity:
                    // Without a readable quantity the field stays without value.
                    if (const auto quantity = ofLine ? texts.tryAt(target.text) : tr.tryAt(target.text); quantity && !quantity->empty())
                        if (const auto value = parseUInt32(*quantity)) target.field.setAsString(std::to_string(*value));
                    break;
                }
            }
            checks_->onTransactionLine(texts.tryAt(kNr), texts.tryAt(kAccID), texts.tryAt(kAmnt), texts.tryAt(kAmntTp),
                                       texts.tryAt(kCustSupID));
            ConvertAmount();
            vtTransact.Post();
        }
        if (batch->failure) std::rethrow_exception(batch->failure);
    }
    fillingRefs_->finish();
}

}  // namespace kavro
