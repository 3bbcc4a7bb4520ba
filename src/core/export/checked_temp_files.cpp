#include "core/export/checked_temp_files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace kavro {

struct TempFileWatch::State {
    std::atomic<int> firstError{0};
    std::atomic<int> made{0};
    void record(int error)
    {
        int none = 0;
        firstError.compare_exchange_strong(none, error ? error : EIO);
    }
};

namespace {

thread_local std::shared_ptr<TempFileWatch::State> watching;

// One temporary file: its descriptor, the watch it reports to (if any) and its stream's buffer.
struct TempFile {
    int fd;
    std::shared_ptr<TempFileWatch::State> watch;
    char buffer[1 << 16];

    void record(int error)
    {
        if (watch) watch->record(error);
    }
};

ssize_t readTemp(void* cookie, char* into, std::size_t size)
{
    auto* file = static_cast<TempFile*>(cookie);
    for (;;) {
        const ssize_t got = ::read(file->fd, into, size);
        if (got >= 0) return got;
        if (errno != EINTR) {
            file->record(errno);
            return -1;
        }
    }
}

ssize_t writeTemp(void* cookie, const char* from, std::size_t size)
{
    auto* file = static_cast<TempFile*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(file->fd, from + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            file->record(n < 0 ? errno : ENOSPC);
            return 0;  // the stream's error flag is set
        }
    }
    return static_cast<ssize_t>(size);
}

int seekTemp(void* cookie, off64_t* offset, int whence)
{
    auto* file = static_cast<TempFile*>(cookie);
    const off64_t at = ::lseek64(file->fd, *offset, whence);
    if (at < 0) {
        file->record(errno);
        return -1;
    }
    *offset = at;
    return 0;
}

int closeTemp(void* cookie)
{
    auto* file = static_cast<TempFile*>(cookie);
    const int result = ::close(file->fd);
    if (result != 0) file->record(errno);
    delete file;
    return result;
}

// An unnamed file in `folder`: it is gone as soon as it is closed, also when the process is killed.
int unnamedFileIn(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = folder + "/.kavro-tmp.XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(pattern.c_str());
    return named;
}

}  // namespace

TempFileWatch::TempFileWatch() : state_(std::make_shared<State>()), outer_(std::move(watching))
{
    watching = state_;
}

TempFileWatch::~TempFileWatch()
{
    watching = std::move(outer_);
}

int TempFileWatch::firstError() const
{
    return state_->firstError;
}

int TempFileWatch::filesMade() const
{
    return state_->made;
}

}  // namespace kavro

// Takes the place of libxlsxwriter's own: every temporary file the library writes is made here.
// Null (the library's sign of failure) when the folder cannot take one.
extern "C" FILE* lxw_tmpfile(char* tmpdir)
{
    using namespace kavro;
    const char* folder = tmpdir && *tmpdir ? tmpdir : std::getenv("TMPDIR");
    const int fd = unnamedFileIn(folder && *folder ? folder : "/tmp");
    if (fd < 0) {
        if (watching) watching->record(errno);
        return nullptr;
    }
    auto* file = new TempFile{fd, watching, {}};
    FILE* stream = ::fopencookie(file, "w+", cookie_io_functions_t{readTemp, writeTemp, seekTemp, closeTemp});
    if (!stream) {
        if (watching) watching->record(ENOMEM);
        ::close(fd);
        delete file;
        return nullptr;
    }
    std::setvbuf(stream, file->buffer, _IOFBF, sizeof file->buffer);
    if (watching) ++watching->made;
    return stream;
}
