#pragma once
// A view of a table that counts what the table tells it, subscribed for its whole life.

#include "core/table/table.h"

namespace kavro::test {

class CountingObserver : public TableObserver {
public:
    explicit CountingObserver(Table& table) : subscription_(table.subscribe(*this)) {}

    void tableDataChanged(const Table&) override { ++dataChanges; }
    void tableStateChanged(const Table&) override { ++stateChanges; }
    int dataChanges = 0;
    int stateChanges = 0;

private:
    Table::Subscription subscription_;
};

}  // namespace kavro::test
