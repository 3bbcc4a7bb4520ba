#pragma once
// A small audit file whose trial balance, relation balance and ledger cards are worked out by hand
// in the tests: an opening balance and a journal booked in period 0, a listed account used twice
// in the list and one never used, accounts used but not listed (one of them the empty id), a
// relation without an entry, amounts that cancel to exactly 0.00, an amount whose double is not
// exact (1.005), a journal without transactions, a transaction without lines, lines without a
// period and a transaction number longer than any table field.

#include <string>

#include "support/load_helpers.h"

namespace kavro::test {

inline std::string trLine(const std::string& accID, const std::string& amnt, const std::string& tp, const std::string& effDate,
                          const std::string& custSupID = "")
{
    return "<trLine><nr>1</nr><accID>" + accID + "</accID><effDate>" + effDate + "</effDate><desc>regel " + accID +
           "</desc><amnt>" + amnt + "</amnt><amntTp>" + tp + "</amntTp>" +
           (custSupID.empty() ? "" : "<custSupID>" + custSupID + "</custSupID>") + "</trLine>";
}

inline std::string handWorkedFile()
{
    const std::string ledger = [] {
        std::string s = "<generalLedger>";
        for (const char* a : {"1000|Kas|B", "1300|Debiteuren|B", "1000|Kas (tweede)|X", "8000|Omzet|P", "9999|Ongebruikt|P"}) {
            const std::string t = a;
            const auto p1 = t.find('|'), p2 = t.rfind('|');
            s += "<ledgerAccount><accID>" + t.substr(0, p1) + "</accID><accDesc>" + t.substr(p1 + 1, p2 - p1 - 1) +
                 "</accDesc><accTp>" + t.substr(p2 + 1) + "</accTp></ledgerAccount>";
        }
        return s + "</generalLedger>";
    }();
    const std::string relations =
        "<customersSuppliers><customerSupplier><custSupID>D1</custSupID><custSupName>Klant Een</custSupName>"
        "<custSupTp>C</custSupTp></customerSupplier></customersSuppliers>";
    const std::string opening =
        "<openingBalance><obLine><nr>1</nr><accID>1000</accID><amnt>100.00</amnt><amntTp>D</amntTp></obLine>"
        "<obLine><nr>2</nr><accID>1300</accID><amnt>100.00</amnt><amntTp>C</amntTp></obLine></openingBalance>";
    const auto transaction = [](const std::string& nr, const std::string& period, const std::string& trDt, const std::string& lines) {
        return "<transaction><nr>" + nr + "</nr><desc>boeking " + nr + "</desc>" +
               (period.empty() ? "" : "<periodNumber>" + period + "</periodNumber>") + "<trDt>" + trDt + "</trDt>" + lines +
               "</transaction>";
    };
    const std::string journals =
        "<transactions>"
        "<journal><jrnID>MEM</jrnID><desc>Memoriaal</desc>" +
        transaction("M1", "0", "2025-01-01",
                    trLine("1000", "0.10", "D", "2025-01-01", "D1") + trLine("1300", "0.10", "C", "2025-12-31", "D1")) +
        "</journal>"
        "<journal><jrnID>LEEG</jrnID><desc>Leeg</desc></journal>"
        "<journal><jrnID>VK</jrnID><desc>Verkoop</desc>" +
        transaction("V0", "1", "2025-01-02", "") +
        transaction("V1", "1", "2025-01-15",
                    trLine("8000", "0.10", "C", "2025-01-15", "D2") + trLine("8000", "0.20", "C", "2025-01-15") +
                        trLine("1300", "0.30", "D", "2025-01-15", "D2")) +
        transaction("V2", "2", "2025-02-01", trLine("8000", "0.30", "D", "2025-01-10") + trLine("1300", "0.30", "C", "2025-02-01", "D2")) +
        transaction("V3-een-heel-lang-boekstuknummer-2025", "2", "2025-02-02",
                    trLine("", "5.00", "D", "") + trLine("4000", "5.00", "C", "2025-02-02")) +
        transaction("V4", "", "2025-03-01", trLine("1000", "1.005", "D", "2025-03-01") + trLine("1300", "1.005", "C", "2025-03-01")) +
        "</journal></transactions>";
    return xafFile("<fiscalYear>2025</fiscalYear><startDate>2025-01-01</startDate><endDate>2025-12-31</endDate>",
                   "<companyName>Handwerk</companyName>" + relations + ledger + opening + journals);
}

}  // namespace kavro::test
