#pragma once
// What a load needs of the user: an answer to the confirmation, and a look at the data. The desktop
// program answers with a dialog and the data window, the command-line checker without either.

#include <string>

namespace kavro {

class LoadUser {
public:
    virtual ~LoadUser() = default;
    // Shows the five-line summary of the file's header; true to go on (Yes), false to stop (No).
    virtual bool confirmLoad(const std::string& text) = 0;
    // Shows the loaded data; returns when the user has closed it.
    virtual void showData() = 0;
};

}  // namespace kavro
