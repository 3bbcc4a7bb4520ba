// The ledger accounts into vtLedgers and the customers and suppliers into vtDebCred, one row per
// element, each value stored as text.

#include "core/loader/audit_loader.h"

namespace kavro {

// Fills vtLedgers with one row per ledger account, in the file's order. Before each row it sets
// StypeLoad, MaxNr and CurrentNR and calls report(), so OnProgress can show, for example, 3 of
// 120. checks_ must already point at the load's AuditChecks, as load sets it, because every
// account ID is handed to it.
void AuditLoader::loadLedgerAccounts(const IXMLAuditfile& root)
{
    const auto accounts = root.company().generalLedger().ledgerAccount();
    StypeLoad = "Grootboeken";
    MaxNr = accounts.count();
    for (int i = 0; i < MaxNr; ++i) {
        // Counts from 1, so the last report reads MaxNr of MaxNr.
        CurrentNR = i + 1;
        report();
        const auto account = accounts.item(i);
        // Insert opens a new row, the setAsString calls fill its fields, and Post stores it; a row
        // is only kept after Post.
        vtLedgers.Insert();
        const std::string_view accID = account.accID();
        vtLedgersid.setAsString(accID);
        // The ID goes to the checks in the same step that stores it, so the checks see every
        // account in file order.
        checks_->onLedgerAccount(accID);
        vtLedgersdesc.setAsString(account.accDesc());
        vtLedgersType.setAsString(account.accTp());
        vtLedgers.Post();
    }
}

namespace {

// The eight address fields of a relation row, street or postal.
struct AddressFields {
    Field& streetname;
    Field& number;
    Field& numberExtension;
    Field& property;
    Field& city;
    Field& postalCode;
    Field& region;
    Field& country;
};

// Copies only the first address of the list into the eight fields. An empty list leaves those
// cells unset, so a relation without an address has blank address columns.
template <class AddressList>
void setFirstAddress(const AddressList& list, const AddressFields& f)
{
    if (list.count() == 0) return;
    const auto a = list.item(0);
    f.streetname.setAsString(a.streetname());
    f.number.setAsString(a.number());
    f.numberExtension.setAsString(a.numberExtension());
    f.property.setAsString(a.property());
    f.city.setAsString(a.city());
    f.postalCode.setAsString(a.postalCode());
    f.region.setAsString(a.region());
    f.country.setAsString(a.country());
}

}  // namespace

// Same pattern as the ledger accounts, for vtDebCred; MaxNr and StypeLoad are set before the first
// report() in the loop, so their order here does not matter.
void AuditLoader::loadCustomersAndSuppliers(const IXMLAuditfile& root)
{
    const auto relations = root.company().customersSuppliers();
    MaxNr = relations.count();
    StypeLoad = "Debiteuren crediteuren";
    // Two field sets let one helper fill both the street-address and the postal-address columns.
    const AddressFields street{vtDebCredStreetAddressStreetname, vtDebCredStreetAddressNumber,
                               vtDebCredStreetAddressNumberExtension, vtDebCredStreetAddressProperty_,
                               vtDebCredStreetAddressCity, vtDebCredStreetAddressPostalCode,
                               vtDebCredStreetAddressRegion, vtDebCredStreetAddressCountry};
    const AddressFields postal{vtDebCredPostalAddressStreetname, vtDebCredPostalAddressNumber,
                               vtDebCredPostalAddressNumberExtension, vtDebCredPostalAddressProperty_,
                               vtDebCredPostalAddressCity, vtDebCredPostalAddressPostalCode,
                               vtDebCredPostalAddressRegion, vtDebCredPostalAddressCountry};
    for (int i = 0; i < MaxNr; ++i) {
        CurrentNR = i + 1;
        report();
        const auto r = relations.item(i);
        vtDebCred.Insert();
        const std::string_view custSupID = r.custSupID();
        vtDebCredCustSupID.setAsString(custSupID);
        checks_->onRelation(custSupID);
        vtDebCredCustSupName.setAsString(r.custSupName());
        vtDebCredContact.setAsString(r.contact());
        vtDebCredTelephone.setAsString(r.telephone());
        vtDebCredFax.setAsString(r.fax());
        vtDebCredEMail.setAsString(r.eMail());
        vtDebCredWebsite.setAsString(r.website());
        vtDebCredCommerceNr.setAsString(r.commerceNr());
        vtDebCredTaxRegistrationCountry.setAsString(r.taxRegistrationCountry());
        vtDebCredTaxRegIdent.setAsString(r.taxRegIdent());
        vtDebCredRelationshipID.setAsString(r.relationshipID());
        vtDebCredCustSupTp.setAsString(r.custSupTp());
        vtDebCredCustSupGrpID.setAsString(r.custSupGrpID());
        setFirstAddress(r.streetAddress(), street);
        setFirstAddress(r.postalAddress(), postal);
        const auto banks = r.bankAccount();
        // Only the first bank account is stored; a relation without one leaves both bank cells
        // unset.
        if (banks.count() > 0) {
            vtDebCredBankAccNr.setAsString(banks.item(0).bankAccNr());
            vtDebCredBankIdCd.setAsString(banks.item(0).bankIdCd());
        }
        vtDebCred.Post();
    }
}

}  // namespace kavro
