// The rows a grid shows: sort order per kind and its stability, the filter kinds and their
// combinations, distinct values, sums over the rows let through, and all of it kept when new rows
// arrive.

#include <gtest/gtest.h>

#include "core/rows/grid_rows.h"
#include "core/table/audit_tables.h"

namespace kavro {
namespace {

struct Line {
    const char* nr;
    const char* amnt;
    std::optional<int> period;
    std::optional<double> debit;
};

// A transactions table whose rows read in the given order (table order).
void fill(AuditTables& t, const std::vector<Line>& lines)
{
    t.vtTransact.Clear();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {  // stored back to front
        t.vtTransact.Insert();
        t.vtTransactNr.setAsString(it->nr);
        t.vtTransactAmnt.setAsString(it->amnt);
        if (it->period) t.vtTransactPeriodNumber.setAsString(std::to_string(*it->period));
        if (it->debit) t.vtTransactAmtD.setAsFloat(*it->debit);
        t.vtTransact.Post();
    }
}

std::string nrs(const GridRows& g, const AuditTables& t)
{
    std::string s;
    for (int i = 0; i < g.visibleCount(); ++i) s += std::string(g.snapshot().text(g.tableRow(i), t.vtTransactNr.index())) + " ";
    return s;
}

class GridRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        fill(t, {{"a", "10.00", 3, 10.0}, {"b", "9.00", 1, 9.0}, {"c", "", std::nullopt, std::nullopt}, {"d", "9.00", 12, 100.25},
                 {"e", "100.5", 1, 0.1}});
        g.reset(t.vtTransact.snapshot());
    }
    AuditTables t{NumberFormat{","}};
    GridRows g;
    int nr() const { return t.vtTransactNr.index(); }
    int amnt() const { return t.vtTransactAmnt.index(); }
    int period() const { return t.vtTransactPeriodNumber.index(); }
    int debit() const { return t.vtTransactAmtD.index(); }
};

TEST_F(GridRowsTest, SortsTextAsTextAndNumbersAsNumbersWithEmptyCellsFirst)
{
    EXPECT_EQ(nrs(g, t), "a b c d e ");  // table order before any sort
    g.sortBy(amnt(), true);
    EXPECT_EQ(nrs(g, t), "c a e b d ");  // "" < "10.00" < "100.5" < "9.00" < "9.00" (b before d: stable)
    g.sortBy(period(), true);
    EXPECT_EQ(nrs(g, t), "c e b a d ");  // no value, 1 (e, b: their order from the last sort), 3, 12
    g.sortBy(period(), false);
    EXPECT_EQ(nrs(g, t), "d a e b c ");
    g.sortBy(debit(), true);
    EXPECT_EQ(nrs(g, t), "c e b a d ");
}

