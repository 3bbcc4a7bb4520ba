#pragma once
// The root of an XAF 3.1 audit file, its header and company, and OpenAuditfileDocument.

#include <memory>
#include <string>

#include "core/document/company_bookings.h"
#include "core/document/company_master_data.h"
#include "core/document/node.h"

namespace kavro {

inline constexpr std::string_view kXaf31Namespace = "http://www.auditfiles.nl/XAF/3.1";

class IXMLAuditfile_header : public IXMLNode {
public:
    static constexpr std::string_view tag = "header";
    std::string_view fiscalYear() const { return childText("fiscalYear"); }
    std::string_view startDate() const { return childText("startDate"); }
    std::string_view endDate() const { return childText("endDate"); }
    std::string_view curCode() const { return childText("curCode"); }
    std::string_view dateCreated() const { return childText("dateCreated"); }
    std::string_view softwareDesc() const { return childText("softwareDesc"); }
    std::string_view softwareVersion() const { return childText("softwareVersion"); }
};

class IXMLAuditfile_company : public IXMLNode {
public:
    static constexpr std::string_view tag = "company";
    std::string_view companyIdent() const { return childText("companyIdent"); }
    std::string_view companyName() const { return childText("companyName"); }
    std::string_view taxRegistrationCountry() const { return childText("taxRegistrationCountry"); }
    std::string_view taxRegIdent() const { return childText("taxRegIdent"); }
    IXMLAuditfile_company_streetAddressList streetAddress() const { return IXMLAuditfile_company_streetAddressList(*this); }
    IXMLAuditfile_company_postalAddressList postalAddress() const { return IXMLAuditfile_company_postalAddressList(*this); }
    IXMLAuditfile_company_customersSuppliers customersSuppliers() const
    {
        return childElement<IXMLAuditfile_company_customersSuppliers>();
    }
    IXMLAuditfile_company_generalLedger generalLedger() const { return childElement<IXMLAuditfile_company_generalLedger>(); }
    IXMLAuditfile_company_vatCodes vatCodes() const { return childElement<IXMLAuditfile_company_vatCodes>(); }
    IXMLAuditfile_company_periods periods() const { return childElement<IXMLAuditfile_company_periods>(); }
    IXMLAuditfile_company_openingBalance openingBalance() const { return childElement<IXMLAuditfile_company_openingBalance>(); }
    IXMLAuditfile_company_transactions transactions() const { return childElement<IXMLAuditfile_company_transactions>(); }
};

// The root element. It holds the document: every view read from it stays valid while a copy of
// the root lives.
class IXMLAuditfile : public IXMLNode {
public:
    static constexpr std::string_view tag = "auditfile";
    IXMLAuditfile() = default;
    IXMLAuditfile(std::shared_ptr<Document> document, const IXMLNode& root)
        : IXMLNode(root), document_(std::move(document))
    {
    }

    IXMLAuditfile_header header() const { return childElement<IXMLAuditfile_header>(); }
    IXMLAuditfile_company company() const { return childElement<IXMLAuditfile_company>(); }

    // What the file was read as ("UTF-8", "windows-1252", ...); empty for an unbound root.
    std::string encoding() const;

    // For a reader that walks the journals' transactions once, in document order: a big file's
    // parts (see Document), which that reader may free behind itself while this root is the
    // document's only holder. partsToRelease is 0 otherwise.
    std::size_t partsToRelease() const;
    bool startsPart(const IXMLNode& node, std::size_t part) const;
    void releaseParts(std::size_t count);
    // Makes the calling thread the one whose reading may use the document's caches (see Document).
    void claimDocumentCaches() const;

private:
    std::shared_ptr<Document> document_;
};

// Parses the file and binds its root. Throws EDOMParseError when the file cannot be read or is
// not well-formed XML, EIntfCastError ("Interface not supported") when its root element is not
// the XAF 3.1 auditfile.
IXMLAuditfile OpenAuditfileDocument(const std::string& fileName);

// The same over bytes in memory; `partBytes` as in Document::openBytes (tests choose small parts).
IXMLAuditfile OpenAuditfileDocumentFromBytes(std::string_view bytes);
IXMLAuditfile OpenAuditfileDocumentFromBytes(std::string_view bytes, std::size_t partBytes);

}  // namespace kavro
