// loadfile and load: the order of the steps, the confirmation, and the display updates switched
// off for the whole fill and back on whatever happens.

#include <array>
#include <utility>

#include "core/common/heap.h"
#include "core/loader/audit_loader.h"

namespace kavro {
namespace {

// Lets go of the load's document when the load leaves its block, whichever way: through the
// loader's releaseDocument, or here. Here the heap's freed pages go back to the system: the tree
// of a big file is freed in many small blocks, which the allocator would otherwise keep for the
// process, holding twice the file while the user only looks at the tables.
class DocumentRelease {
public:
    DocumentRelease(IXMLAuditfile& document, const std::function<void(IXMLAuditfile&&)>& release)
        : document_(document), release_(release)
    {
    }
    DocumentRelease(const DocumentRelease&) = delete;
    DocumentRelease& operator=(const DocumentRelease&) = delete;
    ~DocumentRelease()
    {
        if (release_) {
            try {
                release_(std::move(document_));
                return;
            } catch (...) {
                // Not handed over (no memory for it): dropped here instead.
            }
        }
        dropDocument(std::move(document_));
    }

private:
    IXMLAuditfile& document_;
    const std::function<void(IXMLAuditfile&&)>& release_;
};

}  // namespace

void dropDocument(IXMLAuditfile&& document)
{
    { const IXMLAuditfile gone = std::move(document); }
    giveFreedHeapBack();
}

AuditLoader::AuditLoader(LoadUser& user, const NumberFormat& format) : AuditTables(format), user_(user) {}

std::string AuditLoader::confirmationText(const IXMLAuditfile& root)
{
    const auto header = root.header();
    std::string text = "Auditfile van ";
    text += root.company().companyName();
    text += "\r\nJaar ";
    text += header.fiscalYear();
    text += "\r\nVanaf ";
    text += header.startDate();
    text += "\r\nTot en met ";
    text += header.endDate();
    text += "\r\nGemaakt op ";
    text += header.dateCreated();
    return text;
}

void AuditLoader::report()
{
    if (OnProgress) OnProgress(*this);
}

void AuditLoader::loadfile(const std::string& fileName)
{
    Mdata.clear();  // also when the file cannot be opened
    load(openDocument ? openDocument(fileName) : OpenAuditfileDocument(fileName));
}

void AuditLoader::feedFiscalYearAndPeriods(const IXMLAuditfile& root)
{
    static constexpr std::array<std::string_view, 2> kDates = {"startDate", "endDate"};
    static constexpr std::array<std::string_view, 1> kPeriodNumber = {"periodNumber"};
    const auto dates = root.header().childTexts(kDates);
    checks_->onFiscalYear(dates.tryAt(0), dates.tryAt(1));
    const auto periods = root.company().periods();
    for (int i = 0, n = periods.count(); i < n; ++i) checks_->onPeriod(periods.item(i).childTexts(kPeriodNumber).tryAt(0));
}

void AuditLoader::load(IXMLAuditfile&& document)
{
    Mdata.clear();
    checkResults.clear();
    companyName.clear();
    fiscalYear.clear();
    std::vector<CheckResult> results;
    std::string company, year;
    {
        // The document is needed by the stages only: it is released before the data is shown, so
        // a big file's tree does not stay in memory while the user looks at the tables.
        IXMLAuditfile root = std::move(document);
        root.claimDocumentCaches();  // it may have been opened on another thread
        const DocumentRelease release(root, releaseDocument);
        if (!user_.confirmLoad(confirmationText(root))) return;
        writeFixedDataOverview(root);
        // The checks ride on the stages' walks; they never throw, and their results are kept only
        // when every stage has run.
        AuditChecks checks;
        checks_ = &checks;
        const struct Detach {
            AuditChecks*& checks;
            ~Detach() { checks = nullptr; }
        } detach{checks_};
        feedFiscalYearAndPeriods(root);

        vtLedgers.DisableControls();
        vtDebCred.DisableControls();
        vtTransact.DisableControls();
        auto enableControls = [this] {
            vtLedgers.EnableControls();
            vtDebCred.EnableControls();
            vtTransact.EnableControls();
        };
        try {
            vtLedgers.Clear();
            vtDebCred.Clear();
            vtTransact.Clear();
            auto refs = std::make_shared<TransactionRefs>();
            fillingRefs_ = refs.get();
            transactionRefs = std::move(refs);
            loadLedgerAccounts(root);
            loadCustomersAndSuppliers(root);
            loadOpeningBalance(root);
            loadJournals(root);
            checkPeriods();
            results = checks.finish();  // while the document, which the checks read, is open
            company = root.company().companyName();
            year = root.header().fiscalYear();
        } catch (...) {
            enableControls();
            throw;
        }
        enableControls();
    }
    checkResults = std::move(results);
    companyName = std::move(company);
    fiscalYear = std::move(year);
    user_.showData();
}

}  // namespace kavro
