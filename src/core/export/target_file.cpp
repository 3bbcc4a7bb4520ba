#include "core/export/target_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/export/export_view.h"

namespace kavro {

TargetFile::TargetFile(std::string target) : target_(std::move(target))
{
    const auto slash = target_.rfind('/');
    folder_ = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    if (name.empty()) fail("Is a directory");
    // Hidden, beside the target, so the rename stays within one file system.
    std::string pattern = (slash == std::string::npos ? "" : folder_) + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) failWithErrno();
    temp_ = pattern;
    // mkstemp makes the file private; an export gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        const int error = errno;
        ::close(fd);
        errno = error;
        failWithErrno();
    }
}

TargetFile::~TargetFile()
{
    if (stream_) std::fclose(stream_);
    if (!committed_ && !temp_.empty()) std::remove(temp_.c_str());
}

void TargetFile::releaseStream()
{
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
}

void TargetFile::commit()
{
    if (stream_) {
        std::FILE* stream = stream_;
        stream_ = nullptr;
        const bool failed = std::ferror(stream) != 0;
        if (std::fclose(stream) != 0 || failed) failWithErrno();
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) failWithErrno();
    committed_ = true;
}

void TargetFile::fail(const std::string& reason) const
{
    throw ExportError("Cannot write \"" + target_ + "\": " + reason);
}

void TargetFile::failWithErrno() const
{
    fail(errno ? std::strerror(errno) : "Unknown error");
}

}  // namespace kavro