TEST_F(GridRowsTest, FiltersByValuesBlanksAndConditions)
{
    g.setFilter(amnt(), ColumnFilter::oneOf({"9.00"}));
    EXPECT_EQ(nrs(g, t), "b d ");
    g.setFilter(amnt(), ColumnFilter::blanks());
    EXPECT_EQ(nrs(g, t), "c ");
    g.setFilter(amnt(), ColumnFilter::nonBlanks());
    EXPECT_EQ(nrs(g, t), "a b d e ");
    g.clearFilters();
    g.setFilter(period(), ColumnFilter::oneOf({"1", "12"}));  // numbers as they read
    EXPECT_EQ(nrs(g, t), "b d e ");
    g.setFilter(debit(), ColumnFilter::oneOf({"100,25"}));
    EXPECT_EQ(nrs(g, t), "d ");
    g.clearFilters();
    using Op = FilterCondition::Op;
    struct Case {
        int column;
        std::vector<FilterCondition> conditions;
        bool orJoin;
        const char* expected;
    } cases[] = {
        {period(), {{Op::GreaterOrEqual, "3"}}, false, "a d "},
        {period(), {{Op::Less, "3"}, {Op::Greater, "10"}}, true, "b d e "},
        {period(), {{Op::Greater, "1"}, {Op::Less, "12"}}, false, "a "},
        {period(), {{Op::Blank, ""}}, false, "c "},
        {period(), {{Op::NotEquals, "1"}}, false, "a c d "},
        {debit(), {{Op::Greater, "9,5"}}, false, "a d "},
        {amnt(), {{Op::Like, "9*"}}, false, "b d "},
        {amnt(), {{Op::Like, "1?0*"}}, false, "e "},
        {amnt(), {{Op::NotLike, "*.00"}}, false, "c e "},
        {nr(), {{Op::Equals, "e"}, {Op::Equals, "a"}}, true, "a e "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        g.clearFilters();
        g.setFilter(c.column, ColumnFilter::custom(c.conditions, c.orJoin));
        EXPECT_EQ(nrs(g, t), c.expected);
    }
    // Filters on two columns: both must hold.
    g.clearFilters();
    g.setFilter(amnt(), ColumnFilter::oneOf({"9.00", "10.00"}));
    g.setFilter(period(), ColumnFilter::custom({{Op::Less, "5"}}));
    EXPECT_EQ(nrs(g, t), "a b ");
}

TEST_F(GridRowsTest, FiltersWithAnExpressionOverSeveralColumnsAndNestedGroups)
{
    using Op = FilterCondition::Op;
    // period < 3 OR (Amnt like "9*" AND AmtD > 50)
    const FilterNode inner =
        FilterNode::allOf({FilterNode::where(amnt(), {Op::Like, "9*"}), FilterNode::where(debit(), {Op::Greater, "50"})});
    g.setFilterExpression(FilterNode::anyOf({FilterNode::where(period(), {Op::Less, "3"}), inner}));
    EXPECT_EQ(nrs(g, t), "b d e ");
    // Together with a column filter: both hold.
    g.setFilter(nr(), ColumnFilter::oneOf({"d", "e"}));
    EXPECT_EQ(nrs(g, t), "d e ");
    // A column filter turned into an expression lets the same rows through.
    g.clearFilters();
    const ColumnFilter values = ColumnFilter::oneOf({"9.00", "10.00"});
    g.setFilterExpression(FilterNode::fromColumnFilter(amnt(), values));
    EXPECT_EQ(nrs(g, t), "a b d ");
    g.setFilterExpression(FilterNode::allOf());  // an empty group: every row
    EXPECT_EQ(g.visibleCount(), 5);
}

TEST_F(GridRowsTest, SumsTheRowsLetThroughExactly)
{
    EXPECT_EQ(g.sum(debit()), 10000 * (10 + 9 + 100) + 2500 + 1000);  // 119.35 as ten-thousandths
    g.setFilter(amnt(), ColumnFilter::oneOf({"9.00"}));
    EXPECT_EQ(g.sum(debit()), 1092500);
    g.setGroupSums({debit()});  // kept ready, also across a sort and a grouping
    g.sortBy(nr(), false);
    EXPECT_EQ(g.sum(debit()), 1092500);
    g.setGrouping({period()});
    EXPECT_EQ(g.sum(debit()), 1092500);
    g.setGrouping({});
    EXPECT_EQ(g.sum(debit()), 1092500);
    g.setFilter(amnt(), ColumnFilter::blanks());
    EXPECT_EQ(g.sum(debit()), 0);  // a row without value adds nothing
    g.setFilter(amnt(), ColumnFilter::oneOf({"nothing"}));
    EXPECT_EQ(g.sum(debit()), std::nullopt);  // no rows: no sum
}

TEST_F(GridRowsTest, ListsDistinctValuesInSortOrder)
{
    EXPECT_EQ(g.distinctValues(amnt()), (std::vector<std::string>{"", "10.00", "100.5", "9.00"}));
    EXPECT_EQ(g.distinctValues(period()), (std::vector<std::string>{"1", "3", "12"}));
    EXPECT_EQ(g.distinctValues(debit()), (std::vector<std::string>{"0,1", "9", "10", "100,25"}));
}

TEST_F(GridRowsTest, KeepsSortAndFiltersForNewRows)
{
    g.sortBy(nr(), false);
    g.setFilter(period(), ColumnFilter::nonBlanks());
    fill(t, {{"x", "1", 2, 1.0}, {"y", "1", std::nullopt, 1.0}, {"z", "1", 5, 1.0}});
    g.reset(t.vtTransact.snapshot());
    EXPECT_EQ(nrs(g, t), "z x ");
}

TEST_F(GridRowsTest, GroupsByColumnsWithTheirSumsAndShowsExpandedGroupsOnly)
{
    g.setGroupSums({debit()});
    g.sortBy(nr(), false);
    g.setGrouping({period()});
    const auto& groups = g.groups();
    ASSERT_EQ(groups.size(), 4u);  // no period, 1, 3, 12
    EXPECT_EQ(groups[0].value, "");
    EXPECT_EQ(groups[1].value, "1");
    EXPECT_EQ(groups[1].last - groups[1].first, 2u);
    EXPECT_EQ(groups[1].sums[0].value, 90000 + 1000);  // 9 + 0.1
    EXPECT_EQ(groups[0].sums[0].value, 0);              // rows without a value sum to 0
    EXPECT_EQ(groups[3].value, "12");
    EXPECT_EQ(g.displayCount(), 4);  // all collapsed
    g.setExpanded(1, true);
    ASSERT_EQ(g.displayCount(), 6);
    EXPECT_TRUE(g.display(1).isGroup);
    EXPECT_FALSE(g.display(2).isGroup);
    // Within the group the sort order (Nr descending) holds: e before b.
    EXPECT_EQ(g.snapshot().text(static_cast<int>(g.display(2).index), nr()), "e");
    EXPECT_EQ(g.snapshot().text(static_cast<int>(g.display(3).index), nr()), "b");

    // Two levels: amount text, then period; an expanded group stays expanded after new rows.
    g.setGrouping({amnt(), period()});
    EXPECT_EQ(g.groups().size(), 4u + 5u);  // "", "10.00", "100.5", "9.00", and below them 1 + 1 + 1 + 2 periods
    g.setExpanded(0, true);
    const std::string key = g.groups()[0].key;
    g.reset(t.vtTransact.snapshot());
    EXPECT_TRUE(g.expanded(g.groups()[0]));
    EXPECT_EQ(g.groups()[0].key, key);
    g.setGrouping({});
    EXPECT_EQ(g.displayCount(), 5);
}

TEST_F(GridRowsTest, NoGroupUnderAClosedGroupIsListedWhateverItsCousinsShow)
{
    // Three levels; only the first group and its subgroup are open: the groups under the closed
    // top groups stay out of sight, though a subgroup of the same level was open before them.
    g.setGrouping({amnt(), period(), nr()});
    g.setExpanded(0, true);  // "" (line c)
    g.setExpanded(1, true);  // its period: none
    std::vector<int> levels;
    for (int line = 0; line < g.displayCount(); ++line) levels.push_back(g.groups()[g.display(line).index].level);
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 0, 0, 0}));
}

