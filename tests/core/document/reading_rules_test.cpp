// The rules every accessor follows: which child it reads, what an absent or odd element gives,
// integer conversion, and list counting and bounds.

#include "core/document/errors.h"
#include "support/expect_error.h"
#include "support/xaf_documents.h"

namespace kavro {
namespace {

using test::expectError;
using test::openXaf;

// Copies the accessor's text into a std::string before the document that openXaf opened goes away
// at the end of the statement, because curCode hands back a view into that document (see the
// data() check further down).
std::string curCodeOf(const std::string& headerContent)
{
    return std::string(openXaf("<header>" + headerContent + "</header>").header().curCode());
}

// Reading text decodes CDATA and character references as written text. An element with only blanks
// reads empty, while text with other content keeps its blanks. An absent element also reads empty,
// and of two matching children only the first counts.
TEST(TextAccessor, ReadsTextAndCdataAndEmptyForms)
{
    struct Case {
        const char* content;
        const char* expected;
    } cases[] = {
        {"<curCode>EUR</curCode>", "EUR"},
        {"<curCode><![CDATA[EUR]]></curCode>", "EUR"},
        {"<curCode><![CDATA[<&>]]></curCode>", "<&>"},
        {"<curCode>&lt;&amp;&#8364;&#x20AC;</curCode>", "<&€€"},
        {"<curCode/>", ""},
        {"<curCode></curCode>", ""},
        {"<curCode>   \n\t </curCode>", ""},
        {"<curCode>  EUR </curCode>", "  EUR "},  // text with content keeps its blanks
        {"", ""},                                   // absent
        {"<curCode>EUR</curCode><curCode>USD</curCode>", "EUR"},  // the first of two
        {"<fiscalYear>2025</fiscalYear><curCode>EUR</curCode>", "EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(curCodeOf(c.content), c.expected);
    }
}

// Any mix of one text with a comment, an instruction, a second CDATA section or a child element
// throws EXMLDocError. A comment alone does too, unlike the empty forms above, which read "".
TEST(TextAccessor, FailsOnAnythingButOneTextNode)
{
    const char* contents[] = {
        "<curCode>EUR<!-- euro --></curCode>",
        "<curCode><!-- euro -->EUR</curCode>",
        "<curCode><!-- euro --></curCode>",
        "<curCode><?pi x?></curCode>",
        "<curCode>EUR<![CDATA[x]]></curCode>",
        "<curCode><![CDATA[x]]>EUR</curCode>",
        "<curCode><code>EUR</code></curCode>",
        "<curCode>EUR<code/>USD</curCode>",
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        expectError([&] { curCodeOf(content); }, "EXMLDocError", "Element \"curCode\" does not contain a single text node");
    }
    // The message names the element as written, prefix included.
    const auto root = OpenAuditfileDocumentFromBytes(
        "<x:auditfile xmlns:x=\"http://www.auditfiles.nl/XAF/3.1\"><x:header><x:curCode>A<x:b/></x:curCode></x:header>"
        "</x:auditfile>");
    // Here the element carries a prefix, so the expected message quotes it with the prefix,
    // "x:curCode", rather than the bare local name.
    expectError([&] { root.header().curCode(); }, "EXMLDocError", "Element \"x:curCode\" does not contain a single text node");
}

// A child matches on its local name and on its namespace being the parent's. Namespace URIs
// compare regardless of letter case, the prefix is ignored, and a child with an empty or foreign
// default namespace is skipped.
TEST(ChildLookup, MatchesLocalNameInTheParentsNamespaceWhateverThePrefix)
{
    const std::string ns = "http://www.auditfiles.nl/XAF/3.1";
    struct Case {
        std::string header;
        const char* expected;
    } cases[] = {
        // Another namespace is absent, even before a matching child.
        {"<header><curCode xmlns=\"urn:other\">USD</curCode><curCode>EUR</curCode></header>", "EUR"},
        {"<header xmlns:o=\"urn:other\"><o:curCode>USD</o:curCode></header>", ""},
        // Another prefix bound to the same namespace (in any letter case) matches.
        {"<header xmlns:x=\"" + ns + "\"><x:curCode>EUR</x:curCode></header>", "EUR"},
        {"<header><curCode xmlns=\"HTTP://www.auditfiles.nl/XAF/3.1\">EUR</curCode></header>", "EUR"},
        // A child that redeclares the default namespace to another one is not ours.
        {"<header><curCode xmlns=\"\">USD</curCode></header>", ""},
        // Attributes that are no declarations change nothing.
        {"<header><curCode type=\"iso\">EUR</curCode></header>", "EUR"},
        // Elements nested deeper are not children.
        {"<header><x><curCode>USD</curCode></x></header>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(openXaf(c.header).header().curCode(), c.expected);
    }
    // A prefixed child of an unprefixed parent whose prefix is declared higher up.
    const auto root = OpenAuditfileDocumentFromBytes("<auditfile xmlns=\"" + ns + "\" xmlns:a=\"" + ns +
                                                     "\"><a:header><curCode>EUR</curCode></a:header></auditfile>");
    // a:header matches through a prefix bound on the root, and its unprefixed child curCode still
    // inherits the default namespace declared there.
    EXPECT_EQ(root.header().curCode(), "EUR");
    EXPECT_EQ(root.header().namespaceURI(), ns);
}

// Every accessor of an element that is absent reads empty, and a list under it counts 0, down to
// nested lists.
TEST(ChildLookup, AbsentElementsReadEmptyAtEveryDepthAndAreTheSameObjectEachTime)
{
    const IXMLAuditfile root = openXaf("");
    const auto company = root.company();
    EXPECT_FALSE(company.exists());
    EXPECT_EQ(company.companyName(), "");
    EXPECT_EQ(company.streetAddress().count(), 0);
    EXPECT_EQ(company.customersSuppliers().count(), 0);
    EXPECT_EQ(company.generalLedger().taxonomies().count(), 0);
    EXPECT_EQ(company.openingBalance().obSubledgers().count(), 0);
    EXPECT_EQ(company.transactions().journal().count(), 0);
    EXPECT_EQ(company.transactions().subledgers().count(), 0);
    EXPECT_EQ(company.openingBalance().opBalDesc(), "");
    EXPECT_EQ(root.header().fiscalYear(), "");
    // Asking again for the absent company gives an object that compares equal to the first one.
    EXPECT_TRUE(root.company() == company);
    // Unlike text, an integer accessor under an absent element throws the Null conversion error
    // instead of reading 0.
    expectError([&] { company.openingBalance().linesCount(); }, "EVariantTypeCastError",
                "Could not convert variant of type (Null) into type (Int64)");

    const IXMLAuditfile full = openXaf("<header><curCode>EUR</curCode></header><company><companyName>A</companyName></company>");
    EXPECT_TRUE(full.header() == full.header());
    EXPECT_TRUE(full.company() == full.company());
    // The header and the company are different nodes, so converting the company to IXMLNode lets
    // the two be compared and found unequal.
    EXPECT_FALSE(full.header() == IXMLNode(full.company()));
    // Two calls return the same pointer, so the text is a view into the document and lives only as
    // long as the root.
    EXPECT_EQ(full.header().curCode().data(), full.header().curCode().data());  // a view, not a copy
}

// The text is converted as a signed 64-bit number, and its low 32 bits are kept. 4294967303 is
// 2^32 + 7, so it gives 7, and -1 gives 4294967295. INT64_MAX keeps 32 one bits, INT64_MIN keeps
// 32 zero bits, a leading '+' is accepted, and so are surrounding blanks.
TEST(IntegerAccessor, ReadsTheLow32BitsOfA64BitWholeNumber)
{
    struct Case {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"7", 7},
        {"0", 0},
        {"+12", 12},
        {" 3 ", 3},
        {"-1", 4294967295u},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"4294967303", 7},
        {"-4294967296", 0},
        {"9223372036854775807", 4294967295u},
        {"-9223372036854775808", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto root = openXaf(std::string("<company><periods><period><periodNumber>") + c.text +
                                  "</periodNumber></period></periods></company>");
        const auto period = root.company().periods().item(0);
        // The throwing and the optional forms agree on every convertible text.
        EXPECT_EQ(period.periodNumber(), c.expected);
        EXPECT_EQ(period.tryPeriodNumber(), c.expected);
    }
}

// An empty, blank or absent element gives the Null message. Any other text that is no whole number
// within the signed 64-bit range gives the String message: 9223372036854775808 is one past
// INT64_MAX. A CDATA blank is kept as text, so it gives the String message and not the Null one.
TEST(IntegerAccessor, FailsOnEmptyAndOnTextThatIsNoWholeNumber)
{
    const std::string nullMessage = "Could not convert variant of type (Null) into type (Int64)";
    const std::string textMessage = "Could not convert variant of type (String) into type (Int64)";
    struct Case {
        const char* element;
        // References the two message strings above, which outlive the loop.
        const std::string& message;
    } cases[] = {
        {"", nullMessage},
        {"<periodNumber/>", nullMessage},
        {"<periodNumber>  </periodNumber>", nullMessage},
        {"<periodNumber>abc</periodNumber>", textMessage},
        {"<periodNumber>1.5</periodNumber>", textMessage},
        {"<periodNumber>12a</periodNumber>", textMessage},
        {"<periodNumber>-</periodNumber>", textMessage},
        {"<periodNumber>9223372036854775808</periodNumber>", textMessage},
        {"<periodNumber><![CDATA[ ]]></periodNumber>", textMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const auto root = openXaf(std::string("<company><periods><period>") + c.element +
                                  "<periodDesc>maart</periodDesc></period></periods></company>");
        const auto period = root.company().periods().item(0);
        expectError([&] { period.periodNumber(); }, "EVariantTypeCastError", c.message);
        // tryPeriodNumber returns nullopt wherever periodNumber throws, whichever error that is.
        EXPECT_EQ(period.tryPeriodNumber(), std::nullopt);
        EXPECT_EQ(period.periodDesc(), "maart");  // the element stays readable
    }
    // A comment inside the number makes the structural EXMLDocError come first, before any
    // conversion is tried.
    const auto root = openXaf("<company><periods><period><periodNumber>1<!--x--></periodNumber></period></periods></company>");
    const auto period = root.company().periods().item(0);
    expectError([&] { period.periodNumber(); }, "EXMLDocError", "Element \"periodNumber\" does not contain a single text node");
    EXPECT_EQ(period.tryPeriodNumber(), std::nullopt);
}

// A list counts only children with the item's local name in the list's namespace. The comment,
// <other/> and the foreign vatCode are skipped, so the second vatCode read is the one holding L.
TEST(Lists, CountItemsInDocumentOrderAndRefuseIndicesOutOfBounds)
{
    const auto root = openXaf(
        "<company><vatCodes><vatCode><vatID>H</vatID></vatCode><!-- c --><other/>"
        "<vatCode xmlns=\"urn:other\"><vatID>X</vatID></vatCode><vatCode><vatID>L</vatID></vatCode></vatCodes></company>");
    const auto codes = root.company().vatCodes();
    ASSERT_EQ(codes.count(), 2);
    EXPECT_EQ(codes.item(0).vatID(), "H");
    EXPECT_EQ(codes.item(1).vatID(), "L");
    // node(i) is the same node as item(i) seen through IXMLNode.
    EXPECT_EQ(codes.node(1), IXMLNode(codes.item(1)));
    EXPECT_EQ(codes.node(1).localName(), "vatCode");
    // The bounds error quotes the index asked for, including negative ones.
    expectError([&] { codes.item(2); }, "EListError", "List index out of bounds (2)");
    expectError([&] { codes.node(-1); }, "EListError", "List index out of bounds (-1)");

    // An absent list is empty rather than failing, and every index into it is out of bounds.
    const auto empty = root.company().periods();
    EXPECT_EQ(empty.count(), 0);
    expectError([&] { empty.item(0); }, "EListError", "List index out of bounds (0)");
    expectError([&] { root.company().streetAddress().item(-1); }, "EListError", "List index out of bounds (-1)");
}

TEST(Lists, LongListsGiveTheSameItemsAsShortOnes)
{
    // More children than are scanned directly: items come from an index built once.
    std::string body = "<company><customersSuppliers>";
    for (int i = 0; i < 300; ++i) {
        body += "<customerSupplier><custSupID>" + std::to_string(i) + "</custSupID></customerSupplier>";
        // At i of 7, 57, 107, 157, 207 and 257 a comment and a foreign-namespace customerSupplier
        // are inserted. These must not shift the numbering, so the count stays 300 and item(i)
        // still holds i.
        if (i % 50 == 7) body += "<!-- page --><customerSupplier xmlns=\"urn:x\"><custSupID>no</custSupID></customerSupplier>";
    }
    body += "</customersSuppliers></company>";
    const auto root = openXaf(body);  // views are valid while the root lives
    const auto list = root.company().customersSuppliers();
    ASSERT_EQ(list.count(), 300);
    // Probes the first and last items and indices around 64 and the middle.
    for (int i : {0, 1, 63, 64, 65, 150, 299}) EXPECT_EQ(list.item(i).custSupID(), std::to_string(i));
    expectError([&] { list.item(300); }, "EListError", "List index out of bounds (300)");
    expectError([&] { list.item(-1); }, "EListError", "List index out of bounds (-1)");
}

// The desc accessor still finds its child after 100 transaction siblings, takes the first of two,
// and an absent jrnID reads "".
TEST(Lists, ALongElementStillFindsItsTextChildrenAfterTheScannedOnes)
{
    // A journal with many transactions before its description (schema order is not enforced).
    std::string body = "<company><transactions><journal>";
    for (int i = 0; i < 100; ++i) body += "<transaction><nr>" + std::to_string(i) + "</nr></transaction>";
    body += "<desc>Memoriaal</desc><desc>second</desc></journal></transactions></company>";
    const auto root = openXaf(body);
    const auto journal = root.company().transactions().journal().item(0);
    EXPECT_EQ(journal.desc(), "Memoriaal");
    EXPECT_EQ(journal.jrnID(), "");
    EXPECT_EQ(journal.transaction().count(), 100);
    EXPECT_EQ(journal.transaction().item(99).nr(), "99");
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

// childTexts reads all the named children in one pass, and each result equals what that child's
// own accessor gives.
TEST(ChildTexts, ReadsSeveralChildrenAsTheirAccessorsDo)
{
    const auto root = test::openXaf(
        "<header><!-- c --><curCode>EUR</curCode><fiscalYear xmlns=\"urn:other\">1999</fiscalYear>"
        "<startDate><![CDATA[2025-01-01]]></startDate><curCode>USD</curCode><fiscalYear>2025</fiscalYear>"
        "<endDate>2025<!-- x -->-12-31</endDate><?pi dateCreated?><softwareDesc/></header>");
    const IXMLAuditfile_header h = root.header();
    // The position of a tag in this array is the index used to read its result from texts.
    constexpr std::array<std::string_view, 7> tags = {"curCode", "fiscalYear", "startDate", "endDate",
                                                      "dateCreated", "softwareDesc", "softwareVersion"};
    // Building the results does not throw even though endDate is mixed content; the error surfaces
    // only when index 3 is read.
    const auto texts = h.childTexts(tags);
    EXPECT_EQ(texts.at(0), h.curCode());  // the first of two
    EXPECT_EQ(texts.at(0), "EUR");
    EXPECT_EQ(texts.at(1), "2025");  // the one in another namespace is skipped
    EXPECT_EQ(texts.at(2), "2025-01-01");
    EXPECT_EQ(texts.tryAt(3), std::nullopt);
    // at() throws the same message the endDate accessor throws, while tryAt above gives nullopt
    // for it.
    test::expectError([&] { texts.at(3); }, "EXMLDocError", "Element \"endDate\" does not contain a single text node");
    test::expectError([&] { h.endDate(); }, "EXMLDocError", "Element \"endDate\" does not contain a single text node");
    // dateCreated appears only as an instruction's text, so it counts as absent and reads "".
    // softwareDesc is empty and softwareVersion is absent, and both read "" too.
    EXPECT_EQ(texts.at(4), "");  // a processing instruction is not an element
    EXPECT_EQ(texts.at(5), "");
    EXPECT_EQ(texts.at(6), "");
}

}  // namespace
}  // namespace kavro
