// The generator's files through the checks: clean with no findings injected, and exactly the
// injected findings otherwise.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/checks/check_document.h"
#include "core/checks/exact_amount.h"

namespace kavro {
namespace {

std::string generate(const std::string& arguments)
{
    const std::string command = std::string(KAVRO_GENERATOR) + " " + arguments;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return bytes;
}

TEST(GeneratedFile, DefaultAndNoFindingsInjectedAreClean)
{
    for (const char* arguments : {"--seed 5 --transactions 2000", "--seed 5 --transactions 300 --inject-findings 0"}) {
        SCOPED_TRACE(arguments);
        const auto results = test::checkDocument(OpenAuditfileDocumentFromBytes(generate(arguments)));
        ASSERT_EQ(results.size(), static_cast<std::size_t>(kCheckCount));
        for (const CheckResult& r : results) EXPECT_EQ(r.status, CheckStatus::Ok) << checkIdText(r.id);
    }
}

TEST(GeneratedFile, InjectedFindingsAreCountedExactly)
{
    constexpr std::uint64_t kEach = 4;
    const auto results = test::checkDocument(OpenAuditfileDocumentFromBytes(generate("--seed 9 --transactions 400 --inject-findings 4")));
    ASSERT_EQ(results.size(), static_cast<std::size_t>(kCheckCount));
    for (const CheckResult& r : results) {
        SCOPED_TRACE(checkIdText(r.id));
        EXPECT_EQ(r.status, r.id == CheckId::OpeningBalanceBalanced ? CheckStatus::Ok : CheckStatus::Finding);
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
            EXPECT_EQ(*declared - (r.amounts ? *r.computed : *r.computed * 10000), r.amounts ? kEach * 100 : kEach * 10000);
        }
    }
    const auto& dates = test::resultFor(results, CheckId::DatesOutsideFiscalYear).examples;
    ASSERT_EQ(dates.size(), kEach);
    EXPECT_EQ(dates[0][2].text, "2024-12-31");
    EXPECT_EQ(dates[1][2].text, "2025-02-30");
}

}  // namespace
}  // namespace kavro
