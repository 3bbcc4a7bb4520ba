/*
 * Converts between text and a cell of the field's kind, on the current or pending row of the table
 * bound at construction. Writes go through the table's typed setters, which throw unless the table
 * is inserting. Reads give an empty string or 0 when the cell has no value. Text becomes a 32-bit
 * integer through the local parser, and a double through parseFloat with the table's decimal
 * separator.
 */
#include "core/table/field.h"

#include <limits>

#include "core/table/table_errors.h"

namespace kavro {
namespace {

// A 32-bit integer as the integer field reads text: leading blanks, a sign, then decimal digits
// (or $ / 0x and hexadecimal digits) up to the very end.
bool parseInt32(std::string_view text, std::int32_t& out)
{
    // Only the space character is skipped; a tab, or any trailing blank, makes the text invalid.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Nothing left after the sign and prefix ("", "-", "$", "0x") is not a number.
    if (i == text.size()) return false;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        value = value * base + digit;
        // Stopping just above 2^32 keeps value*16+15 well inside 64 bits, and any larger value is
        // out of range in either base anyway.
        if (value > std::int64_t{1} << 32) return false;
    }
    if (negative) value = -value;
    // Only unsigned hex from 80000000 to FFFFFFFF wraps: $80000000 gives 2147483648 - 4294967296 =
    // -2147483648. A signed -$FFFFFFFF stays -4294967295 and fails below. Decimal "2147483648"
    // fails, while "-2147483648" passes.
    if (base == 16 && !negative && value > std::numeric_limits<std::int32_t>::max() && value <= std::numeric_limits<std::uint32_t>::max())
        value -= std::int64_t{1} << 32;  // hexadecimal reads as the 32-bit pattern: $FFFFFFFF is -1
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

Field::Field(Table& table, std::string_view fieldName) : table_(&table), index_(table.fieldIndex(fieldName))
{
    if (index_ < 0) throw EDatabaseError(table.name() + ": Field '" + std::string(fieldName) + "' not found");
}

void Field::setAsString(std::string_view text)
{
    switch (table_->fields()[static_cast<std::size_t>(index_)].kind) {
    // Empty text is stored as a present empty string, not cleared as the numeric kinds are.
    case FieldKind::Text:
        table_->setText(index_, text);
        return;
    case FieldKind::Integer: {
        if (text.empty()) {
            table_->setNull(index_);
            return;
        }
        std::int32_t value = 0;
        if (!parseInt32(text, value))
            throw EDatabaseError("'" + std::string(text) + "' is not a valid integer value for field '" + fieldName() + "'");
        table_->setInteger(index_, value);
        return;
    }
    case FieldKind::Float:
        if (text.empty())
            table_->setNull(index_);
        else
            table_->setFloat(index_, parseFloat(text, table_->numberFormat()));
        return;
    }
}

std::string Field::asString() const
{
    if (isNull()) return {};
    switch (table_->fields()[static_cast<std::size_t>(index_)].kind) {
    case FieldKind::Text: return std::string(table_->currentText(index_));
    case FieldKind::Integer: return std::to_string(table_->currentInteger(index_));
    case FieldKind::Float: return formatGeneral(table_->currentFloat(index_), table_->numberFormat());
    }
    return {};
}

void Field::setAsFloat(double value)
{
    table_->setFloat(index_, value);
}

double Field::asFloat() const
{
    if (isNull()) return 0;
    switch (table_->fields()[static_cast<std::size_t>(index_)].kind) {
    case FieldKind::Integer: return table_->currentInteger(index_);
    case FieldKind::Float: return table_->currentFloat(index_);
    // A present text is parsed with the table's separator, so a non-numeric one, even an empty
    // one, throws EConvertError.
    case FieldKind::Text: return parseFloat(table_->currentText(index_), table_->numberFormat());
    }
    return 0;
}

std::int64_t Field::asCurrency() const
{
    // toCurrency throws EOverflow when the value in ten-thousandths leaves the 64-bit range.
    return isNull() ? 0 : toCurrency(asFloat());
}

}  // namespace kavro
