#pragma once
// A field accessor: one field of one table, read and written on the table's current row (or its
// pending row while inserting). The loader names them table + field: vtTransactAmtD.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/table/table.h"

namespace kavro {

class Field {
public:
    Field(Table& table, std::string_view fieldName);

    const std::string& fieldName() const { return table_->fields()[static_cast<std::size_t>(index_)].name; }
    int index() const { return index_; }
    bool isNull() const { return table_->currentIsNull(index_); }

    // Text: cut to the field's size. Integer: empty clears; otherwise a 32-bit integer written as
    // optional blanks, an optional sign and digits to the end (or $hex, 0xhex), else
    // EDatabaseError "'<text>' is not a valid integer value for field '<name>'". Float: empty
    // clears; otherwise a number in the locale's format.
    void setAsString(std::string_view text);
    std::string asString() const;
    void setAsFloat(double value);
    double asFloat() const;  // 0 without a value
    // Ten-thousandths, rounded half to even; 0 without a value.
    std::int64_t asCurrency() const;
    void clear() { table_->setNull(index_); }

private:
    Table* table_;
    int index_;
};

}  // namespace kavro