TEST_F(GridRowsTest, AGroupSumBeyond64BitsIsMarkedAndTheGroupingStands)
{
    // Period 1 adds up past the currency range; period 2 holds an amount beyond it on its own.
    // One level and two: an outer group's sum is made of its subgroups'.
    fill(t, {{"a", "", 1, 5e14}, {"b", "", 2, 1e16}, {"c", "", 1, 5e14}, {"d", "", 3, -5e14}, {"e", "", 3, 1}});
    g.reset(t.vtTransact.snapshot());
    g.setGroupSums({debit()});
    for (const std::vector<int>& levels : {std::vector<int>{period()}, std::vector<int>{period(), nr()}}) {
        g.setGrouping(levels);
        const auto top = [&](std::size_t i) {
            std::size_t seen = 0;
            for (const RowGroup& group : g.groups())
                if (group.level == 0 && seen++ == i) return group;
            return RowGroup{};
        };
        EXPECT_EQ(top(0).value, "1");
        EXPECT_TRUE(top(0).sums[0].overflow);
        EXPECT_TRUE(top(1).sums[0].overflow);  // 1e16 cannot be read as ten-thousandths
        EXPECT_EQ(top(2).sums[0], (AmountSum{-5'000'000'000'000'000'000 + 10000, false}));
        EXPECT_THROW(g.sum(debit()), EOverflow);  // the footer shows its overflow mark
    }
    // Without the amount beyond the range the total fits, though period 1 alone does not: sums
    // are exact whatever the order the rows are added in.
    g.setFilter(period(), ColumnFilter::oneOf({"1", "3"}));
    EXPECT_TRUE(g.groups()[0].sums[0].overflow);
    EXPECT_EQ(g.sum(debit()), 5'000'000'000'000'000'000 + 10000);
    g.setGrouping({});
    EXPECT_EQ(g.sum(debit()), 5'000'000'000'000'000'000 + 10000);
}

