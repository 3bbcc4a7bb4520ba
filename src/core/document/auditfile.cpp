#include "core/document/auditfile.h"

#include "core/document/ascii.h"
#include "core/document/document.h"
#include "core/document/errors.h"

namespace kavro {
namespace {

IXMLAuditfile bindRoot(std::shared_ptr<const Document> document)
{
    const IXMLNode root = rootElementOf(*document);
    if (!root.exists() || root.localName() != IXMLAuditfile::tag || !equalsIgnoringAsciiCase(root.namespaceURI(), kXaf31Namespace))
        throw EIntfCastError("Interface not supported");
    return IXMLAuditfile(std::move(document), root);
}

}  // namespace

std::string IXMLAuditfile::encoding() const
{
    return document_ ? document_->encoding() : std::string();
}

IXMLAuditfile OpenAuditfileDocument(const std::string& fileName)
{
    return bindRoot(Document::openFile(fileName));
}

IXMLAuditfile OpenAuditfileDocumentFromBytes(std::string_view bytes)
{
    return bindRoot(Document::openBytes(bytes));
}

}  // namespace kavro
