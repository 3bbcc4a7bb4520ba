#include "core/loader/journal_line_reader.h"

#include <system_error>

namespace kavro {
namespace {

constexpr std::array<std::string_view, kTransactionTexts> kTransactionTags = {"nr",   "desc",   "periodNumber", "trDt",
                                                                              "amnt", "amntTp", "sourceID"};
constexpr std::array<std::string_view, 1> kJournalTags = {"jrnID"};
constexpr std::array<std::string_view, kLineTexts> kLineTags = {"nr",     "accID",  "effDate", "desc",     "amnt",
                                                                "amntTp", "custSupID", "invRef", "costID", "prodID",
                                                                "projID", "artGrpID", "qntityID", "qntity"};
// Lines per batch, and batches read ahead: enough to keep both threads busy, a few megabytes.
constexpr std::size_t kBatchLines = 1024;
constexpr std::size_t kBatchesAhead = 4;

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

JournalLineReader::JournalLineReader(const Journals& journals, int journalCount, AuditChecks& checks, std::uint32_t firstRow)
    : journals_(journals), journalCount_(journalCount), checks_(checks), row_(firstRow)
{
    for (std::size_t i = 0; i < kBatchesAhead + 1; ++i) {
        spare_.push_back(std::make_unique<JournalLineBatch>());
        spare_.back()->lines.reserve(kBatchLines);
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
}

bool JournalLineReader::fill(JournalLineBatch& batch)
{
    batch.lines.clear();
    batch.failure = nullptr;
    if (finished_) return false;
    try {
        while (batch.lines.size() < kBatchLines) {
            if (!inJournal_) {
                if (journal_ == journalCount_) {
                    finished_ = true;
                    break;
                }
                journalElement_ = journals_.item(journal_);
                checks_.onJournal(journalElement_.childTexts(kJournalTags).tryAt(0));
                transactions_.emplace(journalElement_.transaction());
                transactionCount_ = transactions_->count();
                transaction_ = 0;
                journalNamed_ = false;
                inJournal_ = true;
            }
            if (!inTransaction_) {
                if (transaction_ == transactionCount_) {
                    ++journal_;
                    inJournal_ = false;
                    continue;
                }
                const auto transaction = transactions_->item(transaction_);
                lines_.emplace(transaction.trLine());
                lineCount_ = lines_->count();
                // The transaction's values are the same for each of its lines: read once. A value
                // the model refuses fails the load only where a line writes it.
                transactionTexts_ = transaction.childTexts(kTransactionTags);
                period_ = signedFieldValue(transactionTexts_.tryAt(kTrPeriodNumber));
                checks_.onTransaction(transactionTexts_.tryAt(kTrNr), transactionTexts_.tryAt(kTrDt),
                                      transactionTexts_.tryAt(kTrPeriodNumber), row_, static_cast<std::uint32_t>(lineCount_));
                line_ = 0;
                inTransaction_ = true;
            }
            if (line_ == lineCount_) {
                ++transaction_;
                inTransaction_ = false;
                continue;
            }
            // The stage is named after the journal from its first line on; reading the name may fail.
            const std::string_view desc = journalNamed_ ? std::string_view() : journalElement_.desc();
            JournalLine& line = batch.lines.emplace_back();
            line.journal = journal_;
            line.namesJournal = !journalNamed_;
            line.journalDesc = desc;
            journalNamed_ = true;
            line.transaction = transactionTexts_;
            line.period = period_;
            line.texts = lines_->item(line_).childTexts(kLineTags);
            const auto& t = line.texts;
            checks_.onTransactionLine(t.tryAt(kNr), t.tryAt(kAccID), t.tryAt(kAmnt), t.tryAt(kAmntTp), t.tryAt(kCustSupID));
            ++row_;
            ++line_;
        }
    } catch (...) {
        batch.failure = std::current_exception();
        finished_ = true;
    }
    return !batch.lines.empty() || batch.failure;
}

void JournalLineReader::readAhead()
{
    for (;;) {
        std::unique_ptr<JournalLineBatch> batch;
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

const JournalLineBatch* JournalLineReader::next()
{
    if (!thread_.joinable()) {
        if (!inHand_) inHand_ = std::make_unique<JournalLineBatch>();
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
