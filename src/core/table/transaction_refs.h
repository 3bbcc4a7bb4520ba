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

    std::size_t transactionCount() const { return transactions_.size(); }
    // Bytes held, for the benchmark.
    std::size_t memoryBytes() const;

private:
    TextArena::Ref interned(std::string_view text);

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
