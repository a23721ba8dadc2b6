// Saving a file safely: the new content goes to a temporary file beside the
// old one and replaces it by a rename, or rewrites the file in place where the
// folder is not writable; symbolic links are written through, and the
// temporary files that killed saves left behind are cleared away.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// The file that a write to `path` reaches: symbolic links are followed, also
// dangling ones, each link's target read whole. Raises EFCreateError naming
// `path` when a target is too long to be read.
std::string ResolveLinks(const std::string& path);

// The name of this machine in the names of the temporary files of its
// saves, which tells them from those of another machine that shares the
// folder: the host name, each character other than a letter, digit, ".",
// "-" or "_" written "_".
std::string MachineName();

// Replaces a file with new content, line by line, each line ended by CR LF.
//
// The content goes to a new file beside the old one, which replaces it by a
// rename only once everything is written and flushed to disk, so a failed or
// interrupted save leaves the previous file whole. The replaced file keeps
// its permission bits and, where the saver may set it, its group; a symbolic
// link is written through to its target. A target that is no regular file
// (a device, a pipe, a socket, a folder) is never replaced: the save raises
// EFCreateError::NotRegularFile before anything is written, and again just
// before the rename should one have taken the file's place meanwhile; a link
// to nothing creates its target. Where the folder is not writable
// but the file is, the file is rewritten in place instead, and its old
// content is put back when that fails (a crash during such a rewrite can
// leave the file cut short). Every failure raises EFCreateError naming
// `path`; a new file that was not committed is removed, and a save that
// succeeds removes the temporary files of earlier saves on this machine
// whose process was killed. Every system call goes through the wrappers of
// syscalls.h.
class FileReplacement {
public:
    explicit FileReplacement(std::string path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends bytes to the current line.
    void Write(std::string_view bytes);
    void Write(char byte);
    // Ends the current line with CR LF.
    void EndLine();
    // Writes a whole line.
    void WriteLine(std::string_view line);
    // Flushes everything to disk and puts the new file in place.
    void Commit();

private:
    void Flush();
    [[noreturn]] void Fail(int errnum);
    // Closes and removes the new file, or puts back the old content of a
    // file rewritten in place.
    void Discard();
    // Raises the error of a target that is no regular file when the open
    // descriptor reaches none.
    void RefuseOtherThanFile();
    // Puts the old content back into a file being rewritten in place; false
    // when that fails too.
    bool RestoreInPlace();
    // Flushes the folder, so that the rename reaches the disk.
    void SyncFolder();
    // Removes temporary files that earlier saves of the file left behind
    // when their process was killed.
    void RemoveLeftovers();

    std::string path_;        // as the caller named it, for messages
    std::string target_;      // the file finally replaced (links resolved)
    std::string tempPath_;    // the new file, empty when writing in place
    int fd_ = -1;
    bool committed_ = false;
    bool inPlace_ = false;
    std::string oldContent_;  // of a file rewritten in place
    std::string buffer_;
};

// Writes `lines` to `path` through a FileReplacement.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace wagenuhr
