// Writes a realistic synthetic XAF 3.1 audit file: a Dutch company with relations (addresses,
// bank accounts), a chart of accounts, VAT codes, periods, an opening balance and balanced
// journal transactions over periods 0-12 with the odd period 55. The same seed and size give the
// same file, byte for byte.
//
// --inject-findings N writes a file whose check findings are known: N unbalanced transactions, N
// lines with an unknown account and N with an unknown relation (each ID distinct), N transactions
// dated outside the year (half of them on a day that does not exist), N with an unknown period, N
// repeated transaction numbers and N lines with an invalid amount or amount type; with N > 0 the
// declared counts and totals of the transactions and the opening balance are N (cents) too high.
// Without it (or with N = 0) every check is ok on the file.
//
// --all-line-children gives every journal line every optional child a line can have, in their
// order (recRef, matchKeyID, custSupID of a known relation, invRef, orderRef, receivingDocRef,
// shipDocRef, costID, prodID, projID, artGrpID, qntityID and qntity, one vat with one of the file's
// VAT codes, one currency), where by default only some lines carry some of them: the heaviest lines
// a file can have. The checks find the same as without it; --size gives fewer transactions.
//
//   generate_auditfile [--seed N] (--transactions N | --size 100M|2G|BYTES) [--inject-findings N]
//                      [--all-line-children] [--output FILE]

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: tiny, fast and the same on every platform (std distributions are not).
class Random {
public:
    // The seed is the whole state, so two Random objects with equal seeds give equal sequences.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        // Each call moves the state on by a fixed step and then mixes it, so a result depends only
        // on the seed and on how many calls came before.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // This is plain modulo, so below(12) gives 0 to 11, and n must not be zero.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // chance(15) is true when the draw from 0..99 is 0..14, which is 15 of the 100 values.
    bool chance(unsigned percent) { return below(100) < percent; }
    // One draw gives an index below the array's length, so every entry of a fixed table can come
    // up.
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(N)]; }

private:
    std::uint64_t state_;
};

// Output goes to a file, or is only counted (the first pass that sizes the file and sums it).
class Sink {
public:
    // A null file turns the sink into a byte counter; the reserve matches the flush threshold in
    // put, so appending rarely reallocates.
    explicit Sink(std::FILE* file) : file_(file) { buffer_.reserve(1 << 20); }
    // Destruction flushes what is left, so a Sink on a real file must be destroyed before that
    // file is closed.
    ~Sink() { flush(); }
    void put(std::string_view s)
    {
        // Counting comes before the null check, so a counting pass measures exactly the bytes a
        // real pass would write.
        written_ += s.size();
        if (!file_) return;
        buffer_.append(s);
        // Data goes out in chunks of about 1,048,576 bytes rather than one fwrite per fragment.
        if (buffer_.size() >= (1 << 20)) flush();
    }
    void flush()
    {
        if (file_ && !buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }
    std::uint64_t written() const { return written_; }

private:
    std::FILE* file_;
    std::string buffer_;
    std::uint64_t written_ = 0;
};

// Writes indented XML with two spaces per open element; it keeps no stack of tags, so each close
// must name its open's tag and come in reverse order.
class Xml {
public:
    explicit Xml(Sink& sink) : sink_(sink) {}
    // The depth rises after the tag is written, so this element's children are indented one level
    // deeper than it.
    void open(std::string_view tag)
    {
        indent();
        sink_.put("<");
        sink_.put(tag);
        sink_.put(">\n");
        ++depth_;
    }
    void close(std::string_view tag)
    {
        // The depth drops before indenting, so the closing tag lines up with its opening tag.
        --depth_;
        indent();
        sink_.put("</");
        sink_.put(tag);
        sink_.put(">\n");
    }
    // Writes a leaf element on one line, as <tag>value</tag>, with the value escaped and the depth
    // left unchanged.
    void text(std::string_view tag, std::string_view value)
    {
        indent();
        sink_.put("<");
        sink_.put(tag);
        sink_.put(">");
        escaped(value);
        sink_.put("</");
        sink_.put(tag);
        sink_.put(">\n");
    }
    void number(std::string_view tag, std::uint64_t value) { text(tag, std::to_string(value)); }
    // Output goes out as given, with no indent and no escaping; it is used for the prolog and the
    // root element.
    void raw(std::string_view s) { sink_.put(s); }

private:
    void indent()
    {
        // Depth 3 gives 6 spaces, and from depth 32 on the indent stays at 64.
        static const std::string spaces(64, ' ');
        sink_.put(std::string_view(spaces).substr(0, std::min<std::size_t>(2 * depth_, 64)));
    }
    // Runs of plain characters are copied in one piece and only &, < and > are replaced: "A&B"
    // goes out as "A", "&amp;", "B". Quotes stay as they are, which is enough for element text.
    void escaped(std::string_view s)
    {
        std::size_t from = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char* entity = s[i] == '&' ? "&amp;" : s[i] == '<' ? "&lt;" : s[i] == '>' ? "&gt;" : nullptr;
            if (!entity) continue;
            sink_.put(s.substr(from, i - from));
            sink_.put(entity);
            from = i + 1;
        }
        sink_.put(s.substr(from));
    }
    Sink& sink_;
    int depth_ = 0;
};

