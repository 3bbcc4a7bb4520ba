#include "cli/checks_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>

#include "core/checks/exact_amount.h"

namespace kavro {
namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// An exact amount as a "." decimal text, or null beyond 64 bits.
QJsonValue amount(const std::optional<std::int64_t>& tenThousandths)
{
    return tenThousandths ? QJsonValue(text(formatExactAmount(*tenThousandths))) : QJsonValue();
}

// Counts go out as numbers: a JSON number holds them exactly up to 2^53, far beyond any file.
QJsonValue count(std::uint64_t n) { return QJsonValue(static_cast<double>(n)); }

// An example of one ID is that text; any other example is an object of its named fields.
QJsonValue example(const CheckExample& e)
{
    if (e.size() == 1 && e.front().name.empty()) return text(e.front().text);
    QJsonObject object;
    for (const ExampleField& f : e) object.insert(text(f.name), f.amount ? amount(f.amount) : QJsonValue(text(f.text)));
    return object;
}

QJsonObject checkObject(const CheckResult& r)
{
    QJsonObject o;
    o.insert("id", text(checkIdText(r.id)));
    o.insert("status", text(checkStatusText(r.status)));
    if (r.status == CheckStatus::Skipped) {
        o.insert("reason", text(r.skipReason));
        return o;
    }
    if (r.declared || r.computed || r.id <= CheckId::OpeningBalanceTotalCredit) {
        o.insert("declared", r.declared ? QJsonValue(text(*r.declared)) : QJsonValue());
        if (r.amounts)
            o.insert("computed", amount(r.computed));
        else
            o.insert("computed", r.computed ? QJsonValue(text(std::to_string(*r.computed))) : QJsonValue());
    }
    if (r.debit || r.credit || r.id == CheckId::OpeningBalanceBalanced) {
        o.insert("debit", amount(r.debit));
        o.insert("credit", amount(r.credit));
    }
    if (r.count) o.insert("count", count(*r.count));
    if (r.distinct) o.insert("distinct", count(*r.distinct));
    if (r.count) {  // a counted check gives examples, also none
        QJsonArray examples;
        for (const CheckExample& e : r.examples) examples.append(example(e));
        o.insert("examples", examples);
    }
    return o;
}

}  // namespace

QByteArray checksAsJson(const std::vector<CheckResult>& results)
{
    QJsonArray checks;
    for (const CheckResult& r : results) checks.append(checkObject(r));
    return QJsonDocument(QJsonObject{{"checks", checks}}).toJson(QJsonDocument::Indented);
}

}  // namespace kavro
