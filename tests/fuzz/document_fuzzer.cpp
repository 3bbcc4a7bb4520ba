// libFuzzer target: arbitrary bytes are opened as an audit file and, when they open, every accessor
// of the model is read; then the bytes are loaded as a file, stage by stage, into the tables, and a
// grid's random choices (drawn from the bytes) are made on the loaded rows.
// Errors are expected; crashes, hangs and leaks are not.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <functional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "core/document/auditfile.h"
#include "core/document/document.h"
#include "core/document/errors.h"
#include "core/loader/answer_yes.h"
#include "core/loader/audit_loader.h"
#include "fuzz/grid_choices_fuzz.h"
#include "support/tree_description.h"

namespace {

using namespace kavro;

// Sizes and values from every read are added here, so each read's result is used.
std::size_t sink = 0;

// Runs one accessor and adds a string_view's size, or the returned number, to sink. An Exception
// from the accessor is caught, because malformed input is expected to fail there; other exception
// types propagate.
template <class Read>
void read(Read&& r)
{
    try {
        if constexpr (std::is_same_v<decltype(r()), std::string_view>)
            sink += r().size();
        else
            sink += r();
    } catch (const Exception&) {
    }
}

// Reads every item of a list (up to a bound, so huge lists stay quick) with `each`, then probes
// the bounds.
template <class List, class Each>
void items(const List& list, Each&& each)
{
    // Only the first 64 items are visited, however large count() is.
    const int n = list.count();
    for (int i = 0; i < n && i < 64; ++i) each(list.item(i));
    // node(n) and node(-1) are one past each end of the list; any Exception they raise is caught
    // by read.
    read([&] { return list.node(n).localName(); });
    read([&] { return list.node(-1).localName(); });
}

// Reads each part of one address; used for the street and postal addresses of both the company and
// its customers or suppliers.
template <class A>
void address(const A& a)
{
    read([&] { return a.streetname(); });
    read([&] { return a.number(); });
    read([&] { return a.numberExtension(); });
    read([&] { return a.property(); });
    read([&] { return a.city(); });
    read([&] { return a.postalCode(); });
    read([&] { return a.region(); });
    read([&] { return a.country(); });
}

// Reads the VAT items and the currency of one line; shared by transaction lines and subledger
// lines.
template <class V, class C>
void vatAndCurrency(const V& vats, const C& c)
{
    items(vats, [](const auto& v) {
        read([&] { return v.vatID(); });
        read([&] { return v.vatPerc(); });
        read([&] { return v.vatAmnt(); });
        read([&] { return v.vatAmntTp(); });
    });
    read([&] { return c.curCode(); });
    read([&] { return c.curAmnt(); });
}

// Reads the fields that opening-balance subledger lines and transaction subledger lines have in
// common; an empty tryQntity counts as 0.
template <class L>
void subledgerLine(const L& l)
{
    read([&] { return l.nr(); });
    read([&] { return l.desc(); });
    read([&] { return l.amnt(); });
    read([&] { return l.amntTp(); });
    read([&] { return l.docRef(); });
    read([&] { return l.recRef(); });
    read([&] { return l.custSupID(); });
    read([&] { return l.invRef(); });
    read([&] { return l.invPurSalTp(); });
    read([&] { return l.invTp(); });
    read([&] { return l.invDt(); });
    read([&] { return l.invDueDt(); });
    read([&] { return l.mutTp(); });
    read([&] { return l.costID(); });
    read([&] { return l.prodID(); });
    read([&] { return l.projID(); });
    read([&] { return l.artGrpID(); });
    read([&] { return l.qntityID(); });
    read([&] { return l.qntity(); });
    read([&] { return l.tryQntity().value_or(0); });
}

// Reads the header and totals shared by both kinds of subledger.
template <class S>
void subledgerHeader(const S& s)
{
    read([&] { return s.sbType(); });
    read([&] { return s.sbDesc(); });
    read([&] { return s.linesCount(); });
    read([&] { return s.totalDebit(); });
    read([&] { return s.totalCredit(); });
}

// Reads every accessor of the model, from header and company data through ledger, VAT codes,
// periods and opening balance to the journals and subledgers. Every read goes through read or
// items, so a failing accessor does not stop the rest.
void walk(const IXMLAuditfile& root)
{
    const auto h = root.header();
    read([&] { return h.fiscalYear(); });
    read([&] { return h.startDate(); });
    read([&] { return h.endDate(); });
    read([&] { return h.curCode(); });
    read([&] { return h.dateCreated(); });
    read([&] { return h.softwareDesc(); });
    read([&] { return h.softwareVersion(); });

    const auto c = root.company();
    read([&] { return c.companyIdent(); });
    read([&] { return c.companyName(); });
    read([&] { return c.taxRegistrationCountry(); });
    read([&] { return c.taxRegIdent(); });
    items(c.streetAddress(), [](const auto& a) { address(a); });
    items(c.postalAddress(), [](const auto& a) { address(a); });
    items(c.customersSuppliers(), [](const auto& r) {
        read([&] { return r.custSupID(); });
        read([&] { return r.custSupName(); });
        read([&] { return r.contact(); });
        read([&] { return r.telephone(); });
        read([&] { return r.fax(); });
        read([&] { return r.eMail(); });
        read([&] { return r.website(); });
        read([&] { return r.commerceNr(); });
        read([&] { return r.taxRegistrationCountry(); });
        read([&] { return r.taxRegIdent(); });
        read([&] { return r.relationshipID(); });
        read([&] { return r.custSupTp(); });
        read([&] { return r.custSupGrpID(); });
        items(r.streetAddress(), [](const auto& a) { address(a); });
        items(r.postalAddress(), [](const auto& a) { address(a); });
        items(r.bankAccount(), [](const auto& b) {
            read([&] { return b.bankAccNr(); });
            read([&] { return b.bankIdCd(); });
        });
    });
    const auto gl = c.generalLedger();
    items(gl.ledgerAccount(), [](const auto& a) {
        read([&] { return a.accID(); });
        read([&] { return a.accDesc(); });
        read([&] { return a.accTp(); });
    });
    items(gl.taxonomies(), [](const auto& t) {
        read([&] { return t.taxoRef(); });
        items(t.taxoElement(), [](const auto& e) {
            read([&] { return e.txCd(); });
            read([&] { return e.txClusCd(); });
            read([&] { return e.txClusCtxtID(); });
            read([&] { return e.glAccID(); });
        });
    });
    items(gl.basics(), [](const auto& b) {
        read([&] { return b.basicType(); });
        read([&] { return b.basicID(); });
        read([&] { return b.basicDesc(); });
    });
    items(c.vatCodes(), [](const auto& v) {
        read([&] { return v.vatID(); });
        read([&] { return v.vatDesc(); });
        read([&] { return v.vatToPayAccID(); });
        read([&] { return v.vatToClaimAccID(); });
    });
    items(c.periods(), [](const auto& p) {
        read([&] { return p.periodNumber(); });
        read([&] { return p.periodDesc(); });
        read([&] { return p.startDatePeriod(); });
        read([&] { return p.startTimePeriod(); });
        read([&] { return p.endDatePeriod(); });
        read([&] { return p.endTimePeriod(); });
    });

    const auto ob = c.openingBalance();
    read([&] { return ob.opBalDate(); });
    read([&] { return ob.opBalDesc(); });
    read([&] { return ob.linesCount(); });
    read([&] { return ob.totalDebit(); });
    read([&] { return ob.totalCredit(); });
    items(ob.obLine(), [](const auto& l) {
        read([&] { return l.nr(); });
        read([&] { return l.accID(); });
        read([&] { return l.amnt(); });
        read([&] { return l.amntTp(); });
    });
    items(ob.obSubledgers(), [](const auto& s) {
        subledgerHeader(s);
        items(s.obSbLine(), [](const auto& l) {
            subledgerLine(l);
            read([&] { return l.obLineNr(); });
        });
    });

    const auto t = c.transactions();
    read([&] { return t.linesCount(); });
    read([&] { return t.totalDebit(); });
    read([&] { return t.totalCredit(); });
    items(t.journal(), [](const auto& j) {
        read([&] { return j.jrnID(); });
        read([&] { return j.desc(); });
        read([&] { return j.jrnTp(); });
        read([&] { return j.offsetAccID(); });
        read([&] { return j.bankAccNr(); });
        items(j.transaction(), [](const auto& tr) {
            read([&] { return tr.nr(); });
            read([&] { return tr.desc(); });
            read([&] { return tr.periodNumber(); });
            // Both periodNumber and its optional form are read; an empty optional counts as 0.
            read([&] { return tr.tryPeriodNumber().value_or(0); });
            read([&] { return tr.trDt(); });
            read([&] { return tr.amnt(); });
            read([&] { return tr.amntTp(); });
            read([&] { return tr.sourceID(); });
            items(tr.trLine(), [](const auto& l) {
                read([&] { return l.nr(); });
                read([&] { return l.accID(); });
                read([&] { return l.docRef(); });
                read([&] { return l.effDate(); });
                read([&] { return l.desc(); });
                read([&] { return l.amnt(); });
                read([&] { return l.amntTp(); });
                read([&] { return l.custSupID(); });
                read([&] { return l.invRef(); });
                read([&] { return l.costID(); });
                read([&] { return l.prodID(); });
                read([&] { return l.projID(); });
                read([&] { return l.artGrpID(); });
                read([&] { return l.qntityID(); });
                read([&] { return l.qntity(); });
                read([&] { return l.tryQntity().value_or(0); });
                vatAndCurrency(l.vat(), l.currency());
            });
        });
    });
    items(t.subledgers(), [](const auto& s) {
        subledgerHeader(s);
        items(s.sbLine(), [](const auto& l) {
            subledgerLine(l);
            read([&] { return l.jrnID(); });
            read([&] { return l.trNr(); });
            read([&] { return l.trLineNr(); });
            vatAndCurrency(l.vat(), l.currency());
        });
    });
}

// What a load left: the message it failed with, the three tables' cells, the overview and the
// number of check results.
std::string loadOutcome(AuditLoader& loader, const std::function<void()>& load)
{
    // outcome stays empty when the load succeeds. Otherwise it starts with the error message, and
    // the cells that follow show what was loaded before the failure.
    std::string outcome;
    try {
        load();
    } catch (const Exception& e) {
        outcome = std::string("error: ") + e.what() + "\n";
    }
    // Cells are joined with "|" row by row across the three tables, so any difference in order or
    // content changes the string.
    for (const Table* t : {&loader.vtDebCred, &loader.vtLedgers, &loader.vtTransact})
        for (int r = 0; r < t->RecordCount(); ++r)
            for (int f = 0; f < static_cast<int>(t->fields().size()); ++f) outcome += t->asString(r, f) + '|';
    for (const std::string& line : loader.Mdata) outcome += line + '\n';
    // The number of check results ends the string, so loads that give different numbers of results
    // also differ.
    return outcome + std::to_string(loader.checkResults.size());
}

// A load of a document parsed in parts (freed behind the journal reader as it goes) must leave
// what a load of the one parse leaves.
void compareLoadInPartsWithWhole(std::string_view text, std::size_t partBytes)
{
    // Both loaders share one AnswerYes user; a part size of 0 gives the single parse.
    AnswerYes user;
    AuditLoader whole(user), inParts(user);
    const std::string a = loadOutcome(whole, [&] { whole.load(OpenAuditfileDocumentFromBytes(text, 0)); });
    const std::string b = loadOutcome(inParts, [&] { inParts.load(OpenAuditfileDocumentFromBytes(text, partBytes)); });
    // A mismatch traps, so the fuzzer records the input as a crash.
    if (a != b) __builtin_trap();
}

// A whole load of the bytes as a file, with the decimal separator and a Stop at the n-th report
// chosen by the input's last byte.
void load(const std::uint8_t* data, std::size_t size)
{
    // memfd_create gives an in-memory file whose bytes loadfile reads through its path under
    // /proc/self/fd.
    const int fd = ::memfd_create("kavro-fuzz", 0);
    if (fd < 0) return;
    // Only a complete write goes on to load; after a short write the descriptor is still closed.
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        // From the last byte: bit 0 picks "," over ".", bit 1 turns on a stop, and the bits above
        // give the report at which to stop. For example, 0x0B picks comma and stops at report 0x0B
        // >> 2 = 2.
        const unsigned choice = size ? data[size - 1] : 0;
        AnswerYes user;
        AuditLoader loader(user, NumberFormat{choice & 1 ? "," : "."});
        int reports = 0;
        // -1 is never reached, because reports starts at 0 and only increases.
        const int stopAt = choice & 2 ? static_cast<int>(choice >> 2) : -1;
        loader.OnProgress = [&](AuditLoader&) {
            // The comparison uses reports before it is incremented, so stopAt 0 throws on the
            // first report. The Exception ends loadfile and is caught below it.
            if (reports++ == stopAt) throw Exception("Gestopt door gebruiker!");
        };
        try {
            loader.loadfile("/proc/self/fd/" + std::to_string(fd));
        } catch (const Exception&) {
        }
        // Cells are read whether the load finished, was stopped or failed.
        for (const Table* t : {&loader.vtDebCred, &loader.vtLedgers, &loader.vtTransact})
            for (int r = 0; r < t->RecordCount(); ++r)
                for (int f = 0; f < static_cast<int>(t->fields().size()); ++f) sink += t->asString(r, f).size();
        std::uint64_t seed = 0xcbf29ce484222325;  // FNV-1a of the bytes
        for (std::size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 0x100000001b3;
        // The seed comes only from the input bytes, so the same input always makes the same grid
        // choices; the DebCred grid gets a shifted seed so its choices differ.
        fuzz::exerciseGridChoices(loader.vtTransact.snapshot(), seed);
        fuzz::exerciseGridChoices(loader.vtDebCred.snapshot(), seed >> 1);
    }
    ::close(fd);
}



// A text read in parts must give the tree, or the error, that one parse gives.
void compareSplitWithWhole(std::string_view text, std::size_t partBytes)
{
    // Each side is either the tree description or the error text, so a success must match a
    // success and a failure must match the same failure.
    std::string whole, inParts;
    try {
        whole = test::describeTree(Document::openBytes(text, 0)->documentElement());
    } catch (const Exception& e) {
        whole = std::string("error: ") + e.what();
    }
    try {
        inParts = test::describeTree(Document::openBytes(text, partBytes)->documentElement());
    } catch (const Exception& e) {
        inParts = std::string("error: ") + e.what();
    }
    // A mismatch traps, so the fuzzer records the input as a crash.
    if (whole != inParts) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Part sizes run from 1 to 97 here and from 1 to 61 below, varying with input length, so
    // splits fall at many offsets and never ask for the single parse.
    compareSplitWithWhole(std::string_view(reinterpret_cast<const char*>(data), size), 1 + size % 97);
    compareLoadInPartsWithWhole(std::string_view(reinterpret_cast<const char*>(data), size), 1 + size % 61);
    try {
        // walk runs only when the bytes open; an Exception from opening or walking ends this step.
        const IXMLAuditfile root = OpenAuditfileDocumentFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
        walk(root);
    } catch (const Exception&) {
    }
    // The load runs on every input, whether or not it opened above, and catches its own errors.
    load(data, size);
    return 0;
}
