#pragma once
// The journals' lines read ahead on a thread of their own, while the loader writes the rows of
// the lines read before. The reader walks the journals, transactions and lines in document order,
// reads each line's values and its transaction's in one pass, and feeds the audit checks; the
// loader takes the lines in batches, in the same order, and writes and reports them. While it
// runs the reader is the only user of the document (its views keep caches) and of the checks.
//
// A failure in the reading (a journal's description that is not one text, memory) is handed over
// after the lines read before it, so it reaches the loader at the line where reading it in turn
// would have failed.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "core/checks/audit_checks.h"
#include "core/document/auditfile.h"

namespace kavro {

// The values of a transaction and of a line, each read in one pass over the element's children.
enum TransactionText { kTrNr, kTrDesc, kTrPeriodNumber, kTrDt, kTrAmnt, kTrAmntTp, kTrSourceID, kTransactionTexts };
enum LineText {
    kNr, kAccID, kEffDate, kDesc, kAmnt, kAmntTp, kCustSupID, kInvRef, kCostID, kProdID, kProjID, kArtGrpID, kQntityID,
    kQntity, kLineTexts
};

struct JournalLine {
    int journal = 0;                    // index in the journal list
    bool namesJournal = false;          // the first line of its journal, which names the stage
    std::string_view journalDesc;       // then: the journal's description
    IXMLNode::ChildTexts<kTransactionTexts> transaction;
    std::optional<std::uint32_t> period;  // the transaction's period, when the field takes it
    IXMLNode::ChildTexts<kLineTexts> texts;
};

struct JournalLineBatch {
    std::vector<JournalLine> lines;
    std::exception_ptr failure;  // reading stopped after these lines
};

class JournalLineReader {
public:
    using Journals = IXMLAuditfile_company_transactions_journalList;
    // Starts reading `journalCount` journals; `firstRow` is the table's row count before the first
    // line, for the checks' examples.
    JournalLineReader(const Journals& journals, int journalCount, AuditChecks& checks, std::uint32_t firstRow);
    // Stops the reading (at once, after the batch in hand) and waits for the thread.
    ~JournalLineReader();
    JournalLineReader(const JournalLineReader&) = delete;
    JournalLineReader& operator=(const JournalLineReader&) = delete;

    // The next batch, or nullptr after the last; valid until the next call.
    const JournalLineBatch* next();

private:
    // Reads lines into `batch` from where the last call stopped; false when nothing was left.
    bool fill(JournalLineBatch& batch);
    void readAhead();

    // Where the reading stands.
    Journals journals_;
    int journalCount_;
    AuditChecks& checks_;
    std::uint32_t row_;
    int journal_ = 0, transaction_ = 0, line_ = 0;
    bool inJournal_ = false, inTransaction_ = false, journalNamed_ = false, finished_ = false;
    IXMLAuditfile_company_transactions_journal journalElement_;
    std::optional<IXMLAuditfile_company_transactions_journal_transactionList> transactions_;
    std::optional<IXMLAuditfile_company_transactions_journal_transaction_trLineList> lines_;
    int transactionCount_ = 0, lineCount_ = 0;
    IXMLNode::ChildTexts<kTransactionTexts> transactionTexts_;
    std::optional<std::uint32_t> period_;

    // The hand-over: batches read and not yet taken, and batches taken back for reuse.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<JournalLineBatch>> ready_;  // oldest first
    std::vector<std::unique_ptr<JournalLineBatch>> spare_;
    std::unique_ptr<JournalLineBatch> inHand_;  // the loader's
    bool readerDone_ = false;
    bool stopping_ = false;
    std::thread thread_;  // not started when no thread could be had: next() reads itself
};

}  // namespace kavro
