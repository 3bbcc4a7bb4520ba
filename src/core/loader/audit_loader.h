#pragma once
// The core of the data window: the three tables, the overview lines Mdata, the progress state and
// loadfile, which fills them from an audit file stage by stage (load does the same on a document
// already open). No user interface here: the user is reached through a LoadUser, progress through
// OnProgress.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/checks/audit_checks.h"
#include "core/table/audit_tables.h"
#include "core/table/transaction_refs.h"
#include "core/document/auditfile.h"
#include "core/loader/load_user.h"

namespace kavro {

// Frees a document on the calling thread and gives the freed heap back to the system: a big
// file's tree is gigabytes the program would otherwise keep.
void dropDocument(IXMLAuditfile&& document);

class AuditLoader : public AuditTables {
public:
    explicit AuditLoader(LoadUser& user, const NumberFormat& format = {});

    // Opens the file, asks the user to confirm it, replaces the tables and Mdata with what it
    // holds, checks the period totals and shows the data. Returns after No, or after the user has
    // closed the data. Every failure leaves as an exception, after the tables' controls are enabled
    // again; the data is then not shown.
    void loadfile(const std::string& fileName);
    // Everything loadfile does after opening the file, on a document opened some other way (from
    // bytes in memory, say). It takes the document over and releases it before showing the data.
    void load(IXMLAuditfile&& document);

    // The five lines the user confirms, joined by CR LF.
    static std::string confirmationText(const IXMLAuditfile& root);

    // The overview lines: the fixed data, then the period totals.
    std::vector<std::string> Mdata;
    // The transaction of each journal line of vtTransact (journal, number, date), by the row's
    // stored index. Each load starts a new one, so a reader of the last keeps it unchanged.
    std::shared_ptr<const TransactionRefs> transactionRefs = std::make_shared<TransactionRefs>();
    // The audit checks of the last completed load, in their fixed order; empty after a load that
    // was declined, stopped or failed.
    std::vector<CheckResult> checkResults;
    // The company's name and the fiscal year of the last completed load, as the file gives them.
    std::string companyName;
    std::string fiscalYear;

    // Progress: the stage's name, its number of items and the position reached (1-based).
    std::string StypeLoad;
    std::int32_t MaxNr = 0;
    std::int32_t CurrentNR = 0;
    // Called before each item of a stage; may throw to stop the load.
    std::function<void(AuditLoader& sender)> OnProgress;
    // How loadfile opens the file: OpenAuditfileDocument when unset. The desktop program opens it
    // off its user-interface thread and may throw to stop the load while the file is parsed.
    std::function<IXMLAuditfile(const std::string& fileName)> openDocument;
    // How load lets go of the document when it is done with it: dropped on the spot, the freed
    // heap given back to the system, when unset. The desktop program frees a big file's tree (a
    // fraction of a second) on a thread of its own.
    std::function<void(IXMLAuditfile&& document)> releaseDocument;

private:
    void report();
    void writeFixedDataOverview(const IXMLAuditfile& root);
    void loadLedgerAccounts(const IXMLAuditfile& root);
    void loadCustomersAndSuppliers(const IXMLAuditfile& root);
    void loadOpeningBalance(const IXMLAuditfile& root);
    void loadJournals(IXMLAuditfile& root);
    void ConvertAmount();
    void checkPeriods();
    void feedFiscalYearAndPeriods(const IXMLAuditfile& root);

    LoadUser& user_;
    // transactionRefs, while the load fills it.
    TransactionRefs* fillingRefs_ = nullptr;
    // Fed by the stages during a load; null outside one.
    AuditChecks* checks_ = nullptr;
};

}  // namespace kavro
