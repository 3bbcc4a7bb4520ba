// Every accessor of the model reads its own child: in the fixture each text element holds its own
// name, so `view.name()` must read "name"; integers hold distinct numbers.

#include <gtest/gtest.h>

#include "support/xaf_documents.h"

namespace kavro {
namespace {

using test::openXaf;

// #accessor turns the accessor's own name into the expected string, so a view that reads the wrong
// child compares unequal.
#define EXPECT_OWN_NAME(view, accessor) EXPECT_EQ((view).accessor(), #accessor)

// The fixture file is loaded once for the whole suite and shared by every test. The root is kept
// on the heap because SetUpTestSuite and TearDownTestSuite are static.
class EveryElement : public testing::Test {
protected:
    // KAVRO_TEST_DATA is joined to the file name by string-literal concatenation.
    static void SetUpTestSuite() { root_ = new IXMLAuditfile(OpenAuditfileDocument(KAVRO_TEST_DATA "/every_element.xaf")); }
    static void TearDownTestSuite() { delete root_; }
    static const IXMLAuditfile& root() { return *root_; }
    static IXMLAuditfile* root_;
};
IXMLAuditfile* EveryElement::root_ = nullptr;

// A template, so the same checks run on company addresses and on relation addresses. A failing
// ASSERT_TRUE ends only this helper, not the calling test.
template <class Address>
void expectAddress(const Address& a)
{
    ASSERT_TRUE(a.exists());
    EXPECT_OWN_NAME(a, streetname);
    EXPECT_OWN_NAME(a, number);
    EXPECT_OWN_NAME(a, numberExtension);
    EXPECT_OWN_NAME(a, property);
    EXPECT_OWN_NAME(a, city);
    EXPECT_OWN_NAME(a, postalCode);
    EXPECT_OWN_NAME(a, region);
    EXPECT_OWN_NAME(a, country);
}

// vat and currency appear on both transaction lines and transaction subledger lines, so both tests
// use this one helper.
template <class Vat, class Currency>
void expectVatAndCurrency(const Vat& v, const Currency& c)
{
    EXPECT_OWN_NAME(v, vatID);
    EXPECT_OWN_NAME(v, vatPerc);
    EXPECT_OWN_NAME(v, vatAmnt);
    EXPECT_OWN_NAME(v, vatAmntTp);
    EXPECT_OWN_NAME(c, curCode);
    EXPECT_OWN_NAME(c, curAmnt);
}

// The children that subledger lines of the opening balance and of the transactions share.
template <class Line>
void expectSubledgerLine(const Line& l)
{
    // Only the children that both line kinds share are checked here; obLineNr and jrnID, trNr and
    // trLineNr are checked by each caller.
    EXPECT_OWN_NAME(l, nr);
    EXPECT_OWN_NAME(l, desc);
    EXPECT_OWN_NAME(l, amnt);
    EXPECT_OWN_NAME(l, amntTp);
    EXPECT_OWN_NAME(l, docRef);
    EXPECT_OWN_NAME(l, recRef);
    EXPECT_OWN_NAME(l, custSupID);
    EXPECT_OWN_NAME(l, invRef);
    EXPECT_OWN_NAME(l, invPurSalTp);
    EXPECT_OWN_NAME(l, invTp);
    EXPECT_OWN_NAME(l, invDt);
    EXPECT_OWN_NAME(l, invDueDt);
    EXPECT_OWN_NAME(l, mutTp);
    EXPECT_OWN_NAME(l, costID);
    EXPECT_OWN_NAME(l, prodID);
    EXPECT_OWN_NAME(l, projID);
    EXPECT_OWN_NAME(l, artGrpID);
    EXPECT_OWN_NAME(l, qntityID);
}

// linesCount is numeric, so the caller passes the number this fixture holds instead of comparing
// it with a name.
template <class Subledger>
void expectSubledgerHeader(const Subledger& sb, std::uint32_t linesCount)
{
    EXPECT_OWN_NAME(sb, sbType);
    EXPECT_OWN_NAME(sb, sbDesc);
    // Each integer in the fixture is a different number (3 and then 11 to 18). An accessor that
    // reads another integer child therefore fails instead of matching by chance.
    EXPECT_EQ(sb.linesCount(), linesCount);
    EXPECT_OWN_NAME(sb, totalDebit);
    EXPECT_OWN_NAME(sb, totalCredit);
}

TEST_F(EveryElement, HeaderAndCompany)
{
    const auto h = root().header();
    EXPECT_OWN_NAME(h, fiscalYear);
    EXPECT_OWN_NAME(h, startDate);
    EXPECT_OWN_NAME(h, endDate);
    EXPECT_OWN_NAME(h, curCode);
    EXPECT_OWN_NAME(h, dateCreated);
    EXPECT_OWN_NAME(h, softwareDesc);
    EXPECT_OWN_NAME(h, softwareVersion);
    const auto c = root().company();
    EXPECT_OWN_NAME(c, companyIdent);
    EXPECT_OWN_NAME(c, companyName);
    EXPECT_OWN_NAME(c, taxRegistrationCountry);
    EXPECT_OWN_NAME(c, taxRegIdent);
    // The count is asserted before item(0), so a missing address stops the test instead of being
    // read.
    ASSERT_EQ(c.streetAddress().count(), 1);
    ASSERT_EQ(c.postalAddress().count(), 1);
    expectAddress(c.streetAddress().item(0));
    expectAddress(c.postalAddress().item(0));
}

TEST_F(EveryElement, CustomersAndSuppliers)
{
    ASSERT_EQ(root().company().customersSuppliers().count(), 1);
    const auto r = root().company().customersSuppliers().item(0);
    EXPECT_OWN_NAME(r, custSupID);
    EXPECT_OWN_NAME(r, custSupName);
    EXPECT_OWN_NAME(r, contact);
    EXPECT_OWN_NAME(r, telephone);
    EXPECT_OWN_NAME(r, fax);
    EXPECT_OWN_NAME(r, eMail);
    EXPECT_OWN_NAME(r, website);
    EXPECT_OWN_NAME(r, commerceNr);
    EXPECT_OWN_NAME(r, taxRegistrationCountry);
    EXPECT_OWN_NAME(r, taxRegIdent);
    EXPECT_OWN_NAME(r, relationshipID);
    EXPECT_OWN_NAME(r, custSupTp);
    EXPECT_OWN_NAME(r, custSupGrpID);
    expectAddress(r.streetAddress().item(0));
    expectAddress(r.postalAddress().item(0));
    // bankAccount is a list, so its count is checked before the single entry is read.
    ASSERT_EQ(r.bankAccount().count(), 1);
    EXPECT_OWN_NAME(r.bankAccount().item(0), bankAccNr);
    EXPECT_OWN_NAME(r.bankAccount().item(0), bankIdCd);
}

TEST_F(EveryElement, GeneralLedgerVatCodesAndPeriods)
{
    const auto gl = root().company().generalLedger();
    ASSERT_EQ(gl.ledgerAccount().count(), 1);
    EXPECT_OWN_NAME(gl.ledgerAccount().item(0), accID);
    EXPECT_OWN_NAME(gl.ledgerAccount().item(0), accDesc);
    EXPECT_OWN_NAME(gl.ledgerAccount().item(0), accTp);
    ASSERT_EQ(gl.taxonomies().count(), 1);
    const auto taxonomy = gl.taxonomies().item(0);
    EXPECT_OWN_NAME(taxonomy, taxoRef);
    ASSERT_EQ(taxonomy.taxoElement().count(), 1);
    EXPECT_OWN_NAME(taxonomy.taxoElement().item(0), txCd);
    EXPECT_OWN_NAME(taxonomy.taxoElement().item(0), txClusCd);
    EXPECT_OWN_NAME(taxonomy.taxoElement().item(0), txClusCtxtID);
    EXPECT_OWN_NAME(taxonomy.taxoElement().item(0), glAccID);
    ASSERT_EQ(gl.basics().count(), 1);
    EXPECT_OWN_NAME(gl.basics().item(0), basicType);
    EXPECT_OWN_NAME(gl.basics().item(0), basicID);
    EXPECT_OWN_NAME(gl.basics().item(0), basicDesc);

    const auto vat = root().company().vatCodes().item(0);
    EXPECT_OWN_NAME(vat, vatID);
    EXPECT_OWN_NAME(vat, vatDesc);
    EXPECT_OWN_NAME(vat, vatToPayAccID);
    EXPECT_OWN_NAME(vat, vatToClaimAccID);

    const auto p = root().company().periods().item(0);
    // periodNumber is the first of the fixture's distinct integers.
    EXPECT_EQ(p.periodNumber(), 3u);
    EXPECT_OWN_NAME(p, periodDesc);
    EXPECT_OWN_NAME(p, startDatePeriod);
    EXPECT_OWN_NAME(p, startTimePeriod);
    EXPECT_OWN_NAME(p, endDatePeriod);
    EXPECT_OWN_NAME(p, endTimePeriod);
}

TEST_F(EveryElement, OpeningBalance)
{
    const auto ob = root().company().openingBalance();
    EXPECT_OWN_NAME(ob, opBalDate);
    EXPECT_OWN_NAME(ob, opBalDesc);
    // The opening balance's linesCount is 11 and its subledger's is 12, which tells the two levels
    // apart.
    EXPECT_EQ(ob.linesCount(), 11u);
    EXPECT_OWN_NAME(ob, totalDebit);
    EXPECT_OWN_NAME(ob, totalCredit);
    ASSERT_EQ(ob.obLine().count(), 1);
    EXPECT_OWN_NAME(ob.obLine().item(0), nr);
    EXPECT_OWN_NAME(ob.obLine().item(0), accID);
    EXPECT_OWN_NAME(ob.obLine().item(0), amnt);
    EXPECT_OWN_NAME(ob.obLine().item(0), amntTp);
    ASSERT_EQ(ob.obSubledgers().count(), 1);
    const auto sb = ob.obSubledgers().item(0);
    expectSubledgerHeader(sb, 12u);
    ASSERT_EQ(sb.obSbLine().count(), 1);
    const auto l = sb.obSbLine().item(0);
    EXPECT_OWN_NAME(l, obLineNr);
    expectSubledgerLine(l);
    // The quantity of an opening-balance subledger line is 13, unlike 16 on transaction lines and
    // 18 on transaction subledger lines.
    EXPECT_EQ(l.qntity(), 13u);
}

TEST_F(EveryElement, JournalsTransactionsAndLines)
{
    const auto t = root().company().transactions();
    // The transactions' linesCount is 14, while their subledger's is 17, checked in Subledgers
    // below.
    EXPECT_EQ(t.linesCount(), 14u);
    EXPECT_OWN_NAME(t, totalDebit);
    EXPECT_OWN_NAME(t, totalCredit);
    ASSERT_EQ(t.journal().count(), 1);
    const auto j = t.journal().item(0);
    EXPECT_OWN_NAME(j, jrnID);
    EXPECT_OWN_NAME(j, desc);
    EXPECT_OWN_NAME(j, jrnTp);
    EXPECT_OWN_NAME(j, offsetAccID);
    EXPECT_OWN_NAME(j, bankAccNr);
    ASSERT_EQ(j.transaction().count(), 1);
    const auto tr = j.transaction().item(0);
    EXPECT_OWN_NAME(tr, nr);
    EXPECT_OWN_NAME(tr, desc);
    // 15 here, not the period's 3, shows that the transaction reads its own periodNumber child.
    EXPECT_EQ(tr.periodNumber(), 15u);
    EXPECT_OWN_NAME(tr, trDt);
    EXPECT_OWN_NAME(tr, amnt);
    EXPECT_OWN_NAME(tr, amntTp);
    EXPECT_OWN_NAME(tr, sourceID);
    ASSERT_EQ(tr.trLine().count(), 1);
    const auto l = tr.trLine().item(0);
    EXPECT_OWN_NAME(l, nr);
    EXPECT_OWN_NAME(l, accID);
    EXPECT_OWN_NAME(l, docRef);
    EXPECT_OWN_NAME(l, effDate);
    EXPECT_OWN_NAME(l, desc);
    EXPECT_OWN_NAME(l, amnt);
    EXPECT_OWN_NAME(l, amntTp);
    EXPECT_OWN_NAME(l, custSupID);
    EXPECT_OWN_NAME(l, invRef);
    EXPECT_OWN_NAME(l, costID);
    EXPECT_OWN_NAME(l, prodID);
    EXPECT_OWN_NAME(l, projID);
    EXPECT_OWN_NAME(l, artGrpID);
    EXPECT_OWN_NAME(l, qntityID);
    EXPECT_EQ(l.qntity(), 16u);
    ASSERT_EQ(l.vat().count(), 1);
    // currency is a single child, while vat is a list whose count is asserted just above.
    expectVatAndCurrency(l.vat().item(0), l.currency());
}

TEST_F(EveryElement, Subledgers)
{
    ASSERT_EQ(root().company().transactions().subledgers().count(), 1);
    const auto sb = root().company().transactions().subledgers().item(0);
    // 17 distinguishes the transaction subledger from the opening-balance subledger, which holds
    // 12.
    expectSubledgerHeader(sb, 17u);
    ASSERT_EQ(sb.sbLine().count(), 1);
    const auto l = sb.sbLine().item(0);
    EXPECT_OWN_NAME(l, jrnID);
    EXPECT_OWN_NAME(l, trNr);
    EXPECT_OWN_NAME(l, trLineNr);
    expectSubledgerLine(l);
    EXPECT_EQ(l.qntity(), 18u);
    ASSERT_EQ(l.vat().count(), 1);
    expectVatAndCurrency(l.vat().item(0), l.currency());
}

// ---- how same-named children of different parents stay apart --------------------------------

TEST(ModelTree, EachParentReadsOnlyItsOwnChildren)
{
    // A customerSupplier directly under company must not be counted as a relation. Streets of a
    // relation must not count as the company's, and company streets placed after
    // customersSuppliers must still count.
    const auto root = openXaf(
        "<company>"
        "<customerSupplier><custSupID>stray</custSupID></customerSupplier>"  // not in customersSuppliers
        "<customersSuppliers><customerSupplier><custSupID>D1</custSupID>"
        "<streetAddress><city>Breda</city></streetAddress>"
        "<bankAccount><bankAccNr>NL01</bankAccNr></bankAccount><bankAccount><bankAccNr>NL02</bankAccNr></bankAccount>"
        "</customerSupplier></customersSuppliers>"
        "<streetAddress><city>Utrecht</city></streetAddress>"  // after customersSuppliers: still the company's
        "<streetAddress><city>Zwolle</city></streetAddress>"
        "</company>");
    const auto company = root.company();
    // Two, not three: Breda belongs to the relation and is left out of the company's list.
    ASSERT_EQ(company.streetAddress().count(), 2);
    EXPECT_EQ(company.streetAddress().item(0).city(), "Utrecht");
    EXPECT_EQ(company.streetAddress().item(1).city(), "Zwolle");
    ASSERT_EQ(company.customersSuppliers().count(), 1);
    const auto relation = company.customersSuppliers().item(0);
    EXPECT_EQ(relation.custSupID(), "D1");
    EXPECT_EQ(relation.streetAddress().item(0).city(), "Breda");
    // An absent list reads as a count of 0 rather than failing.
    EXPECT_EQ(relation.postalAddress().count(), 0);
    ASSERT_EQ(relation.bankAccount().count(), 2);
    EXPECT_EQ(relation.bankAccount().item(0).bankAccNr(), "NL01");
    EXPECT_EQ(relation.bankAccount().item(1).bankAccNr(), "NL02");
}

TEST(ModelTree, TransactionsWithAndWithoutLinesAndLinesWithMissingChildren)
{
    const auto root = openXaf(
        "<company><transactions><journal><desc>Verkoop</desc>"
        "<transaction><desc>T1</desc><trLine><nr>1</nr><accID>1300</accID><desc>a</desc><amnt>10.00</amnt><amntTp>D</amntTp>"
        "<vat><vatID>H</vatID></vat><vat><vatID>L</vatID></vat></trLine>"
        "<trLine><nr>2</nr></trLine><trLine><nr>3</nr></trLine></transaction>"
        "<transaction><desc>T2</desc><amnt>5</amnt><periodNumber>-1</periodNumber></transaction>"
        "</journal></transactions></company>");
    const auto transactions = root.company().transactions().journal().item(0).transaction();
    ASSERT_EQ(transactions.count(), 2);
    EXPECT_EQ(transactions.item(0).trLine().count(), 3);
    // A transaction with no trLine children yields an empty list.
    EXPECT_EQ(transactions.item(1).trLine().count(), 0);
    // -1 reads back as 4294967295, the 32-bit unsigned wrap of -1.
    EXPECT_EQ(transactions.item(1).periodNumber(), 4294967295u);
    const auto line = transactions.item(0).trLine().item(0);
    // Text children that the line lacks read as empty strings.
    EXPECT_EQ(line.docRef(), "");
    EXPECT_EQ(line.effDate(), "");
    EXPECT_EQ(line.amnt(), "10.00");
    // Two vat children on one line are both kept, in document order.
    ASSERT_EQ(line.vat().count(), 2);
    EXPECT_EQ(line.vat().item(1).vatID(), "L");
    // An absent currency reports exists() as false, and its text accessors still return empty
    // strings.
    EXPECT_FALSE(line.currency().exists());
    EXPECT_EQ(line.currency().curCode(), "");
    EXPECT_EQ(line.currency().curAmnt(), "");
}

}  // namespace
}  // namespace kavro
