#pragma once
// Where each value of a journal line's vtTransact row comes from, in the order the loader writes
// them: a child of the enclosing transaction or of the line itself, and how its text is read.
// One line here describes a column for the load: the reader reads the children named here in one
// pass over each line (and each transaction), and every row is written in this order. The amounts
// AmtD and Amtc are not read from the file: they are converted from Amnt and AmntTp last.

#include <array>
#include <cstddef>
#include <string_view>

namespace kavro {

enum class LineValueSource { Transaction, Line };

enum class LineValueReading {
    Text,      // the element's text as the document model returns it (empty when absent)
    Period,    // a whole number the 32-bit signed field holds; anything else leaves no value
    Quantity,  // a whole unsigned 32-bit number; anything else (also the empty text) leaves no value
};

struct LineValue {
    std::string_view field;  // of vtTransact
    LineValueSource source;
    std::string_view tag;  // the child element's local name
    LineValueReading reading;
};

inline constexpr std::array kLineValues = {
    LineValue{"jourdesc", LineValueSource::Transaction, "desc", LineValueReading::Text},
    LineValue{"PeriodNumber", LineValueSource::Transaction, "periodNumber", LineValueReading::Period},
    LineValue{"jourAmnt", LineValueSource::Transaction, "amnt", LineValueReading::Text},
    LineValue{"jourAmntTp", LineValueSource::Transaction, "amntTp", LineValueReading::Text},
    LineValue{"SourceID", LineValueSource::Transaction, "sourceID", LineValueReading::Text},
    LineValue{"Nr", LineValueSource::Line, "nr", LineValueReading::Text},
    LineValue{"AccID", LineValueSource::Line, "accID", LineValueReading::Text},
    LineValue{"EffDate", LineValueSource::Line, "effDate", LineValueReading::Text},
    LineValue{"Desc", LineValueSource::Line, "desc", LineValueReading::Text},
    LineValue{"Amnt", LineValueSource::Line, "amnt", LineValueReading::Text},
    LineValue{"AmntTp", LineValueSource::Line, "amntTp", LineValueReading::Text},
    LineValue{"CustSupID", LineValueSource::Line, "custSupID", LineValueReading::Text},
    LineValue{"InvRef", LineValueSource::Line, "invRef", LineValueReading::Text},
    LineValue{"CostID", LineValueSource::Line, "costID", LineValueReading::Text},
    LineValue{"ProdID", LineValueSource::Line, "prodID", LineValueReading::Text},
    LineValue{"ProjID", LineValueSource::Line, "projID", LineValueReading::Text},
    LineValue{"ArtGrpID", LineValueSource::Line, "artGrpID", LineValueReading::Text},
    LineValue{"QntityID", LineValueSource::Line, "qntityID", LineValueReading::Text},
    LineValue{"Qntity", LineValueSource::Line, "qntity", LineValueReading::Quantity},
};

// Children of a transaction the checks read besides those above.
inline constexpr std::array<std::string_view, 2> kTransactionCheckTags = {"nr", "trDt"};

namespace line_values {

constexpr std::size_t countFrom(LineValueSource source)
{
    std::size_t n = 0;
    for (const LineValue& v : kLineValues) n += v.source == source;
    return n;
}

template <std::size_t N, std::size_t Extra = 0>
constexpr std::array<std::string_view, N + Extra> tagsFrom(LineValueSource source,
                                                           const std::array<std::string_view, Extra>& extra = {})
{
    std::array<std::string_view, N + Extra> tags{};
    std::size_t n = 0;
    for (const LineValue& v : kLineValues)
        if (v.source == source) tags[n++] = v.tag;
    for (std::string_view tag : extra) tags[n++] = tag;
    return tags;
}

}  // namespace line_values

// The tags a line's and a transaction's children are read by, in one pass each: a value's index
// among them is its place among the values of its source in the table (then the checks' tags).
inline constexpr std::size_t kLineTexts = line_values::countFrom(LineValueSource::Line);
inline constexpr auto kLineTags = line_values::tagsFrom<kLineTexts>(LineValueSource::Line);
inline constexpr std::size_t kTransactionTexts =
    line_values::countFrom(LineValueSource::Transaction) + kTransactionCheckTags.size();
inline constexpr auto kTransactionTags =
    line_values::tagsFrom<line_values::countFrom(LineValueSource::Transaction)>(LineValueSource::Transaction, kTransactionCheckTags);

// The index of `tag` among `tags`; fails to compile (as a constant) when it is not there.
template <std::size_t N>
constexpr std::size_t textIndex(const std::array<std::string_view, N>& tags, std::string_view tag)
{
    for (std::size_t i = 0; i < N; ++i)
        if (tags[i] == tag) return i;
    throw "no such tag";
}

}  // namespace kavro
