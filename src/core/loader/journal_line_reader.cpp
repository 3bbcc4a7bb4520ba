#include "core/loader/journal_line_reader.h"

#include <system_error>

namespace kavro {
namespace {

constexpr std::array<std::string_view, 1> kJournalTags = {"jrnID"};
// Steps per batch, and batches read ahead: enough to keep both threads busy, a few megabytes.
constexpr std::size_t kBatchItems = 1024;
constexpr std::size_t kBatchesAhead = 4;

}  // namespace

JournalLineReader::JournalLineReader(const IXMLAuditfile& root, const Journals& journals, int journalCount)
    : root_(root), parts_(root.partsToRelease()), journals_(journals), journalCount_(journalCount)
{
    for (std::size_t i = 0; i < kBatchesAhead + 1; ++i) {
        spare_.push_back(std::make_unique<JournalItemBatch>());
        spare_.back()->items.reserve(kBatchItems);
    }
    try {
        thread_ = std::thread([this] { readAhead(); });
    } catch (const std::system_error&) {
        // No second thread to be had: next() reads each batch when it is asked for.
    }
}

JournalLineReader::~JournalLineReader()
{
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    root_.claimDocumentCaches();  // back to the loader's thread
}

bool JournalLineReader::fill(JournalItemBatch& batch)
{
    // The batch's records are reused: each step overwrites what its kind uses.
    batch.items.resize(kBatchItems);
    std::size_t used = 0;
    batch.failure = nullptr;
    if (finished_) {
        batch.items.clear();
        return false;
    }
    try {
        while (used < kBatchItems) {
            if (!inJournal_) {
                if (journal_ == journalCount_) {
                    finished_ = true;
                    break;
                }
                journalElement_ = journals_.item(journal_);
                JournalItem& item = batch.items[used++];
                item.kind = JournalItem::kJournal;
                item.journal = journal_;
                item.jrnID = journalElement_.childTexts(kJournalTags).tryAt(0);
                journalDescFailure_ = nullptr;
                try {
                    journalDesc_ = journalElement_.desc();
                } catch (...) {
                    journalDescFailure_ = std::current_exception();
                }
                transactions_.emplace(journalElement_.transaction());
                transactionCount_ = transactions_->count();
                transaction_ = 0;
                if (transactionCount_ > 0) transactionElement_ = transactions_->item(0);
                journalNamed_ = false;
                inJournal_ = true;
                continue;
            }
            if (!inTransaction_) {
                if (transaction_ == transactionCount_) {
                    ++journal_;
                    inJournal_ = false;
                    continue;
                }
                const auto& transaction = transactionElement_;
                if (nextPart_ < parts_ && root_.startsPart(transaction, nextPart_)) {
                    // Entering a part: the ones before it are behind for good.
                    if (nextPart_ > 0) {
                        JournalItem& passed = batch.items[used++];
                        passed.kind = JournalItem::kPartsPassed;
                        passed.partsPassed = nextPart_;
                    }
                    ++nextPart_;
                    if (used == kBatchItems) continue;  // the transaction is read into the next batch
                }
                lines_.emplace(transaction.trLine());
                lineCount_ = lines_->count();
                if (lineCount_ > 0) lineElement_ = lines_->item(0);
                JournalItem& item = batch.items[used++];
                item.kind = JournalItem::kTransaction;
                item.journal = journal_;
                item.transaction = transaction;
                item.lineCount = lineCount_;
                line_ = 0;
                inTransaction_ = true;
                continue;
            }
            if (line_ == lineCount_) {
                // The next transaction is found among the siblings after this one; a batch that
                // ends before a step leaves the element where it was, to be read next time.
                if (++transaction_ < transactionCount_) transactionElement_ = transactions_->next(transactionElement_);
                inTransaction_ = false;
                continue;
            }
            // The stage is named after the journal from its first line on; reading the name may fail.
            if (!journalNamed_ && journalDescFailure_) std::rethrow_exception(journalDescFailure_);
            const std::string_view desc = journalNamed_ ? std::string_view() : journalDesc_;
            JournalItem& item = batch.items[used++];
            item.kind = JournalItem::kLine;
            item.journal = journal_;
            item.namesJournal = !journalNamed_;
            item.journalDesc = desc;
            journalNamed_ = true;
            lineElement_.readChildTexts(kLineTags, item.texts);
            if (++line_ < lineCount_) lineElement_ = lines_->next(lineElement_);
        }
    } catch (...) {
        batch.failure = std::current_exception();
        finished_ = true;
    }
    batch.items.resize(used);
    return used > 0 || batch.failure;
}

void JournalLineReader::readAhead()
{
    root_.claimDocumentCaches();  // this thread is their only user until the destructor's join
    for (;;) {
        std::unique_ptr<JournalItemBatch> batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !spare_.empty(); });
            if (stopping_) return;
            batch = std::move(spare_.back());
            spare_.pop_back();
        }
        const bool any = fill(*batch);
        {
            const std::lock_guard lock(mutex_);
            if (any) ready_.push_back(std::move(batch));
            if (!any || finished_) readerDone_ = true;
        }
        changed_.notify_all();
        if (!any || finished_) return;
    }
}

const JournalItemBatch* JournalLineReader::next()
{
    if (!thread_.joinable()) {
        if (!inHand_) inHand_ = std::make_unique<JournalItemBatch>();
        return fill(*inHand_) ? inHand_.get() : nullptr;
    }
    std::unique_lock lock(mutex_);
    if (inHand_) spare_.push_back(std::move(inHand_));
    changed_.notify_all();
    changed_.wait(lock, [this] { return !ready_.empty() || readerDone_; });
    if (ready_.empty()) return nullptr;
    inHand_ = std::move(ready_.front());
    ready_.erase(ready_.begin());
    return inHand_.get();
}

}  // namespace kavro
