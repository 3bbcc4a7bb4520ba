#pragma once
// A file written for a test and removed again: for what goes through a real file (the user's way
// of opening one, or a program run on it).

#include <atomic>
#include <cstdio>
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

// The whole content of a file, as bytes.
inline std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kavro::test