// 12345 cents becomes "123.45" and 5 becomes "0.05": the whole part, then the remainder padded to
// two digits.
std::string money(std::int64_t cents)
{
    char out[32];
    std::snprintf(out, sizeof out, "%" PRId64 ".%02" PRId64, cents / 100, cents % 100);
    return out;
}

// 7 becomes "07", so months and days fit the YYYY-MM-DD dates built below.
std::string twoDigits(int n)
{
    char out[8];
    std::snprintf(out, sizeof out, "%02d", n);
    return out;
}

// ---- the company's fixed data ----------------------------------------------------------------

struct Account {
    const char* id;
    const char* desc;
    const char* type;  // B balance, P profit and loss
};

constexpr Account kAccounts[] = {
    {"0100", "Bedrijfspanden", "B"},        {"0110", "Afschrijving bedrijfspanden", "B"},
    {"0200", "Inventaris", "B"},            {"0210", "Afschrijving inventaris", "B"},
    {"0300", "Vervoermiddelen", "B"},       {"0500", "Eigen vermogen", "B"},
    {"0600", "Lening Rabobank", "B"},       {"1000", "Kas", "B"},
    {"1100", "ING Bank zakelijk", "B"},     {"1110", "Rabobank spaarrekening", "B"},
    {"1300", "Debiteuren", "B"},            {"1500", "Te vorderen omzetbelasting", "B"},
    {"1510", "Af te dragen omzetbelasting", "B"}, {"1520", "Afdracht omzetbelasting", "B"},
    {"1600", "Crediteuren", "B"},           {"1700", "Te betalen loonheffing", "B"},
    {"2000", "Tussenrekening lonen", "B"},  {"2200", "Vooruitbetaalde kosten", "B"},
    {"3000", "Voorraad grondstoffen", "B"}, {"4000", "Brutolonen", "P"},
    {"4010", "Sociale lasten", "P"},        {"4100", "Huur bedrijfsruimte", "P"},
    {"4110", "Gas, water en elektra", "P"}, {"4200", "Autokosten", "P"},
    {"4300", "Kantoorbenodigdheden", "P"},  {"4310", "Telefoon en internet", "P"},
    {"4400", "Reclame- en advertentiekosten", "P"}, {"4500", "Accountantskosten", "P"},
    {"4600", "Representatiekosten", "P"},   {"4700", "Bankkosten", "P"},
    {"4800", "Afschrijvingskosten", "P"},   {"7000", "Inkoop grondstoffen", "P"},
    {"7100", "Inkoop handelsgoederen", "P"}, {"8000", "Omzet hoog tarief", "P"},
    {"8010", "Omzet laag tarief", "P"},     {"8100", "Omzet verlegd", "P"},
    {"8900", "Overige opbrengsten", "P"},   {"9000", "Rentebaten en -lasten", "P"},
};

constexpr const char* kCompanyWords[] = {
    "Bakkerij", "Café", "Brasserie", "Bloemenhandel", "Coöperatie", "Installatiebedrijf", "Drukkerij",
    "Garage", "Kaashandel", "Timmerfabriek", "Reisbureau", "Boekhandel", "Visserij", "Hoveniersbedrijf",
    "Schildersbedrijf", "Transportbedrijf", "Zuivelfabriek", "Apotheek", "Architectenbureau", "Kapsalon"};
constexpr const char* kFamilyNames[] = {
    "De Vries", "Jansen", "Van den Berg", "Bakker", "Van Dijk", "Visser", "Smit", "Meijer", "De Boer",
    "Mulder", "De Groot", "Bos", "Vos", "Peters", "Hendriks", "Van Leeuwen", "Dekker", "Brouwer",
    "De Wit", "Dijkstra", "Smits", "De Graaf", "Van der Meer", "Van der Linden", "Kok", "Jacobs",
    "Çelik", "Öztürk", "Van Loon", "Verhoeven", "Coenen", "Hoëveler", "Ruïz", "Maës", "Ĳzerman"};
constexpr const char* kFirstNames[] = {"Jan", "Anouk", "Pieter", "Sanne", "Joëlle", "Daan", "Eva", "Zoë",
                                       "Thijs", "Noël", "Femke", "Bram", "Chloë", "Ruud", "Inge", "René"};
constexpr const char* kLegalForms[] = {"B.V.", "V.O.F.", "& Zn.", "N.V.", "", "Holding B.V."};
constexpr const char* kStreets[] = {"Hoofdstraat", "Kerkstraat", "Dorpsstraat", "Stationsweg", "Molenweg",
                                    "Schoolstraat", "Julianastraat", "Prins Hendrikkade", "Marktplein",
                                    "Industrieweg", "Burgemeester de Zeeuwstraat", "Coöperatiestraat"};
