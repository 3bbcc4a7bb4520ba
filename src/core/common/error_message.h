#pragma once
// The text of a failure as the user sees it: the message, with a "." added when its last
// character's code is above that of "." (46), so "Gestopt door gebruiker!" stays as it is.

#include <cstdio>
#include <string>
#include <string_view>

namespace kavro {

inline std::string errorMessageForUser(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

// A message as a terminal or a box may show it: control characters other than tab, CR and LF (which
// lay the message out) are written as \x1B, DEL as \x7F and the C1 controls as \u009B, so text
// quoted from a file cannot steer the terminal. Everything else is kept byte for byte.
inline std::string withControlCharactersEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    char code[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02X", b);
            out += code;
        } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned char>(text[++i]));
            out += code;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace kavro
