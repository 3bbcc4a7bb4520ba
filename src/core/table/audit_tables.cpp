/*
 * Defines the field layouts of three audit tables and builds those tables from them. Each layout
 * is a list of FieldDef entries giving a name, a FieldKind, a width that is 1 to 128 for text
 * fields and 0 for the integer and float ones, and for some a FieldMeaning. The AuditTables
 * constructor passes each table its name, a layout made fresh by its function and the one
 * NumberFormat, so all three are given the same number format.
 */
#include "core/table/audit_tables.h"

namespace kavro {

// Thirty-one fields, every one of them Text with no FieldMeaning; a new vector is built on each
// call.
std::vector<FieldDef> debCredFields()
{
    return {
        {"CustSupID", FieldKind::Text, 20},
        {"CustSupName", FieldKind::Text, 64},
        {"Contact", FieldKind::Text, 40},
        {"Telephone", FieldKind::Text, 35},
        {"Fax", FieldKind::Text, 35},
        {"EMail", FieldKind::Text, 64},
        {"Website", FieldKind::Text, 128},
        {"CommerceNr", FieldKind::Text, 30},
        {"TaxRegistrationCountry", FieldKind::Text, 2},
        {"TaxRegIdent", FieldKind::Text, 30},
        {"RelationshipID", FieldKind::Text, 12},
        {"CustSupTp", FieldKind::Text, 1},
        {"CustSupGrpID", FieldKind::Text, 20},
        {"StreetAddressStreetname", FieldKind::Text, 64},
        {"StreetAddressNumber", FieldKind::Text, 10},
        {"StreetAddressNumberExtension", FieldKind::Text, 10},
        {"StreetAddressProperty_", FieldKind::Text, 20},
        {"StreetAddressCity", FieldKind::Text, 40},
        {"StreetAddressPostalCode", FieldKind::Text, 20},
        {"StreetAddressRegion", FieldKind::Text, 64},
        {"StreetAddressCountry", FieldKind::Text, 2},
        {"PostalAddressStreetname", FieldKind::Text, 64},
        {"PostalAddressNumber", FieldKind::Text, 10},
        {"PostalAddressNumberExtension", FieldKind::Text, 10},
        {"PostalAddressProperty_", FieldKind::Text, 20},
        {"PostalAddressCity", FieldKind::Text, 40},
        {"PostalAddressPostalCode", FieldKind::Text, 20},
        {"PostalAddressRegion", FieldKind::Text, 64},
        {"PostalAddressCountry", FieldKind::Text, 2},
        {"BankAccNr", FieldKind::Text, 20},
        {"BankIdCd", FieldKind::Text, 20},
    };
}

// Three text fields; their widths of 20, 64 and 1 are the same as those of CustSupID, CustSupName
// and CustSupTp in debCredFields.
std::vector<FieldDef> ledgerFields()
{
    return {
        {"id", FieldKind::Text, 20},
        {"desc", FieldKind::Text, 64},
        {"Type", FieldKind::Text, 1},
    };
}

// Twenty-one fields, and the only layout with kinds other than Text: PeriodNumber is Integer and
// AmtD and Amtc are Float, all three with width 0. AmtD and Amtc are the only fields marked
// Amount. Qntity stays Text yet carries FieldMeaning::Number, like PeriodNumber; every other text
// field carries no meaning.
std::vector<FieldDef> transactFields()
{
    return {
        {"jourdesc", FieldKind::Text, 64},
        {"PeriodNumber", FieldKind::Integer, 0, FieldMeaning::Number},
        {"jourAmnt", FieldKind::Text, 20},
        {"jourAmntTp", FieldKind::Text, 20},
        {"SourceID", FieldKind::Text, 20},
        {"Nr", FieldKind::Text, 20},
        {"AccID", FieldKind::Text, 20},
        {"EffDate", FieldKind::Text, 20},
        {"Desc", FieldKind::Text, 64},
        {"Amnt", FieldKind::Text, 20},
        {"AmtD", FieldKind::Float, 0, FieldMeaning::Amount},
        {"Amtc", FieldKind::Float, 0, FieldMeaning::Amount},
        {"AmntTp", FieldKind::Text, 20},
        {"CustSupID", FieldKind::Text, 20},
        {"InvRef", FieldKind::Text, 20},
        {"CostID", FieldKind::Text, 20},
        {"ProdID", FieldKind::Text, 20},
        {"ArtGrpID", FieldKind::Text, 20},
        {"QntityID", FieldKind::Text, 20},
        {"Qntity", FieldKind::Text, 20, FieldMeaning::Number},
        {"ProjID", FieldKind::Text, 20},
    };
}

// Members are initialized in the order the class declares them, whatever the order of this list;
// each layout function runs once per table built.
AuditTables::AuditTables(const NumberFormat& format)
    : vtDebCred("vtDebCred", debCredFields(), format),
      vtLedgers("vtLedgers", ledgerFields(), format),
      vtTransact("vtTransact", transactFields(), format)
{
}

}  // namespace kavro