struct City {
    const char* name;
    const char* postcode;
};
constexpr City kCities[] = {{"Amsterdam", "1012"}, {"Rotterdam", "3011"}, {"Den Haag", "2511"},
                            {"Utrecht", "3511"},   {"Eindhoven", "5611"}, {"Groningen", "9711"},
                            {"Tilburg", "5038"},   {"Almere", "1315"},    {"Breda", "4811"},
                            {"Nijmegen", "6511"},  {"Enschede", "7511"},  {"Leeuwarden", "8911"},
                            {"'s-Hertogenbosch", "5211"}, {"Zwolle", "8011"}, {"Maastricht", "6211"}};
constexpr const char* kBanks[] = {"INGBNL2A", "RABONL2U", "ABNANL2A", "SNSBNL2A", "TRIONL2U", "ASNBNL21"};
constexpr const char* kCostAccounts[] = {"4100", "4110", "4200", "4300", "4310", "4400", "4500", "4600"};
// The table has 21 letters; below(21) and below(4) index into it further down.
constexpr const char* kLetters = "ABCDEFGHJKLMNPRSTVWXZ";

struct Relation {
    std::string id;
    std::string name;
};

std::string relationName(Random& r)
{
    std::string name = std::string(r.pick(kCompanyWords)) + " " + r.pick(kFamilyNames);
    const char* form = r.pick(kLegalForms);
    // An empty legal form adds nothing, so the name gets no trailing space.
    if (*form) name += std::string(" ") + form;
    return name;
}

// ---- transactions ----------------------------------------------------------------------------

struct Journal {
    const char* id;
    const char* desc;
    const char* type;
    const char* offsetAccount;
    unsigned share;  // parts of the transactions out of 100
};

// The shares add up to 100. The memorial journal has no offset account, so it gets no offsetAccID,
// and as the last journal it takes whatever rounding leaves.
constexpr Journal kJournals[] = {
    {"70", "Verkoopboek", "S", "1300", 40}, {"60", "Inkoopboek", "P", "1600", 25},
    {"10", "Kasboek", "C", "1000", 8},      {"20", "ING Bank zakelijk", "B", "1100", 17},
    {"90", "Memoriaal", "M", "", 10},
};

struct Line {
    const char* account;
    std::int64_t cents;
    bool debit;
    int vatPercent = -1;  // -1: no vat element
    const char* invalidAmount = nullptr;  // written instead of the amount or type; the line is in no total
    const char* invalidType = nullptr;
};

// The findings injected into single transactions, one kind per chosen transaction.
enum class Finding { Unbalanced, UnknownAccount, UnknownRelation, DateOutsideYear, UnknownPeriod, RepeatedNumber,
                     // kKinds counts the seven kinds above it and is used only as that count,
                     // never as a finding.
                     InvalidAmount, kKinds };

// Holds running counts of the trLine elements written and of the valid debit and credit cents. A
// line with an invalid amount or type counts as a line but adds no cents.
struct Totals {
    std::uint64_t lines = 0;
    std::int64_t debit = 0;
    std::int64_t credit = 0;
};

struct Settings {
    std::uint64_t seed = 1;
    std::uint64_t transactions = 0;
    // When set, main replaces transactions with a count estimated from a sample's bytes per
    // transaction.
    std::uint64_t targetBytes = 0;
    std::string output;
    std::uint64_t findings = 0;  // of each kind
    bool allLineChildren = false;  // every optional child on every journal line
};

class Generator {
public:
    // Relations come first from a Random on the seed alone, then the company name from the same
    // sequence, so both are fixed by the seed and the transaction count.
    explicit Generator(const Settings& s) : settings_(s)
    {
        Random r(s.seed);
        // There is one relation per 150 transactions, at least 12 and at most 50,000: 30,000
        // transactions give 200, and fewer than 1,800 give 12.
        const std::uint64_t relationCount = std::min<std::uint64_t>(50000, std::max<std::uint64_t>(12, s.transactions / 150));
        for (std::uint64_t i = 0; i < relationCount; ++i) {
            // Every third relation is a supplier, so IDs run D10001, D10002, C10003, D10004 and so
            // on.
            const bool supplier = i % 3 == 2;
            relations_.push_back({(supplier ? "C" : "D") + std::to_string(10001 + i), relationName(r)});
        }
        companyName_ = relationName(r);
    }

