#pragma once
// The busy (wait) cursor for the length of a scope: shown when the guard is made, if asked, and
// taken away when the guard goes, also when an exception leaves the scope. Guards nest (Qt keeps
// the override cursors as a stack).

namespace kavro {

class BusyCursor {
public:
    explicit BusyCursor(bool busy = true);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool busy_;
};

}  // namespace kavro
