#pragma once
// The file an export writes. Writing goes to a temporary file in the target's folder, renamed over
// the target at the end: a cancelled or failed export leaves no partial file and never damages an
// existing one. Every failure throws ExportError with a message naming the target.

#include <cstdio>
#include <string>

namespace kavro {

class TargetFile {
public:
    // Creates the temporary file (with the permissions a new file gets); throws when the folder
    // cannot take it.
    explicit TargetFile(std::string target);
    // Removes the temporary file unless committed.
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    const std::string& target() const { return target_; }
    const std::string& tempPath() const { return temp_; }
    // The target's folder ("." for a bare name).
    const std::string& folder() const { return folder_; }
    // The temporary file opened for writing; null once released.
    std::FILE* stream() const { return stream_; }
    // Closes the stream without committing, for a library that writes the file by name.
    void releaseStream();
    // Closes the stream (a failure to flush counts) and renames the file over the target.
    void commit();
    // Throws the ExportError naming the target with this reason.
    [[noreturn]] void fail(const std::string& reason) const;
    // Throws with the reason errno gives.
    [[noreturn]] void failWithErrno() const;

private:
    std::string target_;
    std::string temp_;
    std::string folder_;
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
};

}  // namespace kavro
