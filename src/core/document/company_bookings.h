/*
 * Typed read-only views over the bookings of an XAF 3.1 audit file, each class wrapping one
 * element and reading its children by name. Text children come back as string_view, and counts are
 * read as uint32 through childInteger. An element that occurs once is reached with childElement,
 * and elements repeated directly under their parent come back as a ChildList built over that
 * parent. Wrapper elements such as obSubledgers and subledgers derive from ListElement over their
 * items. The shared bases SubledgerLine, SubledgerHeader, VatElement and CurrencyElement hold
 * accessors common to two schema paths, and thin subclasses give each path its own type.
 */
#pragma once
// The year's bookings: the opening balance with its subledgers, and the journals with their
// transactions, lines and subledgers. Accessors in the order of the XAF 3.1 schema.

#include "core/document/node.h"

namespace kavro {

// ---- opening balance -------------------------------------------------------------------------

class IXMLAuditfile_company_openingBalance_obLine : public IXMLNode {
public:
    static constexpr std::string_view tag = "obLine";
    std::string_view nr() const { return childText("nr"); }
    std::string_view accID() const { return childText("accID"); }
    // Amounts stay text, exactly as written in the file, and amntTp is a separate child.
    // Converting and combining them is left to whoever reads the view.
    std::string_view amnt() const { return childText("amnt"); }
    std::string_view amntTp() const { return childText("amntTp"); }
};
using IXMLAuditfile_company_openingBalance_obLineList = ChildList<IXMLAuditfile_company_openingBalance_obLine>;

// Subledger lines (opening balance and transactions) share nr and their children from desc on; each
// adds its own references to the line it details.
class SubledgerLine : public IXMLNode {
public:
    // SubledgerLine declares no tag, so it serves only as a base. obSbLine and sbLine each supply
    // their own.
    std::string_view nr() const { return childText("nr"); }
    std::string_view desc() const { return childText("desc"); }
    std::string_view amnt() const { return childText("amnt"); }
    std::string_view amntTp() const { return childText("amntTp"); }
    std::string_view docRef() const { return childText("docRef"); }
    std::string_view recRef() const { return childText("recRef"); }
    std::string_view custSupID() const { return childText("custSupID"); }
    std::string_view invRef() const { return childText("invRef"); }
    std::string_view invPurSalTp() const { return childText("invPurSalTp"); }
    std::string_view invTp() const { return childText("invTp"); }
    std::string_view invDt() const { return childText("invDt"); }
    std::string_view invDueDt() const { return childText("invDueDt"); }
    std::string_view mutTp() const { return childText("mutTp"); }
    std::string_view costID() const { return childText("costID"); }
    std::string_view prodID() const { return childText("prodID"); }
    std::string_view projID() const { return childText("projID"); }
    std::string_view artGrpID() const { return childText("artGrpID"); }
    std::string_view qntityID() const { return childText("qntityID"); }
    // qntity goes through childInteger and yields a uint32. tryQntity reads the same child but is
    // noexcept and reports through an optional, so a caller can test for a quantity without
    // handling exceptions.
    std::uint32_t qntity() const { return childInteger("qntity"); }
    std::optional<std::uint32_t> tryQntity() const noexcept { return tryChildInteger("qntity"); }
};

class IXMLAuditfile_company_openingBalance_obSubledgers_obSubledger_obSbLine : public SubledgerLine {
public:
    static constexpr std::string_view tag = "obSbLine";
    // This single reference is what obSbLine adds to the shared children; sbLine below adds three
    // instead.
    std::string_view obLineNr() const { return childText("obLineNr"); }
};
using IXMLAuditfile_company_openingBalance_obSubledgers_obSubledger_obSbLineList =
    ChildList<IXMLAuditfile_company_openingBalance_obSubledgers_obSubledger_obSbLine>;

// Subledger headers (opening balance and transactions) share their first five children.
class SubledgerHeader : public IXMLNode {
public:
    std::string_view sbType() const { return childText("sbType"); }
    std::string_view sbDesc() const { return childText("sbDesc"); }
    // linesCount is parsed as an integer while both totals stay text, the same split used by
    // openingBalance and transactions.
    std::uint32_t linesCount() const { return childInteger("linesCount"); }
    std::string_view totalDebit() const { return childText("totalDebit"); }
    std::string_view totalCredit() const { return childText("totalCredit"); }
};

class IXMLAuditfile_company_openingBalance_obSubledgers_obSubledger : public SubledgerHeader {
public:
    static constexpr std::string_view tag = "obSubledger";
    // The list is constructed from this obSubledger node itself, not from the obSubledgers wrapper
    // above it.
    IXMLAuditfile_company_openingBalance_obSubledgers_obSubledger_obSbLineList obSbLine() const
    {
        return IXMLAuditfile_company_openingBalance_obSubledgers_obSubledger_obSbLineList(*this);
    }
};

// A wrapper that occurs once inside openingBalance. Deriving from ListElement makes the wrapper
// itself the list of its obSubledger items, unlike obLine, which is listed straight from its
// parent.
class IXMLAuditfile_company_openingBalance_obSubledgers
    : public ListElement<IXMLAuditfile_company_openingBalance_obSubledgers_obSubledger> {
public:
    static constexpr std::string_view tag = "obSubledgers";
};

class IXMLAuditfile_company_openingBalance : public IXMLNode {
public:
    static constexpr std::string_view tag = "openingBalance";
    std::string_view opBalDate() const { return childText("opBalDate"); }
    std::string_view opBalDesc() const { return childText("opBalDesc"); }
    std::uint32_t linesCount() const { return childInteger("linesCount"); }
    std::string_view totalDebit() const { return childText("totalDebit"); }
    std::string_view totalCredit() const { return childText("totalCredit"); }
    // obLine repeats directly inside openingBalance, so its list is built over this node rather
    // than reached through a wrapper element.
    IXMLAuditfile_company_openingBalance_obLineList obLine() const { return IXMLAuditfile_company_openingBalance_obLineList(*this); }
    IXMLAuditfile_company_openingBalance_obSubledgers obSubledgers() const
    {
        return childElement<IXMLAuditfile_company_openingBalance_obSubledgers>();
    }
};

// ---- VAT and currency of a line (journal line and subledger line) -----------------------------

class VatElement : public IXMLNode {
public:
    // The tag sits on the shared base, so the journal-line and subledger-line subclasses below
    // both inherit "vat" and name the same element.
    static constexpr std::string_view tag = "vat";
    std::string_view vatID() const { return childText("vatID"); }
    std::string_view vatPerc() const { return childText("vatPerc"); }
    std::string_view vatAmnt() const { return childText("vatAmnt"); }
    std::string_view vatAmntTp() const { return childText("vatAmntTp"); }
};

class CurrencyElement : public IXMLNode {
public:
    static constexpr std::string_view tag = "currency";
    std::string_view curCode() const { return childText("curCode"); }
    std::string_view curAmnt() const { return childText("curAmnt"); }
};

// These empty subclasses add no accessors. They differ from VatElement and CurrencyElement only in
// type, giving each place the element appears in the schema a type of its own.
class IXMLAuditfile_company_transactions_journal_transaction_trLine_vat : public VatElement {};
using IXMLAuditfile_company_transactions_journal_transaction_trLine_vatList =
    ChildList<IXMLAuditfile_company_transactions_journal_transaction_trLine_vat>;
class IXMLAuditfile_company_transactions_journal_transaction_trLine_currency : public CurrencyElement {};

// The same pair for subledger lines. A trLine vat and an sbLine vat are distinct types with
// identical accessors.
class IXMLAuditfile_company_transactions_subledgers_subledger_sbLine_vat : public VatElement {};
using IXMLAuditfile_company_transactions_subledgers_subledger_sbLine_vatList =
    ChildList<IXMLAuditfile_company_transactions_subledgers_subledger_sbLine_vat>;
class IXMLAuditfile_company_transactions_subledgers_subledger_sbLine_currency : public CurrencyElement {};

// ---- journals --------------------------------------------------------------------------------

class IXMLAuditfile_company_transactions_journal_transaction_trLine : public IXMLNode {
public:
    static constexpr std::string_view tag = "trLine";
    std::string_view nr() const { return childText("nr"); }
    std::string_view accID() const { return childText("accID"); }
    std::string_view docRef() const { return childText("docRef"); }
    std::string_view effDate() const { return childText("effDate"); }
    std::string_view desc() const { return childText("desc"); }
    std::string_view amnt() const { return childText("amnt"); }
    std::string_view amntTp() const { return childText("amntTp"); }
    std::string_view custSupID() const { return childText("custSupID"); }
    std::string_view invRef() const { return childText("invRef"); }
    std::string_view costID() const { return childText("costID"); }
    std::string_view prodID() const { return childText("prodID"); }
    std::string_view projID() const { return childText("projID"); }
    std::string_view artGrpID() const { return childText("artGrpID"); }
    std::string_view qntityID() const { return childText("qntityID"); }
    std::uint32_t qntity() const { return childInteger("qntity"); }
    std::optional<std::uint32_t> tryQntity() const noexcept { return tryChildInteger("qntity"); }
    // vat comes back as a ChildList, so a line may hold several of them. currency is fetched as
    // one child through childElement.
    IXMLAuditfile_company_transactions_journal_transaction_trLine_vatList vat() const
    {
        return IXMLAuditfile_company_transactions_journal_transaction_trLine_vatList(*this);
    }
    IXMLAuditfile_company_transactions_journal_transaction_trLine_currency currency() const
    {
        return childElement<IXMLAuditfile_company_transactions_journal_transaction_trLine_currency>();
    }
};
using IXMLAuditfile_company_transactions_journal_transaction_trLineList =
    ChildList<IXMLAuditfile_company_transactions_journal_transaction_trLine>;

class IXMLAuditfile_company_transactions_journal_transaction : public IXMLNode {
public:
    static constexpr std::string_view tag = "transaction";
    std::string_view nr() const { return childText("nr"); }
    std::string_view desc() const { return childText("desc"); }
    // periodNumber is the one integer on a transaction. tryPeriodNumber reads the same child as a
    // noexcept optional.
    std::uint32_t periodNumber() const { return childInteger("periodNumber"); }
    std::optional<std::uint32_t> tryPeriodNumber() const noexcept { return tryChildInteger("periodNumber"); }
    std::string_view trDt() const { return childText("trDt"); }
    std::string_view amnt() const { return childText("amnt"); }
    std::string_view amntTp() const { return childText("amntTp"); }
    std::string_view sourceID() const { return childText("sourceID"); }
    IXMLAuditfile_company_transactions_journal_transaction_trLineList trLine() const
    {
        // trLine children repeat directly inside the transaction, so this list is built over the
        // transaction node.
        return IXMLAuditfile_company_transactions_journal_transaction_trLineList(*this);
    }
};
using IXMLAuditfile_company_transactions_journal_transactionList = ChildList<IXMLAuditfile_company_transactions_journal_transaction>;

class IXMLAuditfile_company_transactions_journal : public IXMLNode {
public:
    static constexpr std::string_view tag = "journal";
    std::string_view jrnID() const { return childText("jrnID"); }
    std::string_view desc() const { return childText("desc"); }
    std::string_view jrnTp() const { return childText("jrnTp"); }
    std::string_view offsetAccID() const { return childText("offsetAccID"); }
    std::string_view bankAccNr() const { return childText("bankAccNr"); }
    IXMLAuditfile_company_transactions_journal_transactionList transaction() const
    {
        // The journal, transaction and trLine levels form three nested ChildLists, each built over
        // the element one level up.
        return IXMLAuditfile_company_transactions_journal_transactionList(*this);
    }
};
using IXMLAuditfile_company_transactions_journalList = ChildList<IXMLAuditfile_company_transactions_journal>;

// ---- subledgers of the transactions ----------------------------------------------------------

class IXMLAuditfile_company_transactions_subledgers_subledger_sbLine : public SubledgerLine {
public:
    static constexpr std::string_view tag = "sbLine";
    // sbLine's own references to the line it details are these three children, where obSbLine has
    // the single obLineNr.
    std::string_view jrnID() const { return childText("jrnID"); }
    std::string_view trNr() const { return childText("trNr"); }
    std::string_view trLineNr() const { return childText("trLineNr"); }
    // The accessors are the same as on trLine, but they return the sbLine-specific vat and
    // currency types.
    IXMLAuditfile_company_transactions_subledgers_subledger_sbLine_vatList vat() const
    {
        return IXMLAuditfile_company_transactions_subledgers_subledger_sbLine_vatList(*this);
    }
    IXMLAuditfile_company_transactions_subledgers_subledger_sbLine_currency currency() const
    {
        return childElement<IXMLAuditfile_company_transactions_subledgers_subledger_sbLine_currency>();
    }
};
using IXMLAuditfile_company_transactions_subledgers_subledger_sbLineList =
    ChildList<IXMLAuditfile_company_transactions_subledgers_subledger_sbLine>;

// As with obSubledger, the header accessors come from SubledgerHeader; only the tag and the line
// list belong to this class.
class IXMLAuditfile_company_transactions_subledgers_subledger : public SubledgerHeader {
public:
    static constexpr std::string_view tag = "subledger";
    IXMLAuditfile_company_transactions_subledgers_subledger_sbLineList sbLine() const
    {
        return IXMLAuditfile_company_transactions_subledgers_subledger_sbLineList(*this);
    }
};

// A single wrapper inside transactions whose items are the subledger elements, the same shape as
// obSubledgers.
class IXMLAuditfile_company_transactions_subledgers : public ListElement<IXMLAuditfile_company_transactions_subledgers_subledger> {
public:
    static constexpr std::string_view tag = "subledgers";
};

class IXMLAuditfile_company_transactions : public IXMLNode {
public:
    static constexpr std::string_view tag = "transactions";
    // The counts and totals at this level keep the same types as openingBalance: linesCount as an
    // integer, the two totals as text.
    std::uint32_t linesCount() const { return childInteger("linesCount"); }
    std::string_view totalDebit() const { return childText("totalDebit"); }
    std::string_view totalCredit() const { return childText("totalCredit"); }
    // journal repeats directly inside transactions, while subledgers is one wrapper child. That
    // difference is why one is a ChildList and the other comes from childElement.
    IXMLAuditfile_company_transactions_journalList journal() const { return IXMLAuditfile_company_transactions_journalList(*this); }
    IXMLAuditfile_company_transactions_subledgers subledgers() const
    {
        return childElement<IXMLAuditfile_company_transactions_subledgers>();
    }
};

}  // namespace kavro
