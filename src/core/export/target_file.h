#pragma once
// The file an export writes. Writing goes to a temporary file in the target's folder, made durable
// (fsync) and renamed over the target at the end: a cancelled or failed export leaves no partial
// file and never damages an existing one. A symbolic link is written through, to the file it
// points to; a replaced file's mode (and owner, where permitted) carries over to the new one when
// it is complete (a read-only file is replaced as the folder permits). Temporary files of this
// target left behind by an export that was killed (".NAME.kavro-XXXXXX", ours by that mark and
// not locked by a running export) are removed first.
// Every failure throws ExportError with a message naming the target as given.

#include <cstdio>
#include <string>

namespace kavro {

class TargetFile {
public:
    // Creates the temporary file; throws when the folder cannot take it.
    explicit TargetFile(std::string target);
    // Removes the temporary file unless committed.
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    const std::string& target() const { return target_; }
    const std::string& tempPath() const { return temp_; }
    // The folder of the file that is replaced (after following links; "./" for a bare name).
    const std::string& folder() const { return folder_; }
    // The temporary file opened for writing; null once released.
    std::FILE* stream() const { return stream_; }
    // Closes the stream without committing, for a library that writes the file by name; the file
    // stays locked as ours until the end.
    void releaseStream();
    // Closes the stream (a failure to flush counts), makes the file durable, renames it over the
    // target and makes the rename durable.
    void commit();
    // Throws the ExportError naming the target with this reason.
    [[noreturn]] void fail(const std::string& reason) const;
    // Throws with the reason errno gives.
    [[noreturn]] void failWithErrno() const;

private:
    std::string target_;    // as given, for messages
    std::string replaced_;  // the file that is replaced: the target with its links followed
    std::string temp_;
    std::string folder_;
    int fd_ = -1;  // the temporary file, held open for its lock and the final fsync
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
};

}  // namespace kavro
