#pragma once
// Helpers for the load tests: audit files as text, loaded from memory; a user that answers the
// confirmation and records what it is shown, a progress log that can stop the load, and reading a
// table's column in table order.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/exception.h"
#include "core/loader/audit_loader.h"

namespace kavro::test {

inline std::string xafFile(const std::string& header, const std::string& company)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><header>" +
           header + "</header><company>" + company + "</company></auditfile>";
}

// Loads the text of an audit file as loadfile loads a file.
inline void loadBytes(AuditLoader& d, const std::string& content)
{
    d.load(OpenAuditfileDocumentFromBytes(content));
}

class RecordingUser : public LoadUser {
public:
    bool confirmLoad(const std::string& text) override
    {
        confirmations.push_back(text);
        return answer;
    }
    void showData() override { ++shown; }
    bool answer = true;
    std::vector<std::string> confirmations;
    int shown = 0;
};

struct Report {
    std::string stage;
    int max;
    int current;
    bool operator==(const Report&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Report& r)
{
    return os << "{" << r.stage << " " << r.current << "/" << r.max << "}";
}

KAVRO_EXCEPTION_CLASS(EStopped, Exception)

// Records every report; throws "Gestopt door gebruiker!" at the first report of `stopInStage`.
inline void recordProgress(AuditLoader& d, std::vector<Report>& log, const std::string& stopInStage = {})
{
    d.OnProgress = [&log, stopInStage](AuditLoader& sender) {
        log.push_back({sender.StypeLoad, sender.MaxNr, sender.CurrentNR});
        if (!stopInStage.empty() && sender.StypeLoad.starts_with(stopInStage)) throw EStopped("Gestopt door gebruiker!");
    };
}

// A confirmed load of `content` whose progress reports are recorded.
struct Load {
    RecordingUser user;
    AuditLoader loader;
    std::vector<Report> reports;
    explicit Load(const std::string& content, const NumberFormat& format = {}) : loader(user, format)
    {
        recordProgress(loader, reports);
        loadBytes(loader, content);
    }
};

inline std::vector<std::string> column(const Table& t, const Field& f)
{
    std::vector<std::string> values;
    for (int r = 0; r < t.RecordCount(); ++r) values.push_back(t.asString(r, f.index()));
    return values;
}

}  // namespace kavro::test
