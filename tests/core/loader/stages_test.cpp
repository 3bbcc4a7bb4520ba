// What each stage of a load writes: the overview lines, the rows of the three tables and the
// progress reports that come before each item.

#include "support/load_helpers.h"

namespace kavro {
namespace {

using test::column;
using test::Load;
using test::Report;
using test::xafFile;

// The header carries every element the overview writes a line for.
const std::string kFullHeader =
    "<fiscalYear>2025</fiscalYear><startDate>2025-01-01</startDate><endDate>2025-12-31</endDate><curCode>EUR</curCode>"
    "<dateCreated>2026-02-16</dateCreated><softwareDesc>Boekhouder</softwareDesc><softwareVersion>4.2</softwareVersion>";

// The address has all eight parts the overview and the relation table read. The tag chooses street
// or postal, and the city tells copies apart.
std::string address(const std::string& tag, const std::string& city)
{
    return "<" + tag + "><streetname>Markt</streetname><number>12a</number><numberExtension>bis</numberExtension>"
           "<property>Pand</property><city>" + city + "</city><postalCode>1234 AB</postalCode><region>Noord</region>"
           "<country>NL</country></" + tag + ">";
}

TEST(FixedDataOverview, WritesNineteenLinesForOneAddressWithEveryElement)
{
    // The file has one street address and one postal address ("Nergens"). Only the street address
    // becomes overview lines, and taxRegistrationCountry has no line of its own.
    Load load(xafFile(kFullHeader, "<companyIdent>KvK 1</companyIdent><companyName>Bakkerij</companyName>"
                                   "<taxRegistrationCountry>NL</taxRegistrationCountry><taxRegIdent>NL001B01</taxRegIdent>" +
                                       address("streetAddress", "Breda") + address("postalAddress", "Nergens") +
                                       "<openingBalance></openingBalance>"));
    // Nineteen lines in all: three company lines, eight address lines, seven header lines, then
    // the opening balance flag. An empty openingBalance element still reads "Nee".
    const std::vector<std::string> expected = {
        "Auditfile van Bakkerij", "bedrijfsid KvK 1", "Btw nummer NL001B01", "Straatnaam Markt", "Huis nr 12a",
        "Huis nr toevoeging bis", "Gebouw Pand", "Stad Breda", "Postcode 1234 AB", "Regio Noord", "Land NL", "Jaar 2025",
        "Vanaf 2025-01-01", "Tot en met 2025-12-31", "Valuta EUR", "Datum aangemaakt 2026-02-16", "Software Boekhouder",
        "Versie 4.2", "Openings balans Nee"};
    EXPECT_EQ(load.loader.Mdata, expected);
    EXPECT_EQ(load.user.shown, 1);
}

TEST(FixedDataOverview, WritesEveryStreetAddressAndLabelsAloneForMissingElements)
{
    Load two(xafFile("", address("streetAddress", "Breda") + address("streetAddress", "Zwolle") +
                             "<openingBalance><obLine><amnt>1</amnt></obLine></openingBalance>"));
    const auto& m = two.loader.Mdata;
    ASSERT_GE(m.size(), 3u + 16 + 8);
    EXPECT_EQ(m[7], "Stad Breda");
    EXPECT_EQ(m[15], "Stad Zwolle");
    EXPECT_EQ(m[19], "Jaar ");
    EXPECT_EQ(m[22], "Valuta ");
    // One obLine is enough for "Ja".
    EXPECT_EQ(m[26], "Openings balans Ja");

    Load none(xafFile("", ""));
    // With no address at all, "Jaar " moves up to index 3, straight after the three company lines.
    EXPECT_EQ(none.loader.Mdata[2], "Btw nummer ");
    EXPECT_EQ(none.loader.Mdata[3], "Jaar ");
    EXPECT_EQ(none.loader.Mdata.back(), "Openings balans Nee");
}

TEST(LedgerStage, StoresEachAccountAndReportsBeforeEach)
{
    // The second account has no accDesc and its accTp is "Profit".
    Load load(xafFile("", "<generalLedger><ledgerAccount><accID>1000</accID><accDesc>Kas</accDesc><accTp>B</accTp>"
                          "</ledgerAccount><ledgerAccount><accID>8000</accID><accTp>Profit</accTp></ledgerAccount>"
                          "</generalLedger>"));
    const AuditLoader& d = load.loader;
    EXPECT_EQ(column(d.vtLedgers, d.vtLedgersid), (std::vector<std::string>{"8000", "1000"}));  // reverse order
    // A missing accDesc is stored as an empty string.
    EXPECT_EQ(column(d.vtLedgers, d.vtLedgersdesc), (std::vector<std::string>{"", "Kas"}));
    // The test expects "Profit" to be stored as "P", and "B" to stay as it is.
    EXPECT_EQ(column(d.vtLedgers, d.vtLedgersType), (std::vector<std::string>{"P", "B"}));
    // Each report holds the stage, the count of accounts (2) and the position of the item (1 and
    // then 2). One report is made before each account.
    EXPECT_EQ(load.reports, (std::vector<Report>{{"Grootboeken", 2, 1}, {"Grootboeken", 2, 2}}));
}

TEST(RelationStage, KeepsTheFirstAddressAndBankAccountOfEachList)
{
    // D1 has two street addresses and two bank accounts, of which only the first of each should be
    // kept. C2 has only a postal address.
    const std::string relations =
        "<customersSuppliers>"
        "<customerSupplier><custSupID>D1</custSupID><custSupName>Café “De Ster”, Breda</custSupName><custSupTp>C</custSupTp>" +
        address("streetAddress", "Breda") + address("streetAddress", "Zwolle") +
        "<bankAccount><bankAccNr>NL01</bankAccNr><bankIdCd>INGB</bankIdCd></bankAccount>"
        "<bankAccount><bankAccNr>NL02</bankAccNr></bankAccount></customerSupplier>"
        "<customerSupplier><custSupID>C2</custSupID>" + address("postalAddress", "Assen") + "</customerSupplier>"
        "</customersSuppliers>";
    Load load(xafFile("", relations));
    const AuditLoader& d = load.loader;
    const Table& t = d.vtDebCred;
    ASSERT_EQ(t.RecordCount(), 2);
    // Row 0 is the second relation (reverse order): a postal address only, no bank.
    EXPECT_EQ(t.asString(0, d.vtDebCredCustSupID.index()), "C2");
    EXPECT_TRUE(t.isNull(0, d.vtDebCredStreetAddressCity.index()));
    EXPECT_EQ(t.asString(0, d.vtDebCredPostalAddressCity.index()), "Assen");
    // The postal address fills its own set of fields, including property, apart from the street
    // fields.
    EXPECT_EQ(t.asString(0, d.vtDebCredPostalAddressProperty_.index()), "Pand");
    EXPECT_TRUE(t.isNull(0, d.vtDebCredBankAccNr.index()));
    // The curly quotes and the comma in the name are stored unchanged.
    EXPECT_EQ(t.asString(1, d.vtDebCredCustSupName.index()), "Café “De Ster”, Breda");
    EXPECT_EQ(t.asString(1, d.vtDebCredStreetAddressCity.index()), "Breda");
    EXPECT_EQ(t.asString(1, d.vtDebCredStreetAddressNumber.index()), "12a");
    EXPECT_TRUE(t.isNull(1, d.vtDebCredPostalAddressCity.index()));
    EXPECT_EQ(t.asString(1, d.vtDebCredBankAccNr.index()), "NL01");
    EXPECT_EQ(t.asString(1, d.vtDebCredBankIdCd.index()), "INGB");
    EXPECT_EQ(t.asString(1, d.vtDebCredFax.index()), "");  // written from an absent element: empty, not null
    EXPECT_FALSE(t.isNull(1, d.vtDebCredFax.index()));
    EXPECT_EQ(load.reports, (std::vector<Report>{{"Debiteuren crediteuren", 2, 1}, {"Debiteuren crediteuren", 2, 2}}));
}

TEST(OpeningBalanceStage, StoresLinesAsPeriodZeroWithTheirAmountAsDebitOrCredit)
{
    // The second line has no nr, and its amntTp is a lower-case "d".
    Load load(xafFile("", "<openingBalance><obLine><nr>17</nr><accID>0100</accID><amnt>1250.50</amnt><amntTp>D</amntTp>"
                          "</obLine><obLine><accID>0500</accID><amnt>1250.50</amnt><amntTp>d</amntTp></obLine>"
                          "</openingBalance>"));
    const AuditLoader& d = load.loader;
    const Table& t = d.vtTransact;
    ASSERT_EQ(t.RecordCount(), 2);
    auto cell = [&](int row, const Field& f) { return t.asString(row, f.index()); };
    // Every opening line gets fixed journal values: description "Opening bal", amount "0", type
    // "D" and period 0.
    EXPECT_EQ(cell(1, d.vtTransactjourdesc), "Opening bal");
    EXPECT_EQ(cell(1, d.vtTransactjourAmnt), "0");
    EXPECT_EQ(cell(1, d.vtTransactjourAmntTp), "D");
    EXPECT_EQ(cell(1, d.vtTransactPeriodNumber), "0");
    // The number is "OP" followed by the line's nr, so a line without nr gets just "OP" (row 0).
    EXPECT_EQ(cell(1, d.vtTransactNr), "OP17");
    EXPECT_EQ(cell(1, d.vtTransactAccID), "0100");
    EXPECT_EQ(t.floating(1, d.vtTransactAmtD.index()), 1250.5);
    EXPECT_TRUE(t.isNull(1, d.vtTransactAmtc.index()));
    EXPECT_TRUE(t.isNull(1, d.vtTransactSourceID.index()));
    EXPECT_EQ(cell(0, d.vtTransactNr), "OP");
    EXPECT_TRUE(t.isNull(0, d.vtTransactAmtD.index()));  // "d" is credit: only "D" is debit
    EXPECT_EQ(t.floating(0, d.vtTransactAmtc.index()), 1250.5);
    // After the two opening lines, the check stage reports twice under its own label.
    EXPECT_EQ(load.reports, (std::vector<Report>{{"Openings balans", 2, 1}, {"Openings balans", 2, 2}, {"Controle periode ", 2, 1},
                                                 {"Controle periode ", 2, 2}}));
}

// The helper builds a trLine with a fixed accID of 1300. Any extra elements go inside it, after
// amntTp.
std::string line(const std::string& nr, const std::string& amnt, const std::string& tp, const std::string& extra = "")
{
    return "<trLine><nr>" + nr + "</nr><accID>1300</accID><amnt>" + amnt + "</amnt><amntTp>" + tp + "</amntTp>" + extra +
           "</trLine>";
}

TEST(JournalStage, StoresEveryLineWithItsTransactionsValuesAndCountsJournals)
{
    // Verkoop has three lines in one transaction, plus a transaction with no lines. Memoriaal has
    // no transactions. Bank has three transactions of one line each, whose periods are -1, "abc"
    // and missing.
    const std::string journals =
        "<transactions>"
        "<journal><desc>Verkoop</desc>"
        "<transaction><desc>Factuur 1</desc><periodNumber>3</periodNumber><amnt>121.00</amnt><amntTp>D</amntTp>"
        "<sourceID>jan</sourceID>" +
        line("1", "121.00", "D", "<effDate>2025-03-14</effDate><desc>Debiteur</desc><custSupID>D1</custSupID>"
                                 "<invRef>F1</invRef><costID>K1</costID><prodID>P1</prodID><projID>PR1</projID>"
                                 "<artGrpID>A1</artGrpID><qntityID>ST</qntityID><qntity>5</qntity>") +
        line("2", "100.00", "C") + line("3", "21.00", "C") +
        "</transaction>"
        "<transaction><desc>Leeg</desc><amnt>5</amnt></transaction>"  // no lines: no rows, no reports
        "</journal>"
        "<journal><desc>Memoriaal</desc></journal>"
        "<journal><desc>Bank</desc><transaction><periodNumber>-1</periodNumber>" + line("1", "7", "D", "<qntity>abc</qntity>") +
        "</transaction><transaction><periodNumber>abc</periodNumber>" + line("1", "7", "C") +
        "</transaction><transaction>" + line("1", "0", "X") + "</transaction></journal>"
        "</transactions>";
    Load load(xafFile("", journals));
    const AuditLoader& d = load.loader;
    const Table& t = d.vtTransact;
    // Six rows: three from Verkoop and three from Bank. Neither the empty transaction nor
    // Memoriaal adds any.
    ASSERT_EQ(t.RecordCount(), 6);
    auto cell = [&](int row, const Field& f) { return t.asString(row, f.index()); };
    // Table order is the reverse of the load order: the first line of journal 1 is row 5.
    EXPECT_EQ(cell(5, d.vtTransactjourdesc), "Factuur 1");
    EXPECT_EQ(cell(5, d.vtTransactPeriodNumber), "3");
    // jourAmnt keeps the transaction's amount text exactly as written ("121.00").
    EXPECT_EQ(cell(5, d.vtTransactjourAmnt), "121.00");
    EXPECT_EQ(cell(5, d.vtTransactjourAmntTp), "D");
    EXPECT_EQ(cell(5, d.vtTransactSourceID), "jan");
    EXPECT_EQ(cell(5, d.vtTransactNr), "1");
    EXPECT_EQ(cell(5, d.vtTransactEffDate), "2025-03-14");
    EXPECT_EQ(cell(5, d.vtTransactDesc), "Debiteur");
    EXPECT_EQ(cell(5, d.vtTransactCustSupID), "D1");
    EXPECT_EQ(cell(5, d.vtTransactInvRef), "F1");
    EXPECT_EQ(cell(5, d.vtTransactCostID), "K1");
    EXPECT_EQ(cell(5, d.vtTransactProdID), "P1");
    EXPECT_EQ(cell(5, d.vtTransactProjID), "PR1");
    EXPECT_EQ(cell(5, d.vtTransactArtGrpID), "A1");
    EXPECT_EQ(cell(5, d.vtTransactQntityID), "ST");
    EXPECT_EQ(cell(5, d.vtTransactQntity), "5");
    EXPECT_EQ(t.floating(5, d.vtTransactAmtD.index()), 121);
    EXPECT_EQ(cell(4, d.vtTransactjourdesc), "Factuur 1");  // every line copies its transaction
    EXPECT_EQ(t.floating(4, d.vtTransactAmtc.index()), 100);
    EXPECT_TRUE(t.isNull(4, d.vtTransactQntity.index()));   // no quantity
    // Period -1 (4294967295) and "abc" do not fit the field: no value, the rows are still there.
    EXPECT_TRUE(t.isNull(2, d.vtTransactPeriodNumber.index()));
    EXPECT_TRUE(t.isNull(2, d.vtTransactQntity.index()));  // quantity "abc"
    EXPECT_TRUE(t.isNull(1, d.vtTransactPeriodNumber.index()));
    EXPECT_TRUE(t.isNull(0, d.vtTransactPeriodNumber.index()));  // missing

    std::vector<Report> journalReports;
    for (const Report& r : load.reports)
        if (!r.stage.starts_with("Controle")) journalReports.push_back(r);
    // The total is 3 journals, and the position is the journal's number in the file. The report
    // repeats once per line, so Verkoop has three reports at position 1. Memoriaal, journal 2, has
    // no lines and therefore no report. Bank has three reports at position 3.
    EXPECT_EQ(journalReports, (std::vector<Report>{{"Journaal Verkoop", 3, 1}, {"Journaal Verkoop", 3, 1}, {"Journaal Verkoop", 3, 1},
                                                   {"Journaal Bank", 3, 3}, {"Journaal Bank", 3, 3}, {"Journaal Bank", 3, 3}}));
}

TEST(JournalStage, CutsLongTextsAndConvertsTheCutAmount)
{
    // The description is 70 characters long, longer than the field holds.
    const std::string desc70(70, 'd');
    Load load(xafFile("", "<transactions><journal><transaction>" +
                              line("1", "0.0000000000000000012345", "D", "<desc>" + desc70 + "</desc>") +
                              "</transaction></journal></transactions>"));
    const AuditLoader& d = load.loader;
    // The description is cut to its first 64 characters.
    EXPECT_EQ(d.vtTransact.asString(0, d.vtTransactDesc.index()), std::string(64, 'd'));
    // The amount text is cut to 20 characters: "0." plus 18 digits, so the digits 2345 are lost.
    EXPECT_EQ(d.vtTransact.asString(0, d.vtTransactAmnt.index()), "0.000000000000000001");
    EXPECT_EQ(d.vtTransact.floating(0, d.vtTransactAmtD.index()), 1e-18);  // from the 20 characters held
}

TEST(JournalStage, AFileWithoutBookingsLoadsWithoutReports)
{
    // An empty transactions element means nothing is posted to vtTransact.
    Load load(xafFile(kFullHeader, "<companyName>Leeg</companyName><transactions/>"));
    EXPECT_TRUE(load.reports.empty());
    EXPECT_EQ(load.loader.vtTransact.RecordCount(), 0);
    // With no bookings, StypeLoad is left at the check stage label and MaxNr stays 0.
    EXPECT_EQ(load.loader.StypeLoad, "Controle periode ");
    EXPECT_EQ(load.loader.MaxNr, 0);
    EXPECT_EQ(load.loader.Mdata.back(), "Openings balans Nee");  // and no period lines
    EXPECT_EQ(load.user.shown, 1);
}

}  // namespace
}  // namespace kavro
