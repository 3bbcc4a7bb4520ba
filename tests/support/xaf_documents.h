#pragma once
// Small helpers for the document tests: wrap a body in an XAF 3.1 root, and check the class and
// message of an error.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/document/auditfile.h"
#include "core/document/errors.h"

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

// Runs `action`, which must throw an Exception of class `className` with exactly `message`.
inline void expectError(const std::function<void()>& action, const std::string& className, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "expected " << className << ": " << message;
    } catch (const Exception& e) {
        EXPECT_EQ(e.className(), className);
        EXPECT_EQ(e.message(), message);
    }
}

}  // namespace kavro::test
