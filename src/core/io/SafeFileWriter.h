#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kovis {

// Writes a file through a temporary file beside it, renamed over the target only when every
// byte was written and flushed, so a failed save never leaves a truncated file behind.
//
// The target is what the path names in the end: a symbolic link is followed and its target
// replaced. An existing target keeps its permission bits (and its owner where the system allows);
// a target with other hard links is rewritten in place once the complete content is on disk, so
// the links stay one file: the space the new content needs is reserved before its first byte is
// written there, and SIGINT, SIGTERM, SIGHUP and SIGQUIT wait until the rewrite is over. A
// character device or FIFO, and a path that spells a descriptor (/dev/stdout, /dev/fd/N), is
// written as a stream; a directory, disk or socket is refused, and so is a file that the program
// is reading (see InputFileGuard), under any name. One of those signals during the save removes
// the temporary file.
class SafeFileWriter {
public:
    explicit SafeFileWriter(std::string path);
    ~SafeFileWriter();  // discards the temporary file unless commit() succeeded
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool ok() const { return m_ok; }
    // Makes sure `bytes` bytes can be written before writing them: false (with both figures in
    // error()) when the file system has less space free.
    bool reserve(std::uint64_t bytes);
    // True when the output is a device, FIFO or descriptor written straight through.
    bool streaming() const { return m_stream; }
    void write(const void* data, std::size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }
    // Writes at a byte position of the file instead of after the last write (a file whose parts
    // are made out of order). Not for streaming outputs, which fail it.
    void writeAt(std::uint64_t offset, const void* data, std::size_t size);
    // Flushes, syncs, renames. Returns false (and removes the temporary) on any failure.
    bool commit();
    // What failed and the system's reason ("cannot write the file: No space left on device").
    const std::string& error() const { return m_error; }

private:
    void fail(const char* what);
    void failWith(std::string message);
    bool chooseTarget();
    bool openTemporary();
    bool rewriteInPlace();
    bool openStream(int fd, bool owned);
    std::string m_path, m_target, m_tempPath, m_error;
    int m_fd = -1;
    int m_slot = -1;  // the signal handler's record of the temporary file
    bool m_ok = false;
    bool m_committed = false;
    bool m_stream = false;     // a device, FIFO or descriptor: written straight through
    bool m_exists = false;     // the target exists (its mode and owner are kept)
    bool m_inPlace = false;    // the target has other hard links: rewrite it, do not replace it
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
};

// Tests stand in for a nearly full disk: while set, the free space every save sees (and may reserve).
void SetFreeSpaceForTests(std::optional<std::uint64_t> bytes);

// Writes `bytes` to `path` safely; false on any failure, with the reason in `error` when given.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Marks a file as an input of the running work for its lifetime: a save whose target is the
// same file (same device and inode, whatever the path) is refused instead of destroying it.
class InputFileGuard {
public:
    explicit InputFileGuard(const std::string& path);
    ~InputFileGuard();
    InputFileGuard(const InputFileGuard&) = delete;
    InputFileGuard& operator=(const InputFileGuard&) = delete;

private:
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_registered = false;
};

}  // namespace kovis
