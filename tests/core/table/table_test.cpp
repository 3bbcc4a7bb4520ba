// The in-memory tables: schemas, the dataset operations a load relies on, and how fields read and
// write values.

#include <memory>

#include <gtest/gtest.h>

#include "core/table/audit_tables.h"
#include "core/table/table_errors.h"
#include "support/counting_observer.h"
#include "support/expect_error.h"

namespace kavro {
namespace {

// Tests the tables held by AuditTables: their field schemas, the order Insert and Post give to
// rows, how text, integer and float fields store and read values, the notices observers receive,
// and the snapshot, adoptRows, arrange and Clear operations. A row is stored by Insert, setting
// fields, then Post. It is read back either by moving the cursor with First and Next and reading
// fields, or by row and field index with text and isNull. schemaOf writes each field as name:size,
// name:int or name:float, followed by a space, so a whole schema is compared as one string.
std::string schemaOf(const Table& t)
{
    std::string s;
    for (const FieldDef& f : t.fields()) {
        s += f.name + (f.kind == FieldKind::Text ? ":" + std::to_string(f.size) : f.kind == FieldKind::Integer ? ":int" : ":float");
        s += " ";
    }
    return s;
}

// Stores a ledger row with this id, as a load does.
void addLedger(AuditTables& t, const char* id)
{
    // Insert has to come first, because setting a field outside insert state throws EDatabaseError
    // (see ClearDiscardsAPendingRow).
    t.vtLedgers.Insert();
    t.vtLedgersid.setAsString(id);
    t.vtLedgers.Post();
}

TEST(AuditTables, HaveTheirSchemasInOrder)
{
    AuditTables t;
    EXPECT_EQ(schemaOf(t.vtDebCred),
              "CustSupID:20 CustSupName:64 Contact:40 Telephone:35 Fax:35 EMail:64 Website:128 CommerceNr:30 "
              "TaxRegistrationCountry:2 TaxRegIdent:30 RelationshipID:12 CustSupTp:1 CustSupGrpID:20 "
              "StreetAddressStreetname:64 StreetAddressNumber:10 StreetAddressNumberExtension:10 StreetAddressProperty_:20 "
              "StreetAddressCity:40 StreetAddressPostalCode:20 StreetAddressRegion:64 StreetAddressCountry:2 "
              "PostalAddressStreetname:64 PostalAddressNumber:10 PostalAddressNumberExtension:10 PostalAddressProperty_:20 "
              "PostalAddressCity:40 PostalAddressPostalCode:20 PostalAddressRegion:64 PostalAddressCountry:2 BankAccNr:20 "
              "BankIdCd:20 ");
    EXPECT_EQ(schemaOf(t.vtLedgers), "id:20 desc:64 Type:1 ");
    EXPECT_EQ(schemaOf(t.vtTransact),
              "jourdesc:64 PeriodNumber:int jourAmnt:20 jourAmntTp:20 SourceID:20 Nr:20 AccID:20 EffDate:20 Desc:64 "
              "Amnt:20 AmtD:float Amtc:float AmntTp:20 CustSupID:20 InvRef:20 CostID:20 ProdID:20 ArtGrpID:20 "
              "QntityID:20 Qntity:20 ProjID:20 ");
    EXPECT_EQ(t.vtTransactAmtD.fieldName(), "AmtD");
    // fieldName returns the name exactly as stored, including the trailing underscore.
    EXPECT_EQ(t.vtDebCredStreetAddressProperty_.fieldName(), "StreetAddressProperty_");
}

TEST(Table, KeepsRowsInTheReverseOfTheOrderTheyWereStored)
{
    AuditTables t;
    for (const char* id : {"first", "second", "third"}) {
        t.vtLedgers.Insert();
        t.vtLedgersid.setAsString(id);
        t.vtLedgers.Post();
    }
    // Each new row is placed before the current row. With the cursor at the front, the row stored
    // last ends up first.
    EXPECT_EQ(t.vtLedgers.RecordCount(), 3);
    t.vtLedgers.First();
    EXPECT_EQ(t.vtLedgersid.asString(), "third");
    t.vtLedgers.Next();
    t.vtLedgers.Next();
    EXPECT_EQ(t.vtLedgersid.asString(), "first");
    // On the last row Eof is still false; it becomes true only after a Next that goes past that
    // row.
    EXPECT_FALSE(t.vtLedgers.Eof());
    t.vtLedgers.Next();
    EXPECT_TRUE(t.vtLedgers.Eof());
    EXPECT_EQ(t.vtLedgersid.asString(), "first");  // the last row stays current

    // An insert lands before the current row, wherever the cursor is.
    t.vtLedgers.First();
    t.vtLedgers.Next();
    // The cursor is on "second" here, so "between" lands between "third" and "second".
    t.vtLedgers.Insert();
    t.vtLedgersid.setAsString("between");
    t.vtLedgers.Post();
    std::string order;
    // text(r, 0) reads field 0 of row r directly, without moving the cursor.
    for (int r = 0; r < t.vtLedgers.RecordCount(); ++r) order += std::string(t.vtLedgers.text(r, 0)) + " ";
    EXPECT_EQ(order, "third between second first ");
}

TEST(Table, CutsTextToWholeCharactersAndKeepsEmptyApartFromNoValue)
{
    AuditTables t;
    t.vtTransact.Insert();
    t.vtDebCred.Insert();
    // CustSupTp has size 1, so only the first character is kept.
    t.vtDebCredCustSupTp.setAsString("Leverancier");
    EXPECT_EQ(t.vtDebCredCustSupTp.asString(), "L");
    const std::string seventy(70, 'x');
    t.vtTransactjourdesc.setAsString(seventy);
    EXPECT_EQ(t.vtTransactjourdesc.asString(), std::string(64, 'x'));
    std::string accents;
    // Each "é" takes two bytes in UTF-8, so the check below shows that the size limit counts
    // characters and does not cut a character in half.
    for (int i = 0; i < 70; ++i) accents += "é";
    t.vtTransactDesc.setAsString(accents);
    EXPECT_EQ(t.vtTransactDesc.asString().size(), 64 * 2u);  // 64 characters, none split
    t.vtTransactNr.setAsString("€ 10 “nett”");
    EXPECT_EQ(t.vtTransactNr.asString(), "€ 10 “nett”");  // nothing replaced by '?'

    // A field that was never set is null, reads as empty text and as currency 0. Setting it to
    // empty text makes it non-null, and Post keeps that difference for each cell.
    EXPECT_TRUE(t.vtTransactAccID.isNull());
    EXPECT_EQ(t.vtTransactAccID.asString(), "");
    EXPECT_EQ(t.vtTransactAmtD.asCurrency(), 0);
    t.vtTransactAccID.setAsString("");
    EXPECT_FALSE(t.vtTransactAccID.isNull());
    t.vtTransact.Post();
    // The table's isNull(row, field) checks a posted cell; row 0 is the only posted row.
    EXPECT_FALSE(t.vtTransact.isNull(0, t.vtTransactAccID.index()));
    EXPECT_TRUE(t.vtTransact.isNull(0, t.vtTransactCostID.index()));
}

TEST(Table, IntegerFieldReadsTextByItsRules)
{
    AuditTables t;
    t.vtTransact.Insert();
    struct Case {
        const char* text;
        const char* reads;
    } good[] = {{"0", "0"}, {"007", "7"}, {" 5", "5"}, {"-12", "-12"}, {"+3", "3"}, {"2147483647", "2147483647"},
                {"-2147483648", "-2147483648"}, {"$10", "16"}, {"0x1F", "31"}, {"", ""}};
    // "$10" and "0x1F" are read as hexadecimal, a leading space or a plus sign is allowed, and
    // empty text makes the field null instead of failing.
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        t.vtTransactPeriodNumber.setAsString(c.text);
        EXPECT_EQ(t.vtTransactPeriodNumber.asString(), c.reads);
        EXPECT_EQ(t.vtTransactPeriodNumber.isNull(), *c.text == '\0');
    }
    t.vtTransactPeriodNumber.setAsString("4");
    // Refused: a trailing space, a fraction, values beyond the 32-bit signed range, and a bare
    // sign, space or prefix. Each throws EDatabaseError naming the field.
    for (const char* bad : {"5 ", "1.5", "a", "2147483648", "4294967295", "-", " ", "0x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(test::messageOf<EDatabaseError>([&] { t.vtTransactPeriodNumber.setAsString(bad); }),
                  "'" + std::string(bad) + "' is not a valid integer value for field 'PeriodNumber'");
        EXPECT_EQ(t.vtTransactPeriodNumber.asString(), "4");  // left as it was
    }
}

TEST(Table, FloatFieldsReadAsCurrencyAndAsText)
{
    AuditTables dot;
    // The comma table writes floats with ","; exponent forms such as 4E-5 and 1E20 read the same
    // in both tables.
    AuditTables comma(NumberFormat{","});
    dot.vtTransact.Insert();
    comma.vtTransact.Insert();
    struct Case {
        double value;
        std::int64_t currency;
        const char* text;
        const char* commaText;
    } cases[] = {
        {1.23456, 12346, "1.23456", "1,23456"}, {-1.23456, -12346, "-1.23456", "-1,23456"},
        {0.00004, 0, "4E-5", "4E-5"},           {1250.5, 12505000, "1250.5", "1250,5"},
        {0.1 + 0.2, 3000, "0.3", "0,3"},        {1e20, 0, "1E20", "1E20"},
    };
    // asCurrency scales by 10000 and rounds: 1250.5 gives 12505000, and 0.00004 gives 0.4, which
    // rounds to 0. The text form of 0.1 + 0.2 is "0.3", not the full double.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dot.vtTransactAmtD.setAsFloat(c.value);
        comma.vtTransactAmtD.setAsFloat(c.value);
        EXPECT_EQ(dot.vtTransactAmtD.asString(), c.text);
        EXPECT_EQ(comma.vtTransactAmtD.asString(), c.commaText);
        // 1e20 is skipped here because its currency reading throws. The loop ends with AmtD
        // holding 1e20 for the check that follows it.
        if (c.value < 1e15) {
            EXPECT_EQ(dot.vtTransactAmtD.asCurrency(), c.currency);
        }
    }
    EXPECT_THROW(dot.vtTransactAmtD.asCurrency(), EOverflow);  // 1e20 is beyond 64-bit currency
}

