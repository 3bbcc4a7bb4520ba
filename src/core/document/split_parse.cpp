#include "core/document/split_parse.h"

#include <atomic>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/common/both_at_once.h"
#include "core/document/ascii.h"
#include "core/document/tree_splice.h"

namespace kavro {
namespace {

struct TextPart {
    std::size_t begin = 0;
    std::size_t end = 0;
};

constexpr std::string_view kTransactionTag = "<transaction";
constexpr std::string_view kJournalEndTag = "</journal";
constexpr std::string_view kPlaceholder = "<_/>";
constexpr std::size_t npos = std::string_view::npos;

// Where `needle` first occurs in text[from, to), or npos. memmem: '<' is too common for a scan
// that stops at each first byte.
std::size_t findIn(std::string_view text, std::string_view needle, std::size_t from, std::size_t to)
{
    if (from >= to) return npos;
    const void* hit = ::memmem(text.data() + from, to - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
}

// The next journal end tag in text[from, to), or npos. Every byte of a big file passes here: where
// the processor can, 16 positions are tried at once for "</j", which is rare inside a journal.
std::size_t findJournalEnd(std::string_view text, std::size_t from, std::size_t to)
{
#if defined(__SSE2__)
    const char* s = text.data();
    const __m128i lt = _mm_set1_epi8('<'), slash = _mm_set1_epi8('/'), j = _mm_set1_epi8('j');
    std::size_t p = from;
    for (; p + 18 <= to; p += 16) {
        const auto at = [&](std::size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + k)); };
        const __m128i hits = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(0), lt), _mm_cmpeq_epi8(at(1), slash)), _mm_cmpeq_epi8(at(2), j));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
            const std::size_t candidate = p + static_cast<std::size_t>(__builtin_ctz(mask));
            if (candidate + kJournalEndTag.size() <= to && text.compare(candidate, kJournalEndTag.size(), kJournalEndTag) == 0)
                return candidate;
        }
    }
    return findIn(text, kJournalEndTag, p, to);
#else
    return findIn(text, kJournalEndTag, from, to);
#endif
}

// The next "<transaction" start tag in text[from, to), or npos.
std::size_t findTransactionTag(std::string_view text, std::size_t from, std::size_t to)
{
    for (std::size_t p = findIn(text, kTransactionTag, from, to); p != npos; p = findIn(text, kTransactionTag, p + 1, to)) {
        const std::size_t after = p + kTransactionTag.size();
        if (after < text.size() && (text[after] == '>' || text[after] == '/' || isXmlBlank(text[after]))) return p;
    }
    return npos;
}

std::size_t trimmedEnd(std::string_view text, std::size_t begin, std::size_t end)
{
    while (end > begin && isXmlBlank(text[end - 1])) --end;
    return end;
}

// Whether text[begin, end) can be parsed in place as a part. The parser takes the last byte of its
// text for a '>' that ends markup: true of a run that ends in an end tag or an empty element tag,
// not of one that ends in text ("x>" is refused for its text anyway; "> >" would hide it).
bool endsInMarkup(std::string_view text, std::size_t begin, std::size_t end)
{
    if (end - begin < 2 || text[end - 1] != '>') return false;
    std::size_t p = end - 1;
    while (p > begin && isXmlBlank(text[p - 1])) --p;
    return p > begin && text[p - 1] != '>';
}

// The runs of one stretch of text that starts at a transaction tag: each journal end tag in it
// ends a run, the next transaction tag starts the next.
void findRunsIn(std::string_view text, TextPart stretch, std::size_t minimum, std::vector<TextPart>& runs)
{
    std::size_t begin = stretch.begin;
    while (begin != npos && begin < stretch.end) {
        const std::size_t journalEnd = findJournalEnd(text, begin, stretch.end);
        const std::size_t end = trimmedEnd(text, begin, journalEnd == npos ? stretch.end : journalEnd);
        // A run that is too small or ends otherwise stays in the outline, parsed with it.
        if (end - begin >= minimum && endsInMarkup(text, begin, end)) runs.push_back({begin, end});
        if (journalEnd == npos) return;
        begin = findTransactionTag(text, journalEnd + kJournalEndTag.size(), stretch.end);
    }
}

// Stretches of about `partBytes`, each starting at a transaction tag; the last runs to the end.
std::vector<TextPart> findStretches(std::string_view text, std::size_t partBytes)
{
    std::vector<TextPart> stretches;
    std::size_t begin = findTransactionTag(text, 0, text.size());
    while (begin != npos) {
        const std::size_t next = begin + partBytes < text.size() ? findTransactionTag(text, begin + partBytes, text.size()) : npos;
        stretches.push_back({begin, next == npos ? text.size() : next});
        begin = next;
    }
    return stretches;
}

std::size_t minimumRun(std::size_t partBytes)
{
    return partBytes / 64;
}

constexpr unsigned partOptions(unsigned options)
{
    // Declarations and DOCTYPEs are allowed at a fragment's top level only: made visible there so
    // that a part holding one is refused, as one parse would refuse it inside an element.
    return options | pugi::parse_fragment | pugi::parse_declaration | pugi::parse_doctype;
}

