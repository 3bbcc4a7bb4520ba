#pragma once
// A full disk for a test. Where the process may (as root), a small tmpfs of its own, mounted in a
// mount namespace of this process only, so it goes with the process whatever happens; elsewhere a
// limit on the size of any file the process writes (writes past it fail with EFBIG).

#include <csignal>
#include <fstream>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kavro::test {

class TinyDisk {
public:
    // A tmpfs of `bytes`; nullptr where this process may not mount one.
    static std::unique_ptr<TinyDisk> mount(std::size_t bytes)
    {
        static const bool ownNamespace = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!ownNamespace) return nullptr;
        std::string path = testing::TempDir() + "/kavro_disk_XXXXXX";
        if (!::mkdtemp(path.data())) return nullptr;
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            ::rmdir(path.c_str());
            return nullptr;
        }
        return std::unique_ptr<TinyDisk>(new TinyDisk(path));
    }
    ~TinyDisk()
    {
        ::umount2(path_.c_str(), MNT_DETACH);
        ::rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

    // Fills the disk with a file of its own ("filler") until about `bytes` are left.
    void leaveFree(std::size_t bytes) const
    {
        const std::string filler = path_ + "/filler";
        std::remove(filler.c_str());
        struct statvfs info {};
        ::statvfs(path_.c_str(), &info);
        const std::size_t available = static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
        if (available > bytes) std::ofstream(filler, std::ios::binary) << std::string(available - bytes, 'x');
    }
    // The file system read-only (true) or writable again.
    bool setReadOnly(bool readOnly) const
    {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }

private:
    explicit TinyDisk(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// While it lives, no file this process writes grows past `bytes`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process
        const rlimit limit{static_cast<rlim_t>(bytes), saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace kavro::test
