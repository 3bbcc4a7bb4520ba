/*
 * Bundles the three tables of one load with a Field accessor for every column, which the loader
 * writes through on the pending row and reads back on the current one. Members are built in
 * declaration order, so the three tables exist before any accessor looks up its column by name. A
 * name the table lacks makes that Field's constructor throw EDatabaseError, and the whole
 * AuditTables fails to build. The object can be neither copied nor assigned, because every
 * accessor keeps a pointer to a table of this very object.
 */
#pragma once
// The three tables a load fills, with their schemas, and an accessor per field named table +
// field (vtTransactAmtD): customers and suppliers, ledger accounts, and the opening balance and
// journal lines.

#include "core/table/field.h"
#include "core/table/table.h"

namespace kavro {

std::vector<FieldDef> debCredFields();
std::vector<FieldDef> ledgerFields();
std::vector<FieldDef> transactFields();

struct AuditTables {
    explicit AuditTables(const NumberFormat& format = {});
    // Copies are deleted because each Field holds a pointer to its table, so a copy's accessors
    // would still write to the source's tables.
    AuditTables(const AuditTables&) = delete;
    AuditTables& operator=(const AuditTables&) = delete;

    // These three must stay declared above every Field: members are constructed top to bottom, and
    // a Field looks up its column in its table while it is being built.
    Table vtDebCred;
    Table vtLedgers;
    Table vtTransact;

    // Each accessor resolves its column index once, by exact name, so later reads and writes need
    // no lookup. Renaming a column in the schema without changing the string here throws at
    // construction.
    Field vtDebCredCustSupID{vtDebCred, "CustSupID"};
    Field vtDebCredCustSupName{vtDebCred, "CustSupName"};
    Field vtDebCredContact{vtDebCred, "Contact"};
    Field vtDebCredTelephone{vtDebCred, "Telephone"};
    Field vtDebCredFax{vtDebCred, "Fax"};
    Field vtDebCredEMail{vtDebCred, "EMail"};
    Field vtDebCredWebsite{vtDebCred, "Website"};
    Field vtDebCredCommerceNr{vtDebCred, "CommerceNr"};
    Field vtDebCredTaxRegistrationCountry{vtDebCred, "TaxRegistrationCountry"};
    Field vtDebCredTaxRegIdent{vtDebCred, "TaxRegIdent"};
    Field vtDebCredRelationshipID{vtDebCred, "RelationshipID"};
    Field vtDebCredCustSupTp{vtDebCred, "CustSupTp"};
    Field vtDebCredCustSupGrpID{vtDebCred, "CustSupGrpID"};
    Field vtDebCredStreetAddressStreetname{vtDebCred, "StreetAddressStreetname"};
    Field vtDebCredStreetAddressNumber{vtDebCred, "StreetAddressNumber"};
    Field vtDebCredStreetAddressNumberExtension{vtDebCred, "StreetAddressNumberExtension"};
    Field vtDebCredStreetAddressProperty_{vtDebCred, "StreetAddressProperty_"};
    Field vtDebCredStreetAddressCity{vtDebCred, "StreetAddressCity"};
    Field vtDebCredStreetAddressPostalCode{vtDebCred, "StreetAddressPostalCode"};
    Field vtDebCredStreetAddressRegion{vtDebCred, "StreetAddressRegion"};
    Field vtDebCredStreetAddressCountry{vtDebCred, "StreetAddressCountry"};
    Field vtDebCredPostalAddressStreetname{vtDebCred, "PostalAddressStreetname"};
    Field vtDebCredPostalAddressNumber{vtDebCred, "PostalAddressNumber"};
    Field vtDebCredPostalAddressNumberExtension{vtDebCred, "PostalAddressNumberExtension"};
    Field vtDebCredPostalAddressProperty_{vtDebCred, "PostalAddressProperty_"};
    Field vtDebCredPostalAddressCity{vtDebCred, "PostalAddressCity"};
    Field vtDebCredPostalAddressPostalCode{vtDebCred, "PostalAddressPostalCode"};
    Field vtDebCredPostalAddressRegion{vtDebCred, "PostalAddressRegion"};
    Field vtDebCredPostalAddressCountry{vtDebCred, "PostalAddressCountry"};
    Field vtDebCredBankAccNr{vtDebCred, "BankAccNr"};
    Field vtDebCredBankIdCd{vtDebCred, "BankIdCd"};

    // Names match case-sensitively and as they stand ("id", "desc"), against the ledger table's
    // own field names.
    Field vtLedgersid{vtLedgers, "id"};
    Field vtLedgersdesc{vtLedgers, "desc"};
    Field vtLedgersType{vtLedgers, "Type"};

    Field vtTransactjourdesc{vtTransact, "jourdesc"};
    Field vtTransactPeriodNumber{vtTransact, "PeriodNumber"};
    Field vtTransactjourAmnt{vtTransact, "jourAmnt"};
    Field vtTransactjourAmntTp{vtTransact, "jourAmntTp"};
    Field vtTransactSourceID{vtTransact, "SourceID"};
    Field vtTransactNr{vtTransact, "Nr"};
    Field vtTransactAccID{vtTransact, "AccID"};
    Field vtTransactEffDate{vtTransact, "EffDate"};
    Field vtTransactDesc{vtTransact, "Desc"};
    Field vtTransactAmnt{vtTransact, "Amnt"};
    Field vtTransactAmtD{vtTransact, "AmtD"};
    Field vtTransactAmtc{vtTransact, "Amtc"};
    Field vtTransactAmntTp{vtTransact, "AmntTp"};
    // The same name as vtDebCredCustSupID, but it resolves within vtTransact, so the two accessors
    // keep separate indices.
    Field vtTransactCustSupID{vtTransact, "CustSupID"};
    Field vtTransactInvRef{vtTransact, "InvRef"};
    Field vtTransactCostID{vtTransact, "CostID"};
    Field vtTransactProdID{vtTransact, "ProdID"};
    Field vtTransactArtGrpID{vtTransact, "ArtGrpID"};
    Field vtTransactQntityID{vtTransact, "QntityID"};
    Field vtTransactQntity{vtTransact, "Qntity"};
    Field vtTransactProjID{vtTransact, "ProjID"};
};

}  // namespace kavro