TEST(Table, NotifiesOnceWhenControlsAreEnabledAgainAndNotWhileDisabled)
{
    AuditTables t;
    // views is subscribed to vtLedgers; dataChanges and stateChanges count the notices the table
    // sends it.
    test::CountingObserver views(t.vtLedgers);
    t.vtLedgers.DisableControls();
    // Disabling is counted, so two disables need two enables before any notice goes out.
    t.vtLedgers.DisableControls();
    t.vtLedgers.Clear();
    t.vtLedgers.Insert();
    t.vtLedgers.Post();
    // This first enable only brings the count down to one, so nothing is sent yet. The next one
    // reaches zero and sends a single data change covering Clear, Insert and Post together.
    t.vtLedgers.EnableControls();
    EXPECT_EQ(views.dataChanges, 0);
    t.vtLedgers.EnableControls();
    EXPECT_EQ(views.dataChanges, 1);
    t.vtLedgers.EnableControls();  // at zero it does nothing
    EXPECT_EQ(views.dataChanges, 1);
    t.vtLedgers.Insert();
    t.vtLedgers.Post();
    EXPECT_EQ(views.dataChanges, 2);  // enabled: every change is told
    EXPECT_EQ(views.stateChanges, 0);  // browsing when disabled and when enabled again
    t.vtLedgers.DisableControls();
    t.vtLedgers.Insert();
    t.vtLedgers.EnableControls();  // now inserting: the state is told, then the data
    EXPECT_EQ(views.stateChanges, 1);
    EXPECT_EQ(views.dataChanges, 3);
}

