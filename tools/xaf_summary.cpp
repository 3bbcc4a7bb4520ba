// Prints what Kavro reads from an audit file: the header, the company and how many relations,
// ledger accounts, opening balance lines, journals and journal lines it holds. A failure prints
// its message and exits 1.
//
//   xaf_summary FILE

#include <cstdio>
#include <string>

#include "core/document/auditfile.h"
#include "core/document/errors.h"

// Opens the audit file named by the single argument and prints its header and company fields as
// label and value rows, the label padded to 22 columns. It then prints counts of relations, ledger
// accounts, opening balance lines and journals, plus journal lines summed over every transaction
// of every journal. A wrong argument count returns 2, a kavro::Exception returns 1, and success
// returns 0.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xaf_summary FILE\n");
        return 2;
    }
    try {
        const kavro::IXMLAuditfile root = kavro::OpenAuditfileDocument(argv[1]);
        const auto h = root.header();
        const auto c = root.company();
        auto line = [](const char* label, std::string_view value) {
            // The precision argument is needed because a string_view need not end in a null
            // character.
            std::printf("%-22s %.*s\n", label, static_cast<int>(value.size()), value.data());
        };
        line("Bestand", argv[1]);
        line("Codering", root.encoding());
        line("Boekjaar", h.fiscalYear());
        // The temporary string lives until the call ends, so the view passed to line stays valid.
        line("Periode", std::string(h.startDate()) + " t/m " + std::string(h.endDate()));
        line("Valuta", h.curCode());
        line("Software", std::string(h.softwareDesc()) + " " + std::string(h.softwareVersion()));
        line("Bedrijf", c.companyName());
        line("KvK", c.companyIdent());
        line("BTW-nummer", c.taxRegIdent());
        // A size_t sum over every journal, for example 3 journals of 2 transactions with 4 lines
        // each, giving 24.
        std::size_t lines = 0;
        const auto journals = c.transactions().journal();
        for (int j = 0; j < journals.count(); ++j) {
            const auto transactions = journals.item(j).transaction();
            for (int t = 0; t < transactions.count(); ++t) lines += static_cast<std::size_t>(transactions.item(t).trLine().count());
        }
        std::printf("%-22s %d\n", "Relaties", c.customersSuppliers().count());
        std::printf("%-22s %d\n", "Grootboekrekeningen", c.generalLedger().ledgerAccount().count());
        std::printf("%-22s %d\n", "Beginbalansregels", c.openingBalance().obLine().count());
        std::printf("%-22s %d\n", "Dagboeken", journals.count());
        std::printf("%-22s %zu\n", "Boekingsregels", lines);
    } catch (const kavro::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