TEST_F(GridRowsTest, ANumberConditionWithAValueThatIsNoNumberComparesWithNoCell)
{
    using Op = FilterCondition::Op;
    struct Case {
        int column;
        FilterCondition condition;
        const char* expected;
    } cases[] = {
        {debit(), {Op::Equals, "abc"}, ""},
        {debit(), {Op::Greater, "abc"}, ""},
        {debit(), {Op::LessOrEqual, "1,2,3"}, ""},
        {debit(), {Op::NotEquals, "abc"}, "a b c d e "},  // also the row without value
        {period(), {Op::Less, "x1"}, ""},
        {period(), {Op::NotEquals, "x1"}, "a b c d e "},
        {period(), {Op::Equals, "12"}, "d "},  // a number still compares as a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition.value);
        g.clearFilters();
        g.setFilter(c.column, ColumnFilter::custom({c.condition}));
        EXPECT_EQ(nrs(g, t), c.expected);
        g.clearFilters();
        g.setFilterExpression(FilterNode::allOf({FilterNode::where(c.column, c.condition)}));
        EXPECT_EQ(nrs(g, t), c.expected);
    }
}

TEST_F(GridRowsTest, ACopyBroughtToNewChoicesEqualsTheChangesMadeInTurn)
{
    // As a grid does off its window's thread: the original stays as it was.
    g.sortBy(amnt(), true);
    GridRows copy = g;
    GridChoices choices = copy.choices();
    choices.sorts.emplace_back(period(), false);
    choices.sorts.emplace_back(amnt(), false);  // ties in Amnt keep the period order
    choices.filters[debit()] = ColumnFilter::nonBlanks();
    copy.choose(choices);
    EXPECT_EQ(nrs(g, t), "c a e b d ");
    g.sortBy(period(), false);
    g.sortBy(amnt(), false);
    g.setFilter(debit(), ColumnFilter::nonBlanks());
    EXPECT_EQ(nrs(copy, t), nrs(g, t));
    EXPECT_EQ(nrs(copy, t), "d b e a ");
    // Choices that drop a sort start again from table order with the last one.
    choices.sorts = {{nr(), false}};
    copy.choose(choices);
    EXPECT_EQ(nrs(copy, t), "e d b a ");
}

TEST_F(GridRowsTest, FindsWhereATableRowShowsOrTheNearestRowLetThrough)
{
    g.sortBy(nr(), true);  // a b c d e: table rows 0..4
    EXPECT_EQ(g.displayRowOf(3), 3);
    g.setFilter(amnt(), ColumnFilter::oneOf({"10.00", "100.5"}));  // a e
    EXPECT_EQ(g.displayRowOf(4), 1);
    EXPECT_EQ(g.displayRowOf(1), 0);  // b is gone: a is next to it
    EXPECT_EQ(g.displayRowOf(3), 1);  // d is gone: e is next to it
    g.clearFilters();
    g.setGrouping({period()});  // groups: none (c), 1 (b e), 3 (a), 12 (d)
    EXPECT_EQ(g.displayRowOf(4), 1);  // in the closed group of period 1
    g.setExpanded(1, true);
    EXPECT_EQ(g.displayRowOf(4), 3);  // group 1, b, e
    EXPECT_EQ(g.displayRowOfGroup(g.groups()[3].key), 5);
    g.setFilter(nr(), ColumnFilter::oneOf({"zz"}));
    EXPECT_EQ(g.displayRowOf(4), -1);
}

TEST(MatchesLike, TakesStarAndQuestionMark)
{
    EXPECT_TRUE(matchesLike("abc", "a*"));
    EXPECT_TRUE(matchesLike("abc", "*c"));
    EXPECT_TRUE(matchesLike("abc", "a?c"));
    EXPECT_TRUE(matchesLike("abc", "*"));
    EXPECT_TRUE(matchesLike("", "*"));
    EXPECT_FALSE(matchesLike("abc", "a?"));
    EXPECT_FALSE(matchesLike("abc", "b*"));
    EXPECT_TRUE(matchesLike("aXbXc", "*X*c"));
}

}  // namespace
}  // namespace kavro
