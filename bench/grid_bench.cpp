// Times what the transactions grid does with a million rows: taking new rows, sorting by a text
// and by a number column, filtering on one value (with the footer's sums), listing a column's
// values for the filter drop-down, a custom condition, grouping, and bringing a copy to new
// choices as the grid does off its window's thread; and the bytes its index vectors and groups
// take per row (their capacities).
//
//   grid_bench FILE

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/rows/grid_rows.h"
#include "core/loader/answer_yes.h"
#include "core/loader/audit_loader.h"

namespace {

// Runs f once and returns the wall time in seconds from the steady clock; whatever f returns is
// dropped, so a call such as distinctValues is timed only for its work.
template <class F>
double timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grid_bench FILE\n");
        return 2;
    }
    kavro::AnswerYes user;
    // The file is loaded without a window into the loader's tables, and only the transactions
    // table is benchmarked below.
    kavro::AuditLoader data(user, kavro::NumberFormat{","});
    data.loadfile(argv[1]);
    const kavro::Table& t = data.vtTransact;
    std::printf("%d transaction rows\n", t.RecordCount());

    kavro::GridRows grid;
    std::printf("reload after a load:            %.3f s\n", timed([&] { grid.reset(t.snapshot()); }));
    // Each sortBy is timed on its own, one after another on the same grid, mixing text and number
    // columns.
    std::printf("sort by AccID (text):           %.3f s\n", timed([&] { grid.sortBy(data.vtTransactAccID.index(), true); }));
    std::printf("sort by AmtD (number):          %.3f s\n", timed([&] { grid.sortBy(data.vtTransactAmtD.index(), true); }));
    std::printf("sort by jourdesc (text):        %.3f s\n", timed([&] { grid.sortBy(data.vtTransactjourdesc.index(), true); }));
    std::printf("sort by EffDate (text):         %.3f s\n", timed([&] { grid.sortBy(data.vtTransactEffDate.index(), false); }));
    std::printf("filter drop-down list (jourdesc): %.3f s\n", timed([&] { grid.distinctValues(data.vtTransactjourdesc.index()); }));
    using Op = kavro::FilterCondition::Op;
    // This sets a text that is no number as the condition on the number column AmtD, which times
    // how the condition handles such a value.
    std::printf("custom filter AmtD = 'abc':     %.3f s\n",
                timed([&] { grid.setFilter(data.vtTransactAmtD.index(), kavro::ColumnFilter::custom({{Op::Equals, "abc"}})); }));
    std::printf("custom filter AmtD > 500:       %.3f s\n",
                timed([&] { grid.setFilter(data.vtTransactAmtD.index(), kavro::ColumnFilter::custom({{Op::Greater, "500"}})); }));
    // visibleCount reports the rows let through by the filter that is set at this point.
    std::printf("  (%d rows let through)\n", grid.visibleCount());
    grid.clearFilters();
    std::vector<std::string> values;
    std::printf("filter drop-down list (AccID):  %.3f s\n", timed([&] { values = grid.distinctValues(data.vtTransactAccID.index()); }));
    std::printf("filter drop-down list (Amnt):   %.3f s\n", timed([&] { grid.distinctValues(data.vtTransactAmnt.index()); }));
    // values.at throws on an empty list, so a file with no AccID values ends the run with an
    // exception instead of filtering.
    std::printf("filter AccID = %s, with sums:  %.3f s\n", values.at(values.size() / 2).c_str(), timed([&] {
                    grid.setFilter(data.vtTransactAccID.index(), kavro::ColumnFilter::oneOf({values[values.size() / 2]}));
                    grid.sum(data.vtTransactAmtD.index());
                    grid.sum(data.vtTransactAmtc.index());
                }));
    std::printf("  (%d rows let through)\n", grid.visibleCount());
    std::printf("reload with sort and filter:    %.3f s\n", timed([&] { grid.reset(t.snapshot()); }));
    grid.clearFilters();
    // The group sums are set before grouping, so the groups timed next are built with sums over
    // Amtc and AmtD.
    grid.setGroupSums({data.vtTransactAmtc.index(), data.vtTransactAmtD.index()});
    std::printf("group by PeriodNumber:          %.3f s\n", timed([&] { grid.setGrouping({data.vtTransactPeriodNumber.index()}); }));
    std::printf("  (%zu groups)\n", grid.groups().size());
    std::printf("group by AccID, PeriodNumber:   %.3f s\n",
                timed([&] { grid.setGrouping({data.vtTransactAccID.index(), data.vtTransactPeriodNumber.index()}); }));
    std::printf("  (%zu groups)\n", grid.groups().size());
    kavro::GridRows copy;
    // The assignment is inside the timing, so the figure covers copying the grid as well as
    // choosing its old choices plus a descending-or-not sort on AccID.
    std::printf("copy brought to a new sort:     %.3f s\n", timed([&] {
                    copy = grid;
                    kavro::GridChoices choices = copy.choices();
                    choices.sorts.emplace_back(data.vtTransactAccID.index(), false);
                    copy.choose(choices);
                }));
    // std::max(1, ...) keeps an empty file from dividing by zero; for example, 48,000,000 bytes
    // over 1,000,000 rows prints 48.0.
    std::printf("index vectors and groups: %.1f bytes per row\n",
                static_cast<double>(grid.memoryBytes()) / std::max(1, grid.snapshot().rowCount()));
    // Clearing the grouping drops the groups, so the second figure is the index vectors alone.
    grid.setGrouping({});
    std::printf("index vectors without grouping: %.1f bytes per row\n",
                static_cast<double>(grid.memoryBytes()) / std::max(1, grid.snapshot().rowCount()));
    return 0;
}
