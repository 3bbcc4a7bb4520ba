// A text parsed in parts gives the tree one parse gives, or is refused; never another tree.

#include <gtest/gtest.h>

#include <string>

#include "core/document/document.h"
#include "core/document/split_parse.h"
#include "core/document/tree_splice.h"
#include "support/tree_description.h"

namespace kavro {
namespace {

using test::describeTree;


std::string describeWhole(std::string text)
{
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(text.data(), text.size(), kParseOptions, pugi::encoding_utf8)) return "parse error";
    return describeTree(doc);
}

// The tree from parts of `partBytes`, described; "refused" when the split gave up.
std::string describeSplit(std::string text, std::size_t partBytes)
{
    const std::string original = text;
    bool textChanged = true;
    const auto split = parseInParts(text.data(), text.size(), kParseOptions, partBytes, textChanged);
    // A refused text said to be unchanged is parsed as it stands: it must be exactly the original.
    if (!textChanged) {
        EXPECT_EQ(text, original);
    }
    if (!split) return "refused";
    return describeTree(split->outline);
}

std::string journals(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<auditfile xmlns=\"urn:x\"><header><fiscalYear>2024</fiscalYear></header>"
           "<company><transactions><linesCount>3</linesCount>" +
           body + "</transactions></company></auditfile>\n";
}

const std::string kTransaction = "\n  <transaction><nr>1</nr><trLine><nr>1</nr><amnt>1.5</amnt></trLine></transaction>";

TEST(SplitParse, TheLinksOfPugixmlNodesAreWhereTheSpliceExpectsThem)
{
    // Without this the big files would quietly be parsed as one, at half the speed: a pugixml
    // other than the one the splice was proven on (or a changed layout) fails here, to be proven.
    EXPECT_TRUE(spliceSupported()) << "pugixml " << PUGIXML_VERSION;
}

TEST(SplitParse, GivesTheTreeOfOneParseOrRefuses)
{
    struct Case {
        const char* name;
        std::string text;
        bool mustSplit;  // else refusing is as good (a part that cannot be proven stays whole)
    };
    const std::string three = kTransaction + kTransaction + kTransaction;
    const Case cases[] = {
        {"one journal", journals("<journal><jrnID>A</jrnID>" + three + "\n</journal>"), true},
        {"journals, one empty", journals("<journal><jrnID>A</jrnID>" + three + "</journal><journal/><journal><jrnID>B</jrnID>" +
                                         kTransaction + "</journal>"),
         true},
        {"transactions first and last", journals("<journal>" + three + "</journal>"), true},
        {"comments and instructions between",
         journals("<journal>" + kTransaction + "<!-- c --><?pi x?>" + kTransaction + "<!-- d --></journal>"), true},
        {"attributes and a prefixed child",
         journals("<journal xmlns:p='urn:p'><transaction a='1'><p:x>y</p:x></transaction>" + kTransaction + "</journal>"), true},
        {"CDATA and entities", journals("<journal>" + kTransaction + "<transaction><desc><![CDATA[a<b]]>&amp;</desc></transaction></journal>"),
         true},
        {"tags in CDATA (cut in the wrong place)",
         journals("<journal>" + kTransaction + "<transaction><desc><![CDATA[</journal><transaction>]]></desc></transaction></journal>"), false},
        {"a self-closed transaction", journals("<journal><transaction/>" + kTransaction + "</journal>"), true},
        {"text among the transactions", journals("<journal>" + kTransaction + " text " + kTransaction + "</journal>"), false},
        {"text right after the journal tag (left in the outline)", journals("<journal>text" + kTransaction + "</journal>"), true},
        {"a declaration among them (one parse skips it)", journals("<journal>" + kTransaction + "<?xml version='1.0'?>" + kTransaction + "</journal>"),
         false},
        {"a DOCTYPE among them (one parse fails)", journals("<journal>" + kTransaction + "<!DOCTYPE x>" + kTransaction + "</journal>"), false},
        {"a tag in a comment around the cut", journals("<journal><!-- " + kTransaction + " --></journal>"), false},
        {"a journal end tag inside a comment", journals("<journal>" + kTransaction + "<!-- </journal> -->" + kTransaction + "</journal>"),
         false},
        {"an unclosed transaction (one parse fails)", journals("<journal>" + kTransaction + "<transaction><nr>2</nr></journal>"), false},
        {"a stray end tag (one parse fails)", journals("<journal>" + kTransaction + "</x>" + kTransaction + "</journal>"), false},
        {"no journal end tag (one parse fails)", journals("<journal>" + kTransaction), false},
        {"transactions in an attribute value", journals("<journal a='<transaction>'>" + kTransaction + "</journal>"), false},
        {"a NUL byte in a part (one parse ends there)", journals("<journal>" + kTransaction + std::string(1, '\0') + "</journal>"), false},
        {"a NUL byte between the parts", journals("<journal>" + kTransaction + "</journal>" + std::string(1, '\0')), false},
        {"text after the last transaction", journals("<journal>" + kTransaction + kTransaction + "\n , </journal>"), true},
        {"a '>' after the last transaction", journals("<journal>" + kTransaction + kTransaction + " \n></journal>"), true},
        {"a '>' right after the last transaction", journals("<journal>" + kTransaction + kTransaction + "></journal>"), true},
        {"an end tag with blanks", journals("<journal>" + kTransaction + "<transaction></transaction \n></journal>"), true},
        {"nothing to cut", journals("<journal><jrnID>A</jrnID></journal>"), false},
    };
    for (const Case& c : cases)
        for (std::size_t partBytes : {std::size_t{1}, std::size_t{60}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.name) + ", parts of " + std::to_string(partBytes));
            const std::string split = describeSplit(c.text, partBytes);
            if (split == "refused")
                // At 4096 bytes there is often nothing worth a part.
                EXPECT_TRUE(!c.mustSplit || partBytes == 4096);
            else
                EXPECT_EQ(split, describeWhole(c.text));  // a text one parse refuses is never split
        }
}

TEST(SplitParse, ADocumentReadInPartsReadsAsTheWhole)
{
    std::string body;
    for (int j = 0; j < 3; ++j) {
        body += "<journal><jrnID>J" + std::to_string(j) + "</jrnID>";
        for (int t = 0; t < 200; ++t) body += kTransaction;
        body += "</journal>";
    }
    const std::string text = journals(body);
    const auto whole = Document::openBytes(text, 0);
    const auto inParts = Document::openBytes(text, 512);
    EXPECT_EQ(describeTree(inParts->documentElement()), describeTree(whole->documentElement()));
    EXPECT_NE(describeSplit(text, 512), "refused");
}

TEST(SplitParse, AFileThatCannotBeSplitFailsAsOneParseFails)
{
    // The parts are parsed in place; the error must still quote the file's own text.
    const std::string text = journals("<journal>" + kTransaction + "<transaction><nr>2</nr></journal>");
    std::string wholeError, partsError;
    try {
        Document::openBytes(text, 0);
    } catch (const std::exception& e) {
        wholeError = e.what();
    }
    try {
        Document::openBytes(text, 1);
    } catch (const std::exception& e) {
        partsError = e.what();
    }
    EXPECT_FALSE(wholeError.empty());
    EXPECT_EQ(partsError, wholeError);
}

}  // namespace
}  // namespace kavro
