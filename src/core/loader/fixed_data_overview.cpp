// The overview of the company's fixed data: one line per value, a Dutch label and the text.

#include "core/loader/audit_loader.h"

namespace kavro {

// Appends the company's fixed data to Mdata, one line per value, each a Dutch label and then the
// element's text: first the company's names, then eight lines for each street address, then the
// header's year, dates, currency and software. A last line tells whether the opening balance has
// lines.
void AuditLoader::writeFixedDataOverview(const IXMLAuditfile& root)
{
    // The label holds its own trailing space; an empty text leaves the line as just the label.
    auto line = [this](const char* label, std::string_view text) { Mdata.push_back(label + std::string(text)); };
    const auto company = root.company();
    line("Auditfile van ", company.companyName());
    line("bedrijfsid ", company.companyIdent());
    line("Btw nummer ", company.taxRegIdent());
    const auto addresses = company.streetAddress();
    const int addressCount = addresses.count();
    // With no addresses, the header lines follow the company lines directly.
    for (int i = 0; i < addressCount; ++i) {
        const auto a = addresses.item(i);
        line("Straatnaam ", a.streetname());
        line("Huis nr ", a.number());
        line("Huis nr toevoeging ", a.numberExtension());
        line("Gebouw ", a.property());
        line("Stad ", a.city());
        line("Postcode ", a.postalCode());
        line("Regio ", a.region());
        line("Land ", a.country());
    }
    const auto header = root.header();
    line("Jaar ", header.fiscalYear());
    line("Vanaf ", header.startDate());
    line("Tot en met ", header.endDate());
    line("Valuta ", header.curCode());
    line("Datum aangemaakt ", header.dateCreated());
    line("Software ", header.softwareDesc());
    line("Versie ", header.softwareVersion());
    // The answer is folded into the label and the text is empty, so no space follows "Ja" or
    // "Nee".
    line(company.openingBalance().obLine().count() > 0 ? "Openings balans Ja" : "Openings balans Nee", {});
}

}  // namespace kavro
