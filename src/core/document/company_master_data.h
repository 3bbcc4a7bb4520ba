/*
 * Typed views over the company's master data in an XAF 3.1 audit file, each wrapping one element
 * and reading its children by name. Text children come back as string_view; periodNumber alone is
 * read as an integer. Children repeated directly under a parent are exposed as a ChildList built
 * over that parent. The wrapper elements customersSuppliers, taxonomies, basics, vatCodes and
 * periods derive from ListElement over their items and are reached through childElement.
 * AddressElement holds the children of all four address types, which differ only in type and tag.
 */
#pragma once
// The company's master data: addresses, customers and suppliers, general ledger, VAT codes and
// periods. Accessors are in the order of the XAF 3.1 schema, each named after its child element.

#include "core/document/node.h"

namespace kavro {

// The children shared by the four address elements (company and relation, street and postal).
class AddressElement : public IXMLNode {
public:
    // AddressElement declares no tag. Each of the four subclasses supplies its own, and the
    // company and relation versions use the same tag strings.
    std::string_view streetname() const { return childText("streetname"); }
    std::string_view number() const { return childText("number"); }
    std::string_view numberExtension() const { return childText("numberExtension"); }
    std::string_view property() const { return childText("property"); }
    std::string_view city() const { return childText("city"); }
    std::string_view postalCode() const { return childText("postalCode"); }
    std::string_view region() const { return childText("region"); }
    std::string_view country() const { return childText("country"); }
};

class IXMLAuditfile_company_streetAddress : public AddressElement {
public:
    // This is the same tag string as the customerSupplier streetAddress below. The types stay
    // separate so each list type belongs to its own parent.
    static constexpr std::string_view tag = "streetAddress";
};
using IXMLAuditfile_company_streetAddressList = ChildList<IXMLAuditfile_company_streetAddress>;

class IXMLAuditfile_company_postalAddress : public AddressElement {
public:
    static constexpr std::string_view tag = "postalAddress";
};
using IXMLAuditfile_company_postalAddressList = ChildList<IXMLAuditfile_company_postalAddress>;

// These are the address elements of a single customer or supplier, listed from the
// customerSupplier node.
class IXMLAuditfile_company_customersSuppliers_customerSupplier_streetAddress : public AddressElement {
public:
    static constexpr std::string_view tag = "streetAddress";
};
using IXMLAuditfile_company_customersSuppliers_customerSupplier_streetAddressList =
    ChildList<IXMLAuditfile_company_customersSuppliers_customerSupplier_streetAddress>;

class IXMLAuditfile_company_customersSuppliers_customerSupplier_postalAddress : public AddressElement {
public:
    static constexpr std::string_view tag = "postalAddress";
};
using IXMLAuditfile_company_customersSuppliers_customerSupplier_postalAddressList =
    ChildList<IXMLAuditfile_company_customersSuppliers_customerSupplier_postalAddress>;

class IXMLAuditfile_company_customersSuppliers_customerSupplier_bankAccount : public IXMLNode {
public:
    // bankAccount() below returns a ChildList, so one customer or supplier may carry several of
    // these.
    static constexpr std::string_view tag = "bankAccount";
    std::string_view bankAccNr() const { return childText("bankAccNr"); }
    std::string_view bankIdCd() const { return childText("bankIdCd"); }
};
using IXMLAuditfile_company_customersSuppliers_customerSupplier_bankAccountList =
    ChildList<IXMLAuditfile_company_customersSuppliers_customerSupplier_bankAccount>;

class IXMLAuditfile_company_customersSuppliers_customerSupplier : public IXMLNode {
public:
    static constexpr std::string_view tag = "customerSupplier";
    // Every field of a relation is text, including commerceNr and telephone. A commerceNr written
    // as 01234567 therefore keeps its leading zero.
    std::string_view custSupID() const { return childText("custSupID"); }
    std::string_view custSupName() const { return childText("custSupName"); }
    std::string_view contact() const { return childText("contact"); }
    std::string_view telephone() const { return childText("telephone"); }
    std::string_view fax() const { return childText("fax"); }
    std::string_view eMail() const { return childText("eMail"); }
    std::string_view website() const { return childText("website"); }
    std::string_view commerceNr() const { return childText("commerceNr"); }
    std::string_view taxRegistrationCountry() const { return childText("taxRegistrationCountry"); }
    std::string_view taxRegIdent() const { return childText("taxRegIdent"); }
    std::string_view relationshipID() const { return childText("relationshipID"); }
    std::string_view custSupTp() const { return childText("custSupTp"); }
    std::string_view custSupGrpID() const { return childText("custSupGrpID"); }
    IXMLAuditfile_company_customersSuppliers_customerSupplier_streetAddressList streetAddress() const
    {
        // Each of the three lists is constructed from this customerSupplier node.
        return IXMLAuditfile_company_customersSuppliers_customerSupplier_streetAddressList(*this);
    }
    IXMLAuditfile_company_customersSuppliers_customerSupplier_postalAddressList postalAddress() const
    {
        return IXMLAuditfile_company_customersSuppliers_customerSupplier_postalAddressList(*this);
    }
    IXMLAuditfile_company_customersSuppliers_customerSupplier_bankAccountList bankAccount() const
    {
        return IXMLAuditfile_company_customersSuppliers_customerSupplier_bankAccountList(*this);
    }
};

// A single wrapper whose items are customerSupplier elements; the company reaches it with
// childElement.
class IXMLAuditfile_company_customersSuppliers : public ListElement<IXMLAuditfile_company_customersSuppliers_customerSupplier> {
public:
    static constexpr std::string_view tag = "customersSuppliers";
};

class IXMLAuditfile_company_generalLedger_ledgerAccount : public IXMLNode {
public:
    static constexpr std::string_view tag = "ledgerAccount";
    std::string_view accID() const { return childText("accID"); }
    std::string_view accDesc() const { return childText("accDesc"); }
    // accTp is returned as written; the view does not check it against any set of values.
    std::string_view accTp() const { return childText("accTp"); }
};
using IXMLAuditfile_company_generalLedger_ledgerAccountList = ChildList<IXMLAuditfile_company_generalLedger_ledgerAccount>;

class IXMLAuditfile_company_generalLedger_taxonomies_taxonomy_taxoElement : public IXMLNode {
public:
    static constexpr std::string_view tag = "taxoElement";
    std::string_view txCd() const { return childText("txCd"); }
    std::string_view txClusCd() const { return childText("txClusCd"); }
    std::string_view txClusCtxtID() const { return childText("txClusCtxtID"); }
    // glAccID is text like ledgerAccount's accID, so the two compare as plain strings.
    std::string_view glAccID() const { return childText("glAccID"); }
};
using IXMLAuditfile_company_generalLedger_taxonomies_taxonomy_taxoElementList =
    ChildList<IXMLAuditfile_company_generalLedger_taxonomies_taxonomy_taxoElement>;

class IXMLAuditfile_company_generalLedger_taxonomies_taxonomy : public IXMLNode {
public:
    static constexpr std::string_view tag = "taxonomy";
    std::string_view taxoRef() const { return childText("taxoRef"); }
    // The taxonomies level mixes both shapes. The wrapper is a ListElement, and each taxonomy
    // lists its taxoElement children through a ChildList over itself.
    IXMLAuditfile_company_generalLedger_taxonomies_taxonomy_taxoElementList taxoElement() const
    {
        return IXMLAuditfile_company_generalLedger_taxonomies_taxonomy_taxoElementList(*this);
    }
};

class IXMLAuditfile_company_generalLedger_taxonomies : public ListElement<IXMLAuditfile_company_generalLedger_taxonomies_taxonomy> {
public:
    static constexpr std::string_view tag = "taxonomies";
};

class IXMLAuditfile_company_generalLedger_basics_basic : public IXMLNode {
public:
    static constexpr std::string_view tag = "basic";
    // All three children of a basic are text, and a basic has no lists beneath it.
    std::string_view basicType() const { return childText("basicType"); }
    std::string_view basicID() const { return childText("basicID"); }
    std::string_view basicDesc() const { return childText("basicDesc"); }
};

class IXMLAuditfile_company_generalLedger_basics : public ListElement<IXMLAuditfile_company_generalLedger_basics_basic> {
public:
    static constexpr std::string_view tag = "basics";
};

class IXMLAuditfile_company_generalLedger : public IXMLNode {
public:
    static constexpr std::string_view tag = "generalLedger";
    // ledgerAccount repeats directly inside generalLedger, while taxonomies and basics are single
    // wrapper children fetched with childElement.
    IXMLAuditfile_company_generalLedger_ledgerAccountList ledgerAccount() const
    {
        return IXMLAuditfile_company_generalLedger_ledgerAccountList(*this);
    }
    IXMLAuditfile_company_generalLedger_taxonomies taxonomies() const
    {
        return childElement<IXMLAuditfile_company_generalLedger_taxonomies>();
    }
    IXMLAuditfile_company_generalLedger_basics basics() const { return childElement<IXMLAuditfile_company_generalLedger_basics>(); }
};

class IXMLAuditfile_company_vatCodes_vatCode : public IXMLNode {
public:
    static constexpr std::string_view tag = "vatCode";
    std::string_view vatID() const { return childText("vatID"); }
    std::string_view vatDesc() const { return childText("vatDesc"); }
    // Both account IDs are text, in the same form as accID in ledgerAccount.
    std::string_view vatToPayAccID() const { return childText("vatToPayAccID"); }
    std::string_view vatToClaimAccID() const { return childText("vatToClaimAccID"); }
};

class IXMLAuditfile_company_vatCodes : public ListElement<IXMLAuditfile_company_vatCodes_vatCode> {
public:
    static constexpr std::string_view tag = "vatCodes";
};

class IXMLAuditfile_company_periods_period : public IXMLNode {
public:
    static constexpr std::string_view tag = "period";
    // periodNumber is the only integer in the master data. tryPeriodNumber reads it as a noexcept
    // optional instead.
    std::uint32_t periodNumber() const { return childInteger("periodNumber"); }
    std::optional<std::uint32_t> tryPeriodNumber() const noexcept { return tryChildInteger("periodNumber"); }
    std::string_view periodDesc() const { return childText("periodDesc"); }
    // Dates and times stay text, so parsing or comparing a period's bounds is left to the caller.
    std::string_view startDatePeriod() const { return childText("startDatePeriod"); }
    std::string_view startTimePeriod() const { return childText("startTimePeriod"); }
    std::string_view endDatePeriod() const { return childText("endDatePeriod"); }
    std::string_view endTimePeriod() const { return childText("endTimePeriod"); }
};

// A single wrapper whose items are period elements, reached from the company through childElement.
class IXMLAuditfile_company_periods : public ListElement<IXMLAuditfile_company_periods_period> {
public:
    static constexpr std::string_view tag = "periods";
};

}  // namespace kavro
