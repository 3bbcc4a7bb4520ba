#pragma once
// The text of a failure as the user sees it: the message, with a "." added when its last
// character's code is above that of "." (46), so "Gestopt door gebruiker!" stays as it is.

#include <string>

namespace kavro {

inline std::string errorMessageForUser(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

}  // namespace kavro
