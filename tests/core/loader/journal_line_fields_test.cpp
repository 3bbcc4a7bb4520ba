// The table of where a journal line's values come from, against the transactions table's schema:
// a column added to one and not the other is caught here, not by a file that loads wrongly.

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "core/loader/journal_line_fields.h"
#include "core/table/audit_tables.h"

namespace kavro {
namespace {

TEST(JournalLineFields, EveryColumnOfTheTransactionsTableIsWrittenOnceFromTheTableOrConverted)
{
    const AuditTables tables;
    std::map<std::string, int> written;
    for (const LineValue& v : kLineValues) ++written[std::string(v.field)];
    // The amounts are converted from Amnt and AmntTp after the rest is written.
    written["AmtD"]++;
    written["Amtc"]++;
    std::map<std::string, int> expected;
    for (const FieldDef& f : tables.vtTransact.fields()) expected[f.name] = 1;
    EXPECT_EQ(written, expected);
}

TEST(JournalLineFields, EachChildIsReadOnceAndHowItsFieldCanHoldIt)
{
    const AuditTables tables;
    std::set<std::pair<LineValueSource, std::string_view>> children;
    for (const LineValue& v : kLineValues) {
        SCOPED_TRACE(std::string(v.field));
        EXPECT_TRUE(children.insert({v.source, v.tag}).second) << "read twice: " << v.tag;
        const auto& fields = tables.vtTransact.fields();
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) { return f.name == v.field; });
        ASSERT_NE(field, fields.end());
        // A whole number goes into the integer field; a quantity is kept as its decimal text.
        EXPECT_EQ(field->kind == FieldKind::Integer, v.reading == LineValueReading::Period);
        if (v.reading == LineValueReading::Quantity) {
            EXPECT_EQ(field->meaning, FieldMeaning::Number);
        }
    }
}

}  // namespace
}  // namespace kavro
