/*
 * Parses an audit file from a path or from bytes and binds its root element as an IXMLAuditfile,
 * which keeps the Document alive through a shared pointer. The part and cache calls only forward
 * to that Document.
 */
#include "core/document/auditfile.h"

#include "core/document/ascii.h"
#include "core/document/document.h"
#include "core/document/errors.h"

namespace kavro {
namespace {

IXMLAuditfile bindRoot(std::shared_ptr<Document> document)
{
    const IXMLNode root = rootElementOf(*document);
    // The local name must match exactly, but the namespace is compared ignoring ASCII case. An
    // absent root fails the same way as a wrong one.
    if (!root.exists() || root.localName() != IXMLAuditfile::tag || !equalsIgnoringAsciiCase(root.namespaceURI(), kXaf31Namespace))
        throw EIntfCastError("Interface not supported");
    return IXMLAuditfile(std::move(document), root);
}

}  // namespace

std::string IXMLAuditfile::encoding() const
{
    return document_ ? document_->encoding() : std::string();
}

std::size_t IXMLAuditfile::partsToRelease() const
{
    // Parts count only while this root is the Document's sole owner. Any other copy makes this 0,
    // which also turns releaseParts into a no-op.
    return document_ && document_.use_count() == 1 ? document_->partCount() : 0;
}

bool IXMLAuditfile::startsPart(const IXMLNode& node, std::size_t part) const
{
    return node.identity() == document_->partStart(part);
}

void IXMLAuditfile::releaseParts(std::size_t count)
{
    if (partsToRelease() > 0) document_->releaseParts(count);
}

void IXMLAuditfile::claimDocumentCaches() const
{
    if (document_) document_->claimCaches();
}

IXMLAuditfile OpenAuditfileDocument(const std::string& fileName)
{
    return bindRoot(Document::openFile(fileName));
}

IXMLAuditfile OpenAuditfileDocumentFromBytes(std::string_view bytes)
{
    return bindRoot(Document::openBytes(bytes));
}

IXMLAuditfile OpenAuditfileDocumentFromBytes(std::string_view bytes, std::size_t partBytes)
{
    return bindRoot(Document::openBytes(bytes, partBytes));
}

}  // namespace kavro
