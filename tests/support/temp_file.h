#pragma once
// A file written for a test and removed again: for what goes through a real file (the user's way
// of opening one, or a program run on it).

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kavro::test {

// Holds `content` while the object lives, in a file whose name ends in `nameEnd` (any bytes). Tests
// run in parallel processes: every name carries the process id.
class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& nameEnd = ".xaf")
    {
        static std::atomic<int> counter{0};
        path_ = testing::TempDir() + "/kavro_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + nameEnd;
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A folder of its own (in `parent`), removed with what is left in it.
struct TempFolder {
    explicit TempFolder(const std::string& parent = testing::TempDir()) : path(parent + "/kavro_folder_XXXXXX")
    {
        EXPECT_NE(::mkdtemp(path.data()), nullptr);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The names in it, hidden ones included.
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        DIR* dir = ::opendir(path.c_str());
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        ::closedir(dir);
        return names;
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// The whole content of a file, as bytes.
inline std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kavro::test
