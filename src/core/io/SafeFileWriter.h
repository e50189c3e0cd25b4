#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kovis {

// Writes a file through a temporary file beside it, renamed over the target only when every
// byte was written and flushed, so a failed save never leaves a truncated file behind.
class SafeFileWriter {
public:
    explicit SafeFileWriter(std::string path);
    ~SafeFileWriter();  // discards the temporary file unless commit() succeeded
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool ok() const { return m_ok; }
    void write(const void* data, std::size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }
    // Flushes, syncs, renames. Returns false (and removes the temporary) on any failure.
    bool commit();
    const std::string& error() const { return m_error; }

private:
    void fail(const char* what);
    std::string m_path, m_tempPath, m_error;
    int m_fd = -1;
    bool m_ok = false;
    bool m_committed = false;
};

// Writes `bytes` to `path` safely; false on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace kovis
