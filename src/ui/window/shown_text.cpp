/*
 * Shortens each over-long line of UTF-8 text for display. It copies at most kShownLineCharacters
 * characters of a line, appends "…", then skips the rest of that line to its next CR or LF. A text
 * whose byte count is within the limit is returned unchanged without being scanned.
 */
#include "ui/window/shown_text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kavro {
namespace {

// The first CR or LF at or after `p`, else the end; memchr, as this skips megabytes per line cut off.
std::size_t lineEnd(std::string_view text, std::size_t p)
{
    const char* begin = text.data() + p;
    const std::size_t rest = text.size() - p;
    const void* cr = std::memchr(begin, '\r', rest);
    // LF is searched for only before the first CR, so whichever of the two comes first ends the
    // line: in "ab\nc\r" it is the LF.
    const void* lf = std::memchr(begin, '\n', cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : rest);
    const char* end = static_cast<const char*>(lf ? lf : cr);
    return end ? static_cast<std::size_t>(end - text.data()) : text.size();
}

}  // namespace

QString shownText(std::string_view text)
{
    // Each character takes at least one byte, so a text of no more than this many bytes cannot
    // hold a line that is too long.
    if (text.size() <= kShownLineCharacters) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t p = 0; p < text.size();) {
        if (text[p] == '\r' || text[p] == '\n') {
            shown += text[p++];
            // Each CR and each LF is copied and resets the count, so CR LF is kept as it is.
            characters = 0;
        } else if (characters == kShownLineCharacters) {
            shown += "…";
            p = lineEnd(text, p);
        } else {
            const std::size_t start = p++;
            while (p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) ++p;
            shown.append(text.substr(start, p - start));
            ++characters;
        }
    }
    return QString::fromStdString(shown);
}

}  // namespace kavro