// A part's top level holds only what can stand among an element's children unchanged: text there
// would be embedded or joined differently by one parse.
bool partFits(const pugi::xml_document& part)
{
    for (pugi::xml_node n = part.first_child(); n; n = n.next_sibling()) {
        const pugi::xml_node_type type = n.type();
        if (type != pugi::node_element && type != pugi::node_comment && type != pugi::node_pi) return false;
    }
    return true;
}

// The placeholders of the outline tree, in text order: elements whose names begin at the expected
// bytes (so each was read as a start tag exactly where its part was cut out), inside an element.
bool findPlaceholders(const pugi::xml_document& outline, const char* outlineText, const std::vector<std::size_t>& offsets,
                      std::vector<pugi::xml_node>& found)
{
    std::size_t next = 0;
    pugi::xml_node n = outline.first_child();
    while (n) {
        if (next < offsets.size() && n.type() == pugi::node_element && n.name() == outlineText + offsets[next] + 1) {
            if (n.parent().type() != pugi::node_element || n.first_child() || n.first_attribute()) return false;
            found.push_back(n);
            ++next;
        }
        // Depth first, in document order, without recursion.
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling()) n = n.parent();
        if (n) n = n.next_sibling();
    }
    return next == offsets.size();
}

}  // namespace

std::unique_ptr<SplitTree> parseInParts(char* text, std::size_t size, unsigned options, std::size_t partBytes,
                                        bool& textChanged)
{
    textChanged = false;
    const std::string_view view(text, size);
    const std::vector<TextPart> stretches = findStretches(view, partBytes);
    if (stretches.empty()) return nullptr;

    // Both threads take stretches in turn, find their runs and parse each run in place.
    struct Stretch {
        std::vector<TextPart> runs;
        std::vector<std::unique_ptr<pugi::xml_document>> trees;
    };
    std::vector<Stretch> results(stretches.size());
    std::atomic<std::size_t> nextStretch{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> parsedAny{false};
    auto work = [&] {
        try {
            for (std::size_t i; !failed && (i = nextStretch++) < stretches.size();) {
                Stretch& s = results[i];
                findRunsIn(view, stretches[i], minimumRun(partBytes), s.runs);
                for (const TextPart& run : s.runs) {
                    // The parser takes a NUL byte for the end of its text: one parse would end at
                    // the first, a part only at its own.
                    if (std::memchr(text + run.begin, 0, run.end - run.begin)) {
                        failed = true;
                        break;
                    }
                    auto tree = std::make_unique<pugi::xml_document>();
                    parsedAny = true;
                    const auto result = tree->load_buffer_inplace(text + run.begin, run.end - run.begin, partOptions(options),
                                                                  pugi::encoding_utf8);
                    if (!result || !partFits(*tree)) {
                        failed = true;
                        break;
                    }
                    s.trees.push_back(std::move(tree));
                }
            }
        } catch (...) {
            failed = true;  // the other thread stops too
            throw;
        }
    };
    bothAtOnce(work, work);
    textChanged = parsedAny;
    if (failed) return nullptr;

    // The outline: the text between the runs, a placeholder for each run.
    auto split = std::make_unique<SplitTree>();
    std::size_t runCount = 0, runBytes = 0;
    for (const Stretch& s : results)
        for (const TextPart& run : s.runs) {
            ++runCount;
            runBytes += run.end - run.begin;
        }
    if (runCount == 0) return nullptr;
    split->outlineText.resize(size - runBytes + runCount * kPlaceholder.size());
    char* out = split->outlineText.data();
    std::vector<std::size_t> placeholderOffsets;
    placeholderOffsets.reserve(runCount);
    std::size_t copiedTo = 0;
    auto copy = [&](const char* from, std::size_t n) {
        std::memcpy(out, from, n);
        out += n;
    };
    for (Stretch& s : results)
        for (std::size_t r = 0; r < s.runs.size(); ++r) {
            copy(text + copiedTo, s.runs[r].begin - copiedTo);
            placeholderOffsets.push_back(static_cast<std::size_t>(out - split->outlineText.data()));
            copy(kPlaceholder.data(), kPlaceholder.size());
            copiedTo = s.runs[r].end;
            split->parts.push_back(std::move(s.trees[r]));
        }
    copy(text + copiedTo, size - copiedTo);
    if (std::memchr(split->outlineText.data(), 0, split->outlineText.size())) return nullptr;

    const auto result = split->outline.load_buffer_inplace(split->outlineText.data(), split->outlineText.size(), options,
                                                           pugi::encoding_utf8);
    if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
    std::vector<pugi::xml_node> placeholders;
    placeholders.reserve(runCount);
    if (!result || !findPlaceholders(split->outline, split->outlineText.data(), placeholderOffsets, placeholders)) return nullptr;
    split->partStarts.reserve(placeholders.size());
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        split->partStarts.push_back(split->parts[i]->first_child().internal_object());
        spliceInPlaceOf(placeholders[i], *split->parts[i]);
    }
    return split;
}

}  // namespace kavro
