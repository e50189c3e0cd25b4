#include "core/io/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kovis {

SafeFileWriter::SafeFileWriter(std::string path) : m_path(std::move(path)) {
    m_tempPath = m_path + ".XXXXXX";
    m_fd = mkstemp(m_tempPath.data());
    if (m_fd < 0) {
        fail("cannot create the file");
        return;
    }
    // mkstemp creates 0600; a saved picture or table gets the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(m_fd, 0666 & ~mask);
    m_ok = true;
}

SafeFileWriter::~SafeFileWriter() {
    if (m_fd >= 0) close(m_fd);
    if (!m_committed && !m_tempPath.empty() && m_tempPath.find("XXXXXX") == std::string::npos)
        unlink(m_tempPath.c_str());
}

void SafeFileWriter::fail(const char* what) {
    if (m_error.empty()) m_error = std::string(what) + ": " + std::strerror(errno);
    m_ok = false;
}

void SafeFileWriter::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (m_ok && size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail("cannot write the file");
            return;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool SafeFileWriter::commit() {
    if (!m_ok) return false;
    if (fsync(m_fd) != 0) fail("cannot flush the file");
    if (close(m_fd) != 0) fail("cannot close the file");
    m_fd = -1;
    if (m_ok && std::rename(m_tempPath.c_str(), m_path.c_str()) != 0) fail("cannot replace the file");
    m_committed = m_ok;
    return m_ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    SafeFileWriter writer(path);
    writer.write(bytes);
    return writer.commit();
}

}  // namespace kovis
