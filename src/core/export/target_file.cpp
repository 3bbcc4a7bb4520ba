#include "core/export/target_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/export/export_view.h"

namespace kavro {
namespace {

// A temporary file is named ".NAME" + kTempMark + six characters of mkstemp's: the mark makes it
// ours, so that the clearing of stale ones never touches a file of the user's or of another tool.
constexpr std::string_view kTempMark = ".kavro-";
constexpr std::size_t kTempSuffix = 6;

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with its symbolic links followed to the file they name (which need not exist yet).
// Returns false with errno set on a loop of links.
bool followLinks(std::string& path)
{
    for (int depth = 0; depth < 40; ++depth) {
        char to[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
        if (n < 0) return true;  // not a link (or not there): the path itself
        std::string next(to, static_cast<std::size_t>(n));
        path = next.starts_with('/') || path.find('/') == std::string::npos ? next : folderOf(path) + next;
    }
    errno = ELOOP;
    return false;
}

// The process's umask, read without changing it (umask() would change it for every thread).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool isTempName(const std::string& entry, const std::string& prefix)
{
    if (entry.size() != prefix.size() + kTempSuffix || !entry.starts_with(prefix)) return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Removes this process owner's temporary files of `name` in `folder` that no export holds any
// more (an export keeps its file locked while it runs): what a killed export left behind.
void removeStaleTempFiles(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = "." + name + std::string(kTempMark);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTempName(entry->d_name, prefix)) continue;
        const std::string path = folder + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

TargetFile::TargetFile(std::string target) : target_(std::move(target)), replaced_(target_)
{
    if (nameOf(target_).empty()) fail("Is a directory");
    if (!followLinks(replaced_)) failWithErrno();
    folder_ = folderOf(replaced_);
    const std::string name = nameOf(replaced_);
    if (name.empty()) fail("Is a directory");
    removeStaleTempFiles(folder_, name);

    // Hidden, beside the file it replaces, so the rename stays within one file system. Locked as
    // ours at once; a clearing by another export may still take it between the two steps, so the
    // name must still be this file once it is locked, or it is made again.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        std::string pattern = folder_ + "." + name + std::string(kTempMark) + std::string(kTempSuffix, 'X');
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) failWithErrno();
        struct stat opened {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::stat(pattern.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            fd_ = fd;
            temp_ = pattern;
        } else {
            ::close(fd);
            if (attempt == 10) fail("Cannot create a temporary file");
        }
    }

    const int streamFd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    stream_ = streamFd < 0 ? nullptr : ::fdopen(streamFd, "wb");
    if (!stream_) {
        const int error = errno;
        if (streamFd >= 0) ::close(streamFd);
        ::close(fd_);
        std::remove(temp_.c_str());
        errno = error;
        failWithErrno();
    }
}

TargetFile::~TargetFile()
{
    if (stream_) std::fclose(stream_);
    if (!committed_ && !temp_.empty()) std::remove(temp_.c_str());
    if (fd_ >= 0) ::close(fd_);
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
        const bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
        const int error = errno;
        if (std::fclose(stream) != 0 || failed) {
            if (failed) errno = error;
            failWithErrno();
        }
    }
    // The file stayed private and writable while written (a library may open it again by name);
    // now it gets the mode of the file it replaces, and its owner where permitted, or else the
    // mode of any new file.
    struct stat old {};
    if (::stat(replaced_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        ::fchmod(fd_, old.st_mode & 07777);
    } else {
        ::fchmod(fd_, 0666 & ~currentUmask());
    }
    // The data on the disk before the name points at it: a crash or a late write error (a full
    // disk, a network file system) must not leave a damaged file under the target's name.
    if (::fsync(fd_) != 0) failWithErrno();
    if (std::rename(temp_.c_str(), replaced_.c_str()) != 0) failWithErrno();
    committed_ = true;
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        // Some file systems cannot sync a folder (EINVAL); the rename has then been done as well
        // as they can.
        const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
        const int error = errno;
        ::close(folder);
        if (!synced) fail(std::string("written, but its folder could not be synced to the disk: ") + std::strerror(error));
    }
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
