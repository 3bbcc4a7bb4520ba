// Opening a file and binding its root: which roots are an XAF 3.1 auditfile, and how a file that
// is no XML at all is reported.

#include "core/document/errors.h"
#include "support/expect_error.h"
#include "support/temp_file.h"
#include "support/xaf_documents.h"

namespace kavro {
namespace {

using test::expectError;
using test::messageOf;
using test::TempFile;

TEST(OpenAuditfile, BindsTheXaf31RootWithOrWithoutPrefixAndInAnyCaseOfTheNamespace)
{
    const char* roots[] = {
        "<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><header><curCode>EUR</curCode></header></auditfile>",
        "<xaf:auditfile xmlns:xaf=\"http://www.auditfiles.nl/XAF/3.1\"><xaf:header><xaf:curCode>EUR</xaf:curCode>"
        "</xaf:header></xaf:auditfile>",
        "<auditfile xmlns=\"HTTP://WWW.AuditFiles.NL/xaf/3.1\"><header><curCode>EUR</curCode></header></auditfile>",
    };
    for (const char* xml : roots) {
        SCOPED_TRACE(xml);
        const IXMLAuditfile root = OpenAuditfileDocumentFromBytes(xml);
        EXPECT_EQ(root.localName(), "auditfile");
        EXPECT_EQ(root.header().curCode(), "EUR");
    }
}

TEST(OpenAuditfile, RefusesAnyOtherRootWithInterfaceNotSupported)
{
    const char* roots[] = {
        "<auditfile><header/></auditfile>",                                             // no namespace
        "<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.2\"/>",                      // another version
        "<Auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"/>",                      // name case counts
        "<auditFile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"/>",
        "<x:auditfile xmlns:x=\"urn:other\" xmlns=\"http://www.auditfiles.nl/XAF/3.1\"/>",  // prefix of another ns
    };
    for (const char* xml : roots) {
        SCOPED_TRACE(xml);
        expectError([&] { OpenAuditfileDocumentFromBytes(xml); }, "EIntfCastError", "Interface not supported");
    }
}

TEST(OpenAuditfile, TakesTheLastTopLevelElementAsTheRoot)
{
    // Comments and processing instructions around the root do not count as elements.
    const IXMLAuditfile root = OpenAuditfileDocumentFromBytes(
        "<?xml version=\"1.0\"?><!-- export --><?app x?><auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">"
        "<header><fiscalYear>2025</fiscalYear></header></auditfile><!-- end -->");
    EXPECT_EQ(root.header().fiscalYear(), "2025");
}

TEST(OpenAuditfile, ReportsBrokenXmlWithReasonLineAndTheFirst40CharactersOfThatLine)
{
    // Cut off in the middle of the third line.
    const std::string truncated = "<?xml version=\"1.0\"?>\n<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">\n"
                                  "  <header><fiscalYear>2025</fiscalYear><startDate>2025-01-01</startDate><endDa";
    const std::string m = messageOf<EDOMParseError>([&] { OpenAuditfileDocumentFromBytes(truncated); });
    const auto firstBreak = m.find("\r\n");
    ASSERT_NE(firstBreak, std::string::npos);
    EXPECT_FALSE(m.substr(0, firstBreak).empty());  // the parser's reason
    EXPECT_EQ(m.substr(firstBreak), "\r\nLine: 3\r\n  <header><fiscalYear>2025</fiscalYear><");
}

TEST(OpenAuditfile, CountsCharactersNotBytesInTheSourceLineAndLinesEndedByCrLf)
{
    // 45 characters of which several take two bytes; a mismatched end tag on line 2.
    const std::string xml = "<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">\r\n"
                            "<a>Café Één Ærø Ünïcödé Straße Ölçü Ĳssel</b></auditfile>";
    const std::string m = messageOf<EDOMParseError>([&] { OpenAuditfileDocumentFromBytes(xml); });
    EXPECT_NE(m.find("\r\nLine: 2\r\n<a>Café Één Ærø Ünïcödé Straße Ölçü Ĳsse"), std::string::npos) << m;
    EXPECT_TRUE(m.ends_with("Ĳsse")) << m;
}

TEST(OpenAuditfile, ReportsFilesThatAreNotXmlOrCannotBeRead)
{
    EXPECT_THROW(OpenAuditfileDocumentFromBytes(""), EDOMParseError);
    EXPECT_THROW(OpenAuditfileDocumentFromBytes("just text, no markup"), EDOMParseError);
    EXPECT_THROW(OpenAuditfileDocumentFromBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), EDOMParseError);

    EXPECT_EQ(messageOf<EDOMParseError>([] { OpenAuditfileDocument("/nonexistent/dir/file.xaf"); }),
              "Cannot open file \"/nonexistent/dir/file.xaf\": No such file or directory\r\nLine: 0\r\n");
    const std::string directory = messageOf<EDOMParseError>([] { OpenAuditfileDocument("/tmp"); });
    EXPECT_TRUE(directory.ends_with("Is a directory\r\nLine: 0\r\n")) << directory;
}

TEST(OpenAuditfile, ReadsAFileFromDisk)
{
    const TempFile file(test::xaf("<header><curCode>EUR</curCode></header>"));
    const IXMLAuditfile root = OpenAuditfileDocument(file.path());
    EXPECT_EQ(root.header().curCode(), "EUR");
    EXPECT_EQ(root.encoding(), "UTF-8");
}

TEST(OpenAuditfile, ReportsBrokenXmlInAFileWithTheLineAsItStandsInTheFile)
{
    // Parsing in place rewrites the text; the reported line must still read as in the file.
    const TempFile file("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\">\n<header a=\"x\ny\">&amp;<b>\n<c></d>");
    const std::string m = messageOf<EDOMParseError>([&] { OpenAuditfileDocument(file.path()); });
    EXPECT_TRUE(m.ends_with("\r\nLine: 4\r\n<c></d>")) << m;
}

TEST(OpenAuditfile, NeverExpandsEntitiesOfADoctype)
{
    // A "billion laughs" document: declared entities are not expanded, so it opens at once.
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE auditfile [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        std::string previous;
        for (int k = 0; k < 10; ++k) previous += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
        xml += " <!ENTITY lol" + std::to_string(i) + " \"" + previous + "\">\n";
    }
    xml += " <!ENTITY ext SYSTEM \"file:///etc/passwd\">\n]>\n"
           "<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><header><curCode>&lol9;</curCode>"
           "<fiscalYear>&ext;</fiscalYear></header></auditfile>";
    const IXMLAuditfile root = OpenAuditfileDocumentFromBytes(xml);
    // Entities stay as written; nothing was read from outside.
    EXPECT_EQ(root.header().curCode(), "&lol9;");
    EXPECT_EQ(root.header().fiscalYear(), "&ext;");
}

}  // namespace
}  // namespace kavro