TEST(Table, ASubscriptionAndItsTableMayEndInEitherOrder)
{
    // A bare Table with one integer field, held by unique_ptr so it can be destroyed while
    // outlivesTable is still alive.
    auto table = std::make_unique<Table>("t", std::vector<FieldDef>{{"n", FieldKind::Integer}});
    auto addRow = [&] {
        table->Insert();
        table->Post();
    };
    // Subscribes when constructed, and is destroyed only after table.reset().
    test::CountingObserver outlivesTable(*table);
    {
        // Views that go before the table: neither is told of changes after it went (a view
        // still listed would be read after its end, which ASan reports).
        auto gone = std::make_unique<test::CountingObserver>(*table);
        test::CountingObserver ended(*table);
        // A second subscription for the same observer, so ended is told twice for each change.
        Table::Subscription moved = table->subscribe(ended);
        addRow();
        EXPECT_EQ(ended.dataChanges, 2);  // through its own subscription and the moved one
        // Assigning an empty Subscription ends the moved one, and resetting gone ends its
        // subscription. After both, only ended's own subscription remains, hence exactly one more
        // count.
        moved = Table::Subscription();
        gone.reset();
        addRow();
        EXPECT_EQ(ended.dataChanges, 3);
    }
    addRow();
    // Three rows were added while outlivesTable was subscribed: one notice each.
    EXPECT_EQ(outlivesTable.dataChanges, 3);
    table.reset();  // outlivesTable's subscription ends after the table: it touches nothing of it
}

TEST(Table, ASnapshotKeepsItsRowsWhileTheTableChanges)
{
    AuditTables t;
    auto add = [&](const char* id) { addLedger(t, id); };
    add("a");
    add("b");
    // The snapshot captures the rows as they are now. Later inserts, the Clear and the new row
    // must leave what it holds unchanged.
    const TableSnapshot before = t.vtLedgers.snapshot();
    add("c");  // appended at the front: the snapshot still has its two rows
    t.vtLedgers.First();
    t.vtLedgers.Next();
    add("between");  // not at the front: the table takes a store of its own
    t.vtLedgers.Clear();
    add("new");
    ASSERT_EQ(before.rowCount(), 2);
    // Row 0 is "b" because the row stored last comes first.
    EXPECT_EQ(before.text(0, 0), "b");
    EXPECT_EQ(before.text(1, 0), "a");
    EXPECT_EQ(t.vtLedgers.snapshot().rowCount(), 1);
}

