#pragma once
// Small helpers for the document tests: wrap a body in an XAF 3.1 root and open it.

#include <string>

#include "core/document/auditfile.h"

namespace kavro::test {

inline std::string xaf(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">" + body +
           "</auditfile>";
}

inline IXMLAuditfile openXaf(const std::string& body)
{
    return OpenAuditfileDocumentFromBytes(xaf(body));
}

}  // namespace kavro::test
