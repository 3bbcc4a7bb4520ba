#include "core/document/parse_error.h"

#include <string>

namespace kavro {
namespace {

constexpr std::size_t kSourceCharacters = 40;

EDOMParseError build(std::string_view reason, long line, std::string_view source)
{
    std::string message(reason);
    message += "\r\nLine: ";
    message += std::to_string(line);
    message += "\r\n";
    message += source;
    return EDOMParseError(message);
}

// Length of the UTF-8 sequence that starts at `p` if it is well formed, else 0.
std::size_t utf8SequenceLength(std::string_view s, std::size_t p)
{
    const auto b = static_cast<unsigned char>(s[p]);
    std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    if (n == 0 || p + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[p + i]) & 0xC0) != 0x80) return 0;
    return n;
}

// The first characters of a line, whole characters only; a malformed byte shows as U+FFFD so the
// message stays valid UTF-8 whatever the file held.
std::string firstCharacters(std::string_view line, std::size_t count)
{
    std::string out;
    std::size_t p = 0;
    for (std::size_t chars = 0; chars < count && p < line.size(); ++chars) {
        const std::size_t n = utf8SequenceLength(line, p);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++p;
        } else {
            out.append(line.substr(p, n));
            p += n;
        }
    }
    return out;
}

}  // namespace

EDOMParseError parseErrorAt(std::string_view reason, std::string_view text, std::size_t offset)
{
    if (offset > text.size()) offset = text.size();
    // CR LF, a lone CR and a lone LF each end a line, as XML reads them.
    long line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    return build(reason, line, firstCharacters(text.substr(lineStart, lineEnd - lineStart), kSourceCharacters));
}

EDOMParseError parseErrorWithoutSource(std::string_view reason)
{
    return build(reason, 0, {});
}

}  // namespace kavro