TEST(Table, StoredIndexIsTheOrderOfStoringWhateverThePosition)
{
    AuditTables t;
    auto add = [&](const char* id) { addLedger(t, id); };
    add("a");
    add("b");
    add("c");
    const TableSnapshot loaded = t.vtLedgers.snapshot();
    EXPECT_EQ(loaded.storedIndex(0), 2u);  // "c", stored last, is first
    EXPECT_EQ(loaded.storedIndex(2), 0u);
    t.vtLedgers.First();
    t.vtLedgers.Next();
    add("d");  // between "c" and "b": positions c d b a
    const TableSnapshot moved = t.vtLedgers.snapshot();
    // storedIndex(r) is the zero-based order in which row r was stored. "d" was the fourth row
    // stored, so its index is 3.
    std::vector<std::uint32_t> stored;
    for (int r = 0; r < moved.rowCount(); ++r) stored.push_back(moved.storedIndex(r));
    EXPECT_EQ(stored, (std::vector<std::uint32_t>{2, 3, 1, 0}));
}

TEST(Table, AdoptsTheRowsOfATableOfTheSameFieldsWithOneNotification)
{
    AuditTables shown, filled;
    test::CountingObserver observer(shown.vtLedgers);
    // A snapshot of the still-empty table, to show that adoptRows leaves it as it was.
    const TableSnapshot before = shown.vtLedgers.snapshot();
    for (const char* id : {"x", "y"}) addLedger(filled, id);
    filled.vtLedgers.Insert();
    filled.vtLedgersid.setAsString("pending");  // posted with the others
    // adoptRows posts filled's pending row, takes all of filled's rows in their order, leaves
    // filled empty, and sends shown's observers one data change.
    shown.vtLedgers.adoptRows(filled.vtLedgers);
    EXPECT_EQ(observer.dataChanges, 1);
    ASSERT_EQ(shown.vtLedgers.RecordCount(), 3);
    EXPECT_EQ(shown.vtLedgers.text(0, 0), "pending");
    EXPECT_EQ(shown.vtLedgers.text(2, 0), "x");
    EXPECT_EQ(filled.vtLedgers.RecordCount(), 0);
    EXPECT_EQ(before.rowCount(), 0);
    // Rows of another schema are refused and the table keeps its own.
    EXPECT_THROW(shown.vtLedgers.adoptRows(filled.vtTransact), EDatabaseError);
    EXPECT_EQ(shown.vtLedgers.RecordCount(), 3);
}

TEST(Table, ArrangesItsStoredRowsInAGivenOrder)
{
    AuditTables t;
    for (const char* id : {"a", "b", "c"}) addLedger(t, id);
    const TableSnapshot before = t.vtLedgers.snapshot();
    test::CountingObserver observer(t.vtLedgers);
    // Each entry is the stored index to place at that position, so position 0 gets stored row 1.
    t.vtLedgers.arrange({1, 2, 0});  // b c a
    EXPECT_EQ(observer.dataChanges, 1);
    std::string order;
    for (int r = 0; r < t.vtLedgers.RecordCount(); ++r) order += std::string(t.vtLedgers.text(r, 0));
    EXPECT_EQ(order, "bca");
    EXPECT_EQ(t.vtLedgers.snapshot().storedIndex(0), 1u);
    EXPECT_EQ(before.text(0, 0), "c");  // a snapshot keeps its order
    // Not every stored row once: refused, the order kept.
    for (const std::vector<std::uint32_t>& wrong : {std::vector<std::uint32_t>{0, 1}, {0, 0, 1}, {0, 1, 3}}) {
        // Too few indices, a duplicate, and an index past the three stored rows each throw.
        EXPECT_THROW(t.vtLedgers.arrange(wrong), EDatabaseError);
        EXPECT_EQ(t.vtLedgers.text(0, 0), "b");
    }
}

TEST(Table, ClearDiscardsAPendingRow)
{
    AuditTables t;
    t.vtLedgers.Insert();
    t.vtLedgers.Post();
    t.vtLedgers.Insert();
    t.vtLedgersid.setAsString("pending");
    // The pending row is not counted until it is posted, so only the one posted row shows.
    EXPECT_EQ(t.vtLedgers.RecordCount(), 1);
    // Clear drops both the posted row and the pending insert, so the table is at Eof and no longer
    // in insert state.
    t.vtLedgers.Clear();
    EXPECT_EQ(t.vtLedgers.RecordCount(), 0);
    EXPECT_FALSE(t.vtLedgers.inserting());
    EXPECT_TRUE(t.vtLedgers.Eof());
    EXPECT_THROW(t.vtLedgersid.setAsString("x"), EDatabaseError);  // not in insert state
}

}  // namespace
}  // namespace kavro
