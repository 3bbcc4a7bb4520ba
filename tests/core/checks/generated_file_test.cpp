// The generator's files through the checks: clean with no findings injected, and exactly the
// injected findings otherwise, also when every journal line carries every optional child.

#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "core/checks/check_document.h"
#include "core/checks/exact_amount.h"

namespace kavro {
namespace {

// Runs the generator with the given arguments and returns everything it writes to standard output.
// It returns an empty string when popen fails; a nonzero exit status is recorded as a test
// failure, but the bytes read so far are still returned.
std::string generate(const std::string& arguments)
{
    const std::string command = std::string(KAVRO_GENERATOR) + " " + arguments;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string bytes;
    char buffer[65536];
    // Reads in 64 KiB chunks until fread returns 0, at end of output or on a read error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return bytes;
}

TEST(GeneratedFile, DefaultAndNoFindingsInjectedAreClean)
{
    // The default run, a run with injection explicitly set to 0, and one with every optional line
    // child must all come out with no findings.
    for (const char* arguments : {"--seed 5 --transactions 2000", "--seed 5 --transactions 300 --inject-findings 0",
                                  "--seed 6 --transactions 2000 --all-line-children"}) {
        SCOPED_TRACE(arguments);
        const auto results = test::checkDocument(OpenAuditfileDocumentFromBytes(generate(arguments)));
        // One result per check, so each CheckId can be matched to its position.
        ASSERT_EQ(results.size(), static_cast<std::size_t>(kCheckCount));
        for (const CheckResult& r : results) EXPECT_EQ(r.status, CheckStatus::Ok) << checkIdText(r.id);
    }
}

TEST(GeneratedFile, InjectedFindingsAreCountedExactly)
{
    for (const char* extra : {"", " --all-line-children"}) {
        SCOPED_TRACE(extra);
        // Each check is expected to report exactly the four findings asked for by
        // --inject-findings 4.
        constexpr std::uint64_t kEach = 4;
        const auto results = test::checkDocument(
            OpenAuditfileDocumentFromBytes(generate(std::string("--seed 9 --transactions 400 --inject-findings 4") + extra)));
        ASSERT_EQ(results.size(), static_cast<std::size_t>(kCheckCount));
        for (const CheckResult& r : results) {
            SCOPED_TRACE(checkIdText(r.id));
            // OpeningBalanceBalanced is the one check that stays Ok when findings are injected.
            EXPECT_EQ(r.status, r.id == CheckId::OpeningBalanceBalanced ? CheckStatus::Ok : CheckStatus::Finding);
            // count and distinct are optional, and are compared only where the check fills them.
            if (r.count) {
                EXPECT_EQ(*r.count, kEach);
            }
            if (r.distinct) {
                EXPECT_EQ(*r.distinct, kEach);
            }
            if (r.declared && r.computed) {
                // Declared counts one line per finding too many, totals one cent.
                const auto declared = parseExactAmount(*r.declared);
                ASSERT_TRUE(declared);
                // In amount checks, declared and computed use the same units, and four cents of
                // 100 units each give 400. In count checks, computed is scaled by 10000 first, so
                // four extra lines give 40000.
                EXPECT_EQ(*declared - (r.amounts ? *r.computed : *r.computed * 10000), r.amounts ? kEach * 100 : kEach * 10000);
            }
        }
        // Each example is a row of fields, and field 2 holds the offending date text.
        const auto& dates = test::resultFor(results, CheckId::DatesOutsideFiscalYear).examples;
        ASSERT_EQ(dates.size(), kEach);
        EXPECT_EQ(dates[0][2].text, "2024-12-31");
        // The second example is a date that does not exist in the calendar.
        EXPECT_EQ(dates[1][2].text, "2025-02-30");
    }
}

// Every journal line has every optional child once, in order, and its vat one of the file's codes.
TEST(GeneratedFile, AllLineChildrenOnEveryLine)
{
    const std::string bytes = generate("--seed 6 --transactions 300 --inject-findings 2 --all-line-children");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(bytes.data(), bytes.size()));
    const pugi::xml_node company = document.child("auditfile").child("company");
    std::set<std::string> vatCodes;
    // Collects the file's vatID values so that each line's vat can be checked against them.
    for (const pugi::xml_node code : company.child("vatCodes").children("vatCode")) vatCodes.insert(code.child_value("vatID"));
    ASSERT_EQ(vatCodes.size(), 4u);

    // Child names in document order, each separated by one space, with a compound child followed
    // by its own children in parentheses.
    const std::string expected =
        "nr accID docRef effDate desc amnt amntTp recRef matchKeyID custSupID invRef orderRef receivingDocRef "
        "shipDocRef costID prodID projID artGrpID qntityID qntity vat(vatID vatPerc vatAmnt vatAmntTp) "
        "currency(curCode curAmnt)";
    int lines = 0;
    for (const pugi::xml_node journal : company.child("transactions").children("journal")) {
        for (const pugi::xml_node transaction : journal.children("transaction")) {
            for (const pugi::xml_node line : transaction.children("trLine")) {
                std::string children;
                for (const pugi::xml_node child : line.children()) {
                    if (!children.empty()) children += ' ';
                    children += child.name();
                    // A child whose first child has no child of its own holds only text or is
                    // empty, so no part list is added.
                    if (!child.first_child().first_child()) continue;  // a text element
                    children += '(';
                    // Every part name is followed by a space, and the last of those spaces is then
                    // turned into the closing parenthesis.
                    for (const pugi::xml_node part : child.children()) children += std::string(part.name()) + ' ';
                    children.back() = ')';
                }
                ++lines;
                ASSERT_EQ(children, expected) << "line " << lines;
                EXPECT_FALSE(std::string(line.child_value("custSupID")).empty());
                EXPECT_TRUE(vatCodes.contains(line.child("vat").child_value("vatID"))) << "line " << lines;
            }
        }
    }
    // With 300 transactions, more than 600 lines means more than two lines per transaction on
    // average.
    EXPECT_GT(lines, 600);
}

}  // namespace
}  // namespace kavro
