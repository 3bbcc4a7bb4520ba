// The period check: debit and credit of vtTransact totalled per period, one line per period in
// Mdata and a second line for every period whose totals differ. Amounts are summed exactly as
// whole ten-thousandths and cut to whole cents, so a period's totals never drift.

#include <unordered_map>

#include "core/common/exact_sum.h"
#include "core/loader/audit_loader.h"

namespace kavro {
namespace {

struct PeriodTotals {
    std::string key;  // the period number as text; empty for rows without one
    std::int64_t debit = 0;  // ten-thousandths
    std::int64_t credit = 0;
};

}  // namespace

void AuditLoader::checkPeriods()
{
    // Periods in the order the table meets them first (rows are in reverse load order).
    std::vector<PeriodTotals> periods;
    std::unordered_map<std::int64_t, std::size_t> indexOf;  // period number, or kNoPeriod
    constexpr std::int64_t kNoPeriod = INT64_MIN;
    std::vector<std::uint32_t> periodOfRow;
    periodOfRow.reserve(static_cast<std::size_t>(vtTransact.RecordCount()));
    const int periodField = vtTransactPeriodNumber.index();
    for (vtTransact.First(); !vtTransact.Eof(); vtTransact.Next()) {
        const std::int64_t key = vtTransactPeriodNumber.isNull() ? kNoPeriod : vtTransact.currentInteger(periodField);
        auto [entry, isNew] = indexOf.try_emplace(key, periods.size());
        if (isNew) periods.push_back({key == kNoPeriod ? std::string() : std::to_string(key)});
        periodOfRow.push_back(static_cast<std::uint32_t>(entry->second));
    }

    MaxNr = vtTransact.RecordCount();
    StypeLoad = "Controle periode ";
    std::int32_t n = 0;
    for (vtTransact.First(); !vtTransact.Eof(); vtTransact.Next()) {
        CurrentNR = ++n;
        report();
        PeriodTotals& totals = periods[periodOfRow[static_cast<std::size_t>(n - 1)]];
        totals.debit = addExact(totals.debit, vtTransactAmtD.asCurrency());
        totals.credit = addExact(totals.credit, vtTransactAmtc.asCurrency());
    }

    const NumberFormat& format = vtTransact.numberFormat();
    for (const PeriodTotals& p : periods) {
        const std::int64_t debit = p.debit / 100;  // cut toward zero to whole cents
        const std::int64_t credit = p.credit / 100;
        Mdata.push_back("Totaal periode " + p.key + " -> " + formatCents(debit, format) + " / " + formatCents(credit, format));
        if (debit != credit)
            Mdata.push_back("Verschil gevonden in periode " + p.key + " van " + formatCents(debit - credit, format));
    }
}

}  // namespace kavro
