#pragma once
// libxlsxwriter keeps a workbook's rows and parts in temporary files until it closes the workbook,
// and never checks a write to them: on a full disk it zips what it has and reports success. This
// program makes those files itself (libxlsxwriter asks for each through lxw_tmpfile, which is
// defined here and takes the library's place): unnamed files in the folder asked for, whose every
// write, read, seek and close is checked. While a TempFileWatch lives on a thread, the files made
// on that thread report their first failure to it.

#include <memory>

namespace kavro {

class TempFileWatch {
public:
    TempFileWatch();
    ~TempFileWatch();
    TempFileWatch(const TempFileWatch&) = delete;
    TempFileWatch& operator=(const TempFileWatch&) = delete;

    // The errno of the first failure in any file made while watching; 0 when none failed.
    int firstError() const;
    // How many files were made while watching: none means the library made its own, unchecked.
    int filesMade() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<State> outer_;
};

}  // namespace kavro
