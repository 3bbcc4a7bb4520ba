// Times one way of reading an audit file, in a process of its own so that its peak memory is its
// own: pugixml's bare parse (default options, or ours), OpenAuditfileDocument, opening plus a walk
// that reads every value the loader reads, or the whole headless load (confirmation answered, every
// stage with a progress subscriber that does nothing, the period check).
// Prints one line: mode seconds peak-RSS-bytes [lines | table-bytes].
//
//   read_and_load_bench pugixml-default|pugixml-ours|open|walk|load FILE

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

#include <pugixml.hpp>

#include "core/document/auditfile.h"
#include "core/document/document.h"
#include "core/document/errors.h"
#include "core/loader/answer_yes.h"
#include "core/loader/audit_loader.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long long peakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// Everything the loader reads of the bookings; the text sizes are summed so nothing is skipped.
struct WalkResult {
    std::size_t lines = 0;
    std::size_t textBytes = 0;
};

WalkResult walk(const kavro::IXMLAuditfile& root)
{
    WalkResult r;
    const auto company = root.company();
    const auto journals = company.transactions().journal();
    const int journalCount = journals.count();
    for (int i = 0; i < journalCount; ++i) {
        const auto journal = journals.item(i);
        r.textBytes += journal.desc().size();
        const auto transactions = journal.transaction();
        const int transactionCount = transactions.count();
        for (int j = 0; j < transactionCount; ++j) {
            // The transaction's values are the same for each of its lines: read once.
            const auto tr = transactions.item(j);
            const auto lines = tr.trLine();
            const int lineCount = lines.count();
            if (lineCount == 0) continue;
            r.textBytes += tr.desc().size() + tr.tryPeriodNumber().value_or(0) + tr.amnt().size() + tr.amntTp().size() +
                           tr.sourceID().size();
            for (int k = 0; k < lineCount; ++k) {
                const auto line = lines.item(k);
                r.textBytes += line.nr().size() + line.accID().size() + line.effDate().size() + line.desc().size() +
                               line.amnt().size() + line.amntTp().size() + line.custSupID().size() + line.invRef().size() +
                               line.costID().size() + line.prodID().size() + line.projID().size() + line.artGrpID().size() +
                               line.qntityID().size() + line.tryQntity().value_or(0);
                ++r.lines;
            }
        }
    }
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: read_and_load_bench pugixml-default|pugixml-ours|open|walk|load FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string path = argv[2];
    try {
        const auto start = Clock::now();
        if (mode == "pugixml-default" || mode == "pugixml-ours") {
            pugi::xml_document doc;
            const auto result = doc.load_file(path.c_str(), mode == "pugixml-default" ? pugi::parse_default : kavro::kParseOptions);
            if (!result) throw std::runtime_error(result.description());
            std::printf("%s %.3f %lld\n", mode.c_str(), secondsSince(start), peakRssBytes());
        } else if (mode == "open") {
            const auto root = kavro::OpenAuditfileDocument(path);
            std::printf("%s %.3f %lld\n", mode.c_str(), secondsSince(start), peakRssBytes());
        } else if (mode == "walk") {
            const auto root = kavro::OpenAuditfileDocument(path);
            const auto walkStart = Clock::now();
            const WalkResult r = walk(root);
            std::printf("%s %.3f %lld %zu\n", mode.c_str(), secondsSince(walkStart), peakRssBytes(), r.lines);
        } else if (mode == "load") {
            kavro::AnswerYes user;
            kavro::AuditLoader loader(user);
            std::size_t reports = 0;
            loader.OnProgress = [&reports](kavro::AuditLoader&) { ++reports; };
            loader.loadfile(path);
            const std::size_t tableBytes =
                loader.vtDebCred.memoryBytes() + loader.vtLedgers.memoryBytes() + loader.vtTransact.memoryBytes();
            std::printf("%s %.3f %lld %zu\n", mode.c_str(), secondsSince(start), peakRssBytes(), tableBytes);
        } else {
            std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