    void write(Sink& sink)
    {
        // Must follow sumUp, because company() writes transactionTotals_ into the transactions
        // element; without it those totals are written as zeros.
        Xml x(sink);
        x.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        x.raw("<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
        // A copy of the writer at depth 0 that shares the same sink; the root element was written
        // raw, so it did not raise the depth.
        Xml body = x;
        header(body);
        body.open("company");
        company(body);
        // company() leaves the transactions element open after its totals, and journals() writes
        // the journals into it and closes it.
        journals(body);
        body.close("company");
        x.raw("</auditfile>\n");
    }

    // Runs the journals once without output: the totals that the transactions element states.
    void sumUp()
    {
        // The XML is only counted and thrown away; just the totals are kept.
        Sink counter(nullptr);
        Xml x(counter);
        // Each journal uses its own Random, seeded from the seed and the journal's index. This
        // pass and the real one therefore make the same draws, and the stated totals match the
        // lines written.
        transactionTotals_ = journals(x);
    }

    // Bytes of file per transaction, measured on a whole sample file (relations grow with it).
    static double bytesPerTransaction(const Settings& s)
    {
        Settings sample = s;
        sample.transactions = 20000;
        sample.findings = 0;  // a handful of findings do not change the size
        Generator g(sample);
        // The sample is summed first so that its declared totals have their real width in bytes.
        g.sumUp();
        Sink counter(nullptr);
        g.write(counter);
        // The bytes of the whole sample file, header and relations included, are divided by its
        // 20,000 transactions.
        return static_cast<double>(counter.written()) / 20000.0;
    }

private:
    void header(Xml& x)
    {
        x.open("header");
        x.text("fiscalYear", "2025");
        x.text("startDate", "2025-01-01");
        x.text("endDate", "2025-12-31");
        x.text("curCode", "EUR");
        x.text("dateCreated", "2026-02-16");
        x.text("softwareDesc", "Kavro testgegevens");
        x.text("softwareVersion", "1.0");
        x.close("header");
    }

    void address(Xml& x, Random& r, std::string_view tag)
    {
        // The city is drawn before anything is written, so the postcode's four digits belong to
        // that city.
        const City& city = r.pick(kCities);
        x.open(tag);
        x.text("streetname", r.pick(kStreets));
        x.text("number", std::to_string(1 + r.below(240)));
        // 15% of addresses get a house-number letter from the first four of kLetters, A to D.
        if (r.chance(15)) x.text("numberExtension", std::string(1, kLetters[r.below(4)]));
        x.text("city", city.name);
        // A postcode is the city's four digits, a space, then two of the 21 letters.
        x.text("postalCode", std::string(city.postcode) + " " + kLetters[r.below(21)] + kLetters[r.below(21)]);
        x.text("country", "NL");
        x.close(tag);
    }

    void company(Xml& x)
    {
        // The company has a Random of its own, so its draws do not shift the relations' or the
        // journals' sequences.
        Random r(settings_.seed * 7919 + 1);
        x.text("companyIdent", "KvK " + std::to_string(30000000 + r.below(9999999)));
        x.text("companyName", companyName_);
        x.text("taxRegistrationCountry", "NL");
        x.text("taxRegIdent", "NL" + std::to_string(800000000 + r.below(99999999)) + "B01");
        address(x, r, "streetAddress");
        address(x, r, "postalAddress");

        x.open("customersSuppliers");
        for (const Relation& rel : relations_) {
            x.open("customerSupplier");
            x.text("custSupID", rel.id);
            x.text("custSupName", rel.name);
            x.text("contact", std::string(r.pick(kFirstNames)) + " " + r.pick(kFamilyNames));
            // A 0 and then nine digits, since 100000000 plus below(899999999) stays under
            // 999999999.
            x.text("telephone", "0" + std::to_string(100000000 + r.below(899999999)));
            if (r.chance(30)) x.text("fax", "0" + std::to_string(100000000 + r.below(899999999)));
            x.text("eMail", "info@" + rel.id + ".example.nl");
            if (r.chance(50)) x.text("website", "https://www." + rel.id + ".example.nl");
            x.text("commerceNr", std::to_string(10000000 + r.below(89999999)));
            x.text("taxRegistrationCountry", "NL");
            x.text("taxRegIdent", "NL" + std::to_string(100000000 + r.below(899999999)) + "B01");
            x.text("relationshipID", rel.id);
            // Customers (D...) get type C and group DEB; suppliers (C...) get type S and group
            // CRED.
            x.text("custSupTp", rel.id[0] == 'D' ? "C" : "S");
            x.text("custSupGrpID", rel.id[0] == 'D' ? "DEB" : "CRED");
            address(x, r, "streetAddress");
            if (r.chance(20)) address(x, r, "postalAddress");
            // Each relation has one bank account, or two for 10% of relations.
            for (int b = r.chance(10) ? 2 : 1; b > 0; --b) {
                const std::string bic = r.pick(kBanks);
                x.open("bankAccount");
                // The account number is NL, two digits from 10 to 98, the first four letters of
                // the BIC, then ten digits.
                x.text("bankAccNr", "NL" + twoDigits(static_cast<int>(10 + r.below(89))) + bic.substr(0, 4) +
                                        std::to_string(1000000000 + r.below(8999999999ULL)));
                x.text("bankIdCd", bic);
                x.close("bankAccount");
            }
            x.close("customerSupplier");
        }
        x.close("customersSuppliers");

        x.open("generalLedger");
        for (const Account& a : kAccounts) {
            x.open("ledgerAccount");
            x.text("accID", a.id);
            x.text("accDesc", a.desc);
            x.text("accTp", a.type);
            x.close("ledgerAccount");
        }
        x.close("generalLedger");

        x.open("vatCodes");
        // There are four VAT codes, and the vatID written on lines (H, L or 0) is one of them.
        const char* vat[][2] = {{"H", "BTW hoog 21%"}, {"L", "BTW laag 9%"}, {"V", "BTW verlegd"}, {"0", "Geen BTW"}};
        for (auto& v : vat) {
            x.open("vatCode");
            x.text("vatID", v[0]);
            x.text("vatDesc", v[1]);
            x.text("vatToPayAccID", "1510");
            x.text("vatToClaimAccID", "1500");
            x.close("vatCode");
        }
        x.close("vatCodes");

        static const char* kMonths[] = {"januari", "februari", "maart", "april", "mei", "juni", "juli",
                                        "augustus", "september", "oktober", "november", "december"};
        // February has 28 days because 2025 is not a leap year.
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        x.open("periods");
        // Periods 0 and 55 are single days, the first and last of the year, around the twelve
        // months.
        extraPeriod(x, 0, "Openingsperiode 2025");
        for (int m = 1; m <= 12; ++m) {
            x.open("period");
            x.number("periodNumber", static_cast<std::uint64_t>(m));
            x.text("periodDesc", std::string(kMonths[m - 1]) + " 2025");
            x.text("startDatePeriod", "2025-" + twoDigits(m) + "-01");
            x.text("endDatePeriod", "2025-" + twoDigits(m) + "-" + twoDigits(kDays[m - 1]));
            x.close("period");
        }
        extraPeriod(x, 55, "Correcties 2025");
        x.close("periods");

        // The opening balance draws from the company's Random after the relations, so its amounts
        // also depend only on the seed.
        openingBalance(x, r);

        // With findings set, each declared figure is that many units too high: 3 findings raise
        // linesCount by 3 and each total by 0.03.
        const auto wrong = static_cast<std::int64_t>(settings_.findings);  // declared totals off by this
        x.open("transactions");
        x.number("linesCount", transactionTotals_.lines + settings_.findings);
        x.text("totalDebit", money(transactionTotals_.debit + wrong));
        x.text("totalCredit", money(transactionTotals_.credit + wrong));
    }

    void extraPeriod(Xml& x, int number, const char* desc)
    {
        x.open("period");
        x.number("periodNumber", static_cast<std::uint64_t>(number));
        x.text("periodDesc", desc);
        x.text("startDatePeriod", number == 0 ? "2025-01-01" : "2025-12-31");
        x.text("endDatePeriod", number == 0 ? "2025-01-01" : "2025-12-31");
        x.close("period");
    }

    // The finding injected into transaction `number` (1-based), if any, and which of its kind it is:
    // the kinds take turns on transactions spread evenly over the file.
    std::optional<std::pair<Finding, std::uint64_t>> injectedAt(std::uint64_t number) const
    {
        // There is one slot per finding, so 2 findings of each of the 7 kinds give 14 slots.
        const std::uint64_t slots = settings_.findings * static_cast<std::uint64_t>(Finding::kKinds);
        if (!slots) return std::nullopt;
        // main allows at most transactions / 7 findings of each kind, so slots never exceed
        // transactions and the stride is at least 1.
        const std::uint64_t stride = settings_.transactions / slots;
        // With 1,400 transactions and 14 slots the stride is 100, so transactions 1, 101, ...,
        // 1301 carry a finding and all others none.
        if ((number - 1) % stride != 0 || (number - 1) / stride >= slots) return std::nullopt;
        const std::uint64_t slot = (number - 1) / stride;
        const auto kinds = static_cast<std::uint64_t>(Finding::kKinds);
        // Kinds take turns by slot: slot 0 is the first Unbalanced, slot 1 the first
        // UnknownAccount, and slot 7 the second Unbalanced (k = 1).
        return std::pair(static_cast<Finding>(slot % kinds), slot / kinds);
    }

    void openingBalance(Xml& x, Random& r)
    {
        const char* debitAccounts[] = {"0100", "0200", "0300", "1000", "1100", "1110", "1300", "3000"};
        const char* creditAccounts[] = {"0110", "0210", "0600", "1600", "1510"};
        std::vector<Line> lines;
        std::int64_t debit = 0;
        for (const char* a : debitAccounts) {
            // There are eight debit lines of 1,000.00 up to just under 251,000.00 each.
            lines.push_back({a, static_cast<std::int64_t>(100000 + r.below(25000000)), true});
            debit += lines.back().cents;
        }
        std::int64_t credit = 0;
        for (const char* a : creditAccounts) {
            // Each credit is below 500.00 plus an eighth of the debit total, so the five sum to
            // under 2,500.00 plus five eighths of it. With the debit total at least 8,000.00, that
            // stays below it and the equity line is positive.
            lines.push_back({a, static_cast<std::int64_t>(50000 + r.below(static_cast<std::uint64_t>(debit) / 8)), false});
            credit += lines.back().cents;
        }
        lines.push_back({"0500", debit - credit, false});  // equity closes the balance
        x.open("openingBalance");
        x.text("opBalDate", "2025-01-01");
        x.text("opBalDesc", "Beginbalans 2025");
        // Both declared totals are the debit sum, because the equity line makes the credits equal
        // the debits; the findings offset applies here too.
        const auto wrong = static_cast<std::int64_t>(settings_.findings);
        x.number("linesCount", lines.size() + settings_.findings);
        x.text("totalDebit", money(debit + wrong));
        x.text("totalCredit", money(debit + wrong));
        int nr = 1;
        for (const Line& l : lines) {
            x.open("obLine");
            x.number("nr", static_cast<std::uint64_t>(nr++));
            x.text("accID", l.account);
            x.text("amnt", money(l.cents));
            x.text("amntTp", l.debit ? "D" : "C");
            x.close("obLine");
        }
        x.close("openingBalance");
    }

    // One journal after the other; every transaction balances.
    Totals journals(Xml& x)
    {
        Totals totals;
        std::uint64_t number = 0;
        const std::uint64_t all = settings_.transactions;
        std::uint64_t given = 0;
        for (std::size_t j = 0; j < std::size(kJournals); ++j) {
            const Journal& journal = kJournals[j];
            // Each journal gets its share rounded down and the last takes the rest, so 7
            // transactions give 2, 1, 0, 1 and 3, and 1,000 give 400, 250, 80, 170 and 100.
            const std::uint64_t count = j + 1 == std::size(kJournals) ? all - given : all * journal.share / 100;
            given += count;
            // A journal's draws depend only on the seed, its index and its own transactions, not
            // on the journals written before it.
            Random r(settings_.seed * 1000003 + j);
            x.open("journal");
            x.text("jrnID", journal.id);
            x.text("desc", journal.desc);
            x.text("jrnTp", journal.type);
            if (*journal.offsetAccount) x.text("offsetAccID", journal.offsetAccount);
            // Numbers run from 1 across all journals, so injectedAt sees each transaction's
            // position in the whole file.
            for (std::uint64_t t = 0; t < count; ++t) transaction(x, r, journal, ++number, totals);
            x.close("journal");
        }
        x.close("transactions");
        return totals;
    }

    void transaction(Xml& x, Random& r, const Journal& journal, std::uint64_t number, Totals& totals)
    {
        // 1% of transactions fall in period 0, then 1 in 400 of the rest in period 55, and the
        // others evenly in periods 1 to 12.
        const int period = r.chance(1) ? 0 : r.below(400) == 0 ? 55 : static_cast<int>(1 + r.below(12));
        // Period 0 is dated in January and period 55 in December; days 1 to 28 exist in every
        // month.
        const int month = period >= 1 && period <= 12 ? period : period == 0 ? 1 : 12;
        const std::string date = "2025-" + twoDigits(month) + "-" + twoDigits(static_cast<int>(1 + r.below(28)));
        // Sales go to customers (D...), purchases come from suppliers (C..., every third relation).
        const std::size_t groups = (relations_.size() + 2) / 3;
        // groups counts triples of relations, the last maybe partial, so 12 relations give 4.
        // Purchases take the third of a triple (3k + 2, a supplier) and other journals one of the
        // first two (a customer).
        const std::size_t k = r.below(groups);
        const std::size_t pickIndex = journal.type[0] == 'P' ? 3 * k + 2 : 3 * k + r.below(2);
        // The min keeps the index inside the list when the last triple is incomplete.
        const Relation& rel = relations_[std::min(pickIndex, relations_.size() - 1)];
        // A reference such as S2025-17 is the journal type, the year and the transaction's number;
        // every line uses it as docRef.
        const std::string ref = std::string(journal.type) + "2025-" + std::to_string(number);

        std::vector<Line> lines;
        std::string desc;
        // The net amount in cents is 5.00 or more, usually below 1,505.00, and for 5% of
        // transactions below 50,005.00.
        const auto net = static_cast<std::int64_t>(500 + r.below(r.chance(5) ? 5000000 : 150000));
        // About 70% of transactions are at 21%, 18% at 9% (60% of the remaining 30%), and 12% have
        // no VAT.
        const int vat = r.chance(70) ? 21 : r.chance(60) ? 9 : 0;
        // Tax is truncated: 12,345 cents at 21% gives 2,592.
        const std::int64_t tax = net * vat / 100;
        switch (journal.type[0]) {
        case 'S':
            desc = "Factuur " + ref + " " + rel.name;
            // A debit to receivables of net plus tax is set against credits to revenue and VAT
            // payable, so debits equal credits.
            lines = {{"1300", net + tax, true}, {r.chance(80) ? "8000" : "8010", net, false, vat}};
            if (tax) lines.push_back({"1510", tax, false});
            break;
        case 'P':
            desc = "Inkoopfactuur " + rel.name;
            lines = {{r.chance(50) ? "7000" : r.pick(kCostAccounts), net, true, vat},
                     {"1600", net + tax, false}};
            if (tax) lines.push_back({"1500", tax, true});
            break;
        case 'C':
            desc = r.chance(50) ? "Kasverkoop café-omzet" : "Contante betaling " + rel.name;
            lines = {{"1000", net, true}, {"8010", net, false}};
            break;
        case 'B':
            desc = r.chance(50) ? "Ontvangst " + rel.name : "Betaling € " + money(net) + " aan " + rel.name;
            // The first letter tells the two descriptions apart: a receipt is booked against
            // receivables 1300, a payment against payables 1600.
            if (desc[0] == 'O')
                lines = {{"1100", net, true}, {"1300", net, false}};
            else
                lines = {{"1600", net, true}, {"1100", net, false}};
            // 10% of transactions carry a 0.35 bank charge as an extra balanced pair.
            if (r.chance(10)) lines.push_back({"4700", 35, true}), lines.push_back({"1100", 35, false});
            break;
        default:
            desc = r.chance(50) ? "Loonjournaalpost " + std::string(r.pick(kFirstNames)) : "Afschrijving inventaris";
            // Salaries are wages plus a fifth for social charges, against the wage clearing
            // account: net 1,001 gives 200 and a credit of 1,201.
            if (desc[0] == 'L')
                lines = {{"4000", net, true}, {"4010", net / 5, true}, {"2000", net + net / 5, false}};
            else
                lines = {{"4800", net, true}, {"0210", net, false}};
        }

        // An injected finding changes only what it names; the random draws stay the same.
        int writtenPeriod = period;
        // These copies start as the drawn values, and only the injected kind replaces one of them.
        std::string trDate = date;
        std::string unknownId;  // an injected unknown account or relation
        const char* unknownRelation = nullptr;
        int copies = 1;
        if (const auto injected = injectedAt(number)) {
            const auto [kind, k] = *injected;
            switch (kind) {
            // One cent more on the first line makes the transaction's debits and credits differ by
            // 0.01.
            case Finding::Unbalanced: lines[0].cents += 1; break;
            case Finding::UnknownAccount:
                // k makes each injected ID distinct (ONB1, ONB2, ...), and unknownId lives until
                // this function returns, so the pointer stored in the line stays valid while it is
                // written.
                unknownId = "ONB" + std::to_string(k + 1);
                lines[0].account = unknownId.c_str();
                break;
            case Finding::UnknownRelation:
                unknownId = "ONBREL" + std::to_string(k + 1);
                unknownRelation = unknownId.c_str();
                break;
            // Odd k gets a day that does not exist, and even k the day before the year starts.
            case Finding::DateOutsideYear: trDate = k % 2 ? "2025-02-30" : "2024-12-31"; break;
            // 13 is none of the declared periods 0 to 12 and 55.
            case Finding::UnknownPeriod: writtenPeriod = 13; break;
            // The same transaction is written twice with one nr, and both copies count in the
            // totals.
            case Finding::RepeatedNumber: copies = 2; break;
            case Finding::InvalidAmount:
                // Adds a debit line of 1.00 whose amount (odd k) or amount type (even k) is
                // invalid; it counts as a line but adds to neither total.
                lines.push_back({lines[0].account, 100, true, -1, k % 2 ? "1E2" : nullptr, k % 2 ? nullptr : "d"});
                break;
            case Finding::kKinds: break;
            }
        }

        std::int64_t amount = 0;
        // The transaction's amnt is the sum of its debit lines, the invalid line included.
        for (const Line& l : lines) amount += l.debit ? l.cents : 0;
        for (int copy = 0; copy < copies; ++copy) {
            x.open("transaction");
            x.number("nr", number);
            x.text("desc", desc);
            x.number("periodNumber", static_cast<std::uint64_t>(writtenPeriod));
            x.text("trDt", trDate);
            x.text("amnt", money(amount));
            x.text("amntTp", "D");
            // sourceID is drawn per copy, so the two copies of a repeated transaction can name
            // different sources.
            x.text("sourceID", r.pick(kFirstNames));
            int nr = 1;
            for (const Line& l : lines) {
                const bool all = settings_.allLineChildren;
                const std::string lineNr = std::to_string(nr);
                x.open("trLine");
                x.number("nr", static_cast<std::uint64_t>(nr++));
                x.text("accID", l.account);
                x.text("docRef", ref);
                x.text("effDate", trDate);
                x.text("desc", desc);
                x.text("amnt", l.invalidAmount ? l.invalidAmount : money(l.cents));
                x.text("amntTp", l.invalidType ? l.invalidType : l.debit ? "D" : "C");
                if (all) {
                    x.text("recRef", ref + "/" + lineNr);
                    x.text("matchKeyID", "MK" + std::to_string(number));
                }
                // Sales and purchase lines name the relation, and so do all lines when every child
                // is wanted.
                const bool withRelation = all || journal.type[0] == 'S' || journal.type[0] == 'P';
                // An injected unknown relation replaces the relation on the first line only, in
                // any journal.
                if (unknownRelation && &l == &lines.front())
                    x.text("custSupID", unknownRelation);
                else if (withRelation)
                    x.text("custSupID", rel.id);
                if (withRelation) x.text("invRef", ref);
                if (all) {
                    x.text("orderRef", "ORD" + std::to_string(number));
                    x.text("receivingDocRef", "ONTV" + std::to_string(number));
                    x.text("shipDocRef", "VERZ" + std::to_string(number));
                }
                // costID is KP100 to KP119, on 20% of lines or on all of them.
                if (all || r.chance(20)) x.text("costID", "KP" + std::to_string(100 + r.below(20)));
                if (all) {
                    x.text("prodID", "ART" + std::to_string(10000 + r.below(5000)));
                    x.text("projID", "PRJ2025-" + twoDigits(static_cast<int>(1 + r.below(40))));
                    x.text("artGrpID", "AG" + twoDigits(static_cast<int>(1 + r.below(12))));
                }
                if (all || r.chance(5)) {
                    x.text("qntityID", "ST");
                    // The quantity is 1 to 500.
                    x.number("qntity", 1 + r.below(500));
                }
                // A line without VAT gets the file's no-VAT code when every child is wanted.
                if (l.vatPercent >= 0 || all) {
                    // A line without VAT (-1) is written with percentage 0 and code 0.
                    const int percent = std::max(l.vatPercent, 0);
                    x.open("vat");
                    x.text("vatID", percent == 21 ? "H" : percent == 9 ? "L" : "0");
                    x.text("vatPerc", std::to_string(percent) + ".00");
                    // The VAT amount is worked out from the line's own cents: 10,000 at 21% gives
                    // 2,100.
                    x.text("vatAmnt", money(l.cents * percent / 100));
                    x.text("vatAmntTp", l.debit ? "D" : "C");
                    x.close("vat");
                }
                const bool foreign = r.chance(3);
                // 3% of lines are in dollars; otherwise, when every child is wanted, a EUR
                // currency repeats the line's amount.
                if (foreign || all) {
                    x.open("currency");
                    x.text("curCode", foreign ? "USD" : "EUR");
                    // Dollar amounts are the cents times 1.08, truncated, so 10,000 becomes
                    // 10,800.
                    x.text("curAmnt", money(foreign ? l.cents * 108 / 100 : l.cents));
                    x.close("currency");
                }
                x.close("trLine");
                ++totals.lines;
                // Only valid lines add to the debit or credit total, matching what the checks can
                // sum from the file.
                if (!l.invalidAmount && !l.invalidType) (l.debit ? totals.debit : totals.credit) += l.cents;
            }
            x.close("transaction");
        }
    }

    Settings settings_;
    std::vector<Relation> relations_;
    std::string companyName_;
    // Filled by sumUp and zero until then.
    Totals transactionTotals_;
};

// Reads a number with an optional k, M or G suffix in powers of 1000: "100M" gives 100,000,000 and
// "1.5k" gives 1,500. Any other suffix is ignored.
std::uint64_t parseSize(const char* text)
{
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // end points past the digits, and an empty rest selects the default case.
    switch (end && *end ? *end : ' ') {
    case 'k': case 'K': value *= 1e3; break;
    case 'm': case 'M': value *= 1e6; break;
    case 'g': case 'G': value *= 1e9; break;
    default: break;
    }
    // The conversion drops any fraction.
    return static_cast<std::uint64_t>(value);
}

int usage()
{
    std::fprintf(stderr, "usage: generate_auditfile [--seed N] (--transactions N | --size 100M) [--inject-findings N]\n"
                         "                          [--all-line-children] [--output FILE]\n");
    // Exit code 2 marks bad arguments, as it does for too many findings.
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The only option without a value, so it is handled before the check that a value follows.
        if (arg == "--all-line-children") {
            s.allLineChildren = true;
            continue;
        }
        // Any other option given as the last argument has no value.
        if (i + 1 >= argc) return usage();
        // strtoull gives 0 for text that is not a number.
        if (arg == "--seed") s.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--transactions") s.transactions = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--size") s.targetBytes = parseSize(argv[++i]);
        else if (arg == "--output") s.output = argv[++i];
        else if (arg == "--inject-findings") s.findings = std::strtoull(argv[++i], nullptr, 10);
        else return usage();
    }
    if (!s.transactions && !s.targetBytes) return usage();
    // --size wins over --transactions: the count is the target bytes divided by the sample's bytes
    // per transaction, and at least 1.
    if (s.targetBytes) s.transactions = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(s.targetBytes / Generator::bytesPerTransaction(s)));
    // Each kind needs one transaction per finding: 100 transactions allow up to 14 of each kind.
    // This also keeps injectedAt's stride at least 1.
    if (s.findings > s.transactions / static_cast<std::uint64_t>(Finding::kKinds)) {
        std::fprintf(stderr, "generate_auditfile: too few transactions for %" PRIu64 " findings of each kind\n", s.findings);
        return 2;
    }

    // Binary mode, so the bytes written to the file are the bytes the sink counted.
    std::FILE* out = s.output.empty() ? stdout : std::fopen(s.output.c_str(), "wb");
    if (!out) {
        std::perror(s.output.c_str());
        return 1;
    }
    Generator g(s);
    // The totals are summed first, then the real pass writes them out.
    g.sumUp();
    {
        // Scoped so the sink flushes its buffer before the file is closed.
        Sink sink(out);
        g.write(sink);
    }
    // fclose can fail on the last buffered write; stdout is left open.
    if (out != stdout && std::fclose(out) != 0) {
        std::perror(s.output.c_str());
        return 1;
    }
    return 0;
}
