#pragma once
// The journals' lines read ahead on a thread of their own, while the loader writes the rows of
// the lines read before. The reader walks the journals, transactions and lines in document order
// and reads each line's values in one pass over its children; the loader takes these steps in
// batches, in the same order, reads each transaction's values, feeds the checks, writes and
// reports. While it runs the reader is the only user of the document's caches (the loader's
// reading of a transaction's values uses none).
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

#include "core/document/auditfile.h"
#include "core/loader/journal_line_fields.h"

namespace kavro {

// One step of the walk, in document order: a journal begins, a transaction begins, a line, or the
// reading has left parts of a big file behind for good (their nodes may be freed).
struct JournalItem {
    enum Kind { kJournal, kTransaction, kLine, kPartsPassed } kind = kLine;
    int journal = 0;  // index in the journal list
    std::size_t partsPassed = 0;  // kPartsPassed: the parts before this one
    // kJournal: its jrnID for the checks.
    std::optional<std::string_view> jrnID;
    // kTransaction: the element (its values are read by the loader: that evens out the two
    // threads' work) and its number of lines.
    IXMLAuditfile_company_transactions_journal_transaction transaction;
    int lineCount = 0;
    // kLine: the first line of its journal names the stage after the journal's description.
    bool namesJournal = false;
    std::string_view journalDesc;
    IXMLNode::ChildTexts<kLineTexts> texts;  // read by kLineTags
};

struct JournalItemBatch {
    std::vector<JournalItem> items;
    std::exception_ptr failure;  // reading stopped after these items
};

class JournalLineReader {
public:
    using Journals = IXMLAuditfile_company_transactions_journalList;
    // Starts reading `journalCount` journals of `root`.
    JournalLineReader(const IXMLAuditfile& root, const Journals& journals, int journalCount);
    // Stops the reading (at once, after the batch in hand) and waits for the thread.
    ~JournalLineReader();
    JournalLineReader(const JournalLineReader&) = delete;
    JournalLineReader& operator=(const JournalLineReader&) = delete;

    // The next batch, or nullptr after the last; valid until the next call.
    const JournalItemBatch* next();

private:
    // Reads steps into `batch` from where the last call stopped; false when nothing was left.
    bool fill(JournalItemBatch& batch);
    void readAhead();

    // Where the reading stands.
    const IXMLAuditfile& root_;
    std::size_t parts_, nextPart_ = 0;  // the parts that may be freed, and the next to enter
    Journals journals_;
    int journalCount_;
    int journal_ = 0, transaction_ = 0, line_ = 0;
    bool inJournal_ = false, inTransaction_ = false, journalNamed_ = false, finished_ = false;
    IXMLAuditfile_company_transactions_journal journalElement_;
    // The journal's description, read when the journal begins (its children are not walked again
    // once parts may be freed); a failure to read it counts where the first line would read it.
    std::string_view journalDesc_;
    std::exception_ptr journalDescFailure_;
    // The journal's transactions and the one being read, a transaction's lines and the one being
    // read: each next one is found among the siblings after the last (no index kept, and parts
    // freed behind the reader are never walked through again).
    std::optional<IXMLAuditfile_company_transactions_journal_transactionList> transactions_;
    IXMLAuditfile_company_transactions_journal_transaction transactionElement_;
    std::optional<IXMLAuditfile_company_transactions_journal_transaction_trLineList> lines_;
    IXMLAuditfile_company_transactions_journal_transaction_trLine lineElement_;
    int transactionCount_ = 0, lineCount_ = 0;

    // The hand-over: batches read and not yet taken, and batches taken back for reuse.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<JournalItemBatch>> ready_;  // oldest first
    std::vector<std::unique_ptr<JournalItemBatch>> spare_;
    std::unique_ptr<JournalItemBatch> inHand_;  // the loader's
    bool readerDone_ = false;
    bool stopping_ = false;
    std::thread thread_;  // not started when no thread could be had: next() reads itself
};

}  // namespace kavro
