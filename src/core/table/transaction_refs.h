#pragma once
// Which transaction each journal line of vtTransact belongs to: its journal's jrnID and the
// transaction's nr and trDt, the file's texts uncut. The table's schema has no room for them, so
// they are kept beside it. A transaction's lines are stored one after the other, so a row needs no
// reference of its own: a transaction records the stored index of its first row, and a row finds
// its transaction as the last one that starts at or before it. That costs a few bytes per
// transaction (its first row, two text references and the number's text; dates are stored once
// each), not per row. Rows stored before the first transaction (the opening balance) have none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/table/text_arena.h"

namespace kavro {

class TransactionRefs {
public:
    struct Transaction {
        std::string_view jrnID;
        std::string_view nr;
        std::string_view trDt;
    };

    // Called in file order while the rows are stored: a journal begins; a transaction's first row
    // is stored as row `firstRow` (0 = the first row stored). A transaction without lines is not
    // recorded. Texts longer than 65535 bytes keep their first 65535.
    void beginJournal(std::string_view jrnID);
    void beginTransaction(std::uint32_t firstRow, std::string_view nr, std::string_view trDt);
    // The last row is stored: gives back what growing took beyond what is held.
    void finish();

    // The transaction of the row stored as `storedRow`; nullopt before the first transaction.
    std::optional<Transaction> of(std::uint32_t storedRow) const;

    // Finds the transactions of rows asked in stored order with a step forward each (a binary
    // search only when a row lies behind the last one asked): a walk over many rows of a big table.
    class Walk {
    public:
        explicit Walk(const TransactionRefs& refs) : refs_(refs) {}
        std::optional<Transaction> of(std::uint32_t storedRow);
        // The same as a transaction's index, for at().
        std::optional<std::uint32_t> indexOf(std::uint32_t storedRow);

    private:
        const TransactionRefs& refs_;
        std::size_t transaction_ = 0;  // the last found, or the first
        std::size_t journal_ = 0;
    };

    // The transaction of that index (0 = the first recorded).
    Transaction at(std::uint32_t index) const { return transaction(index, journalOf(index)); }
    std::size_t transactionCount() const { return transactions_.size(); }
    // Bytes held, for the benchmark.
    std::size_t memoryBytes() const;

private:
    TextArena::Ref interned(std::string_view text);
    Transaction transaction(std::size_t index, std::size_t journal) const;
    // The index of the journal of transaction `index`.
    std::size_t journalOf(std::size_t index) const;

    struct Journal {
        std::uint32_t firstTransaction;
        TextArena::Ref jrnID;
    };
    struct Entry {
        std::uint32_t firstRow;
        TextArena::Ref nr;
        TextArena::Ref trDt;
    };
    std::vector<Journal> journals_;
    std::vector<Entry> transactions_;
    TextArena texts_;
    // Dates and journal IDs repeat: each distinct one is stored once (views into texts_).
    std::unordered_map<std::string_view, TextArena::Ref> repeated_;
};

}  // namespace kavro
