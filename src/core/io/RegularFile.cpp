/*
 * Reads whole text files under a size bound and reports refusals as text. Both public file
 * functions go through OpenRegular, which returns either a descriptor or -1 with a reason, and
 * hand the result to a FileDescriptor that closes it on every way out. LongLineProblem works
 * separately, on text already in memory.
 */
#include "core/io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace kovis {
namespace {

// Sole owner of a descriptor; copying is deleted because two owners would close the same number
// twice. A negative value means nothing is open, so OpenRegular's result can be wrapped unchecked.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::string SystemWords(int error) { return std::strerror(error); }

// Opens without blocking (a FIFO would wait for a writer) and checks the kind of file; the check
// is made on the opened file, so nothing can swap the path in between.
int OpenRegular(const std::string& path, struct stat& st, std::string& problem) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = SystemWords(errno);
        return -1;
    }
    if (fstat(fd, &st) != 0) {
        problem = SystemWords(errno);
    } else if (S_ISDIR(st.st_mode)) {
        problem = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
    }
    // The reason was stored as text above, so closing the descriptor cannot disturb it through
    // errno.
    if (problem.empty()) return fd;
    close(fd);
    return -1;
}

}  // namespace

std::string LongLineProblem(std::string_view text, std::size_t maxLine) {
    std::size_t line = 1;
    for (std::size_t start = 0; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end - start > maxLine)
            return "line " + std::to_string(line) + " is longer than " + std::to_string(maxLine) + " bytes";
        start = end + 1;
    }
    return {};
}

std::string RegularFileProblem(const std::string& path) {
    struct stat st {};
    std::string problem;
    FileDescriptor fd(OpenRegular(path, st, problem));
    return problem;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string* error) {
    auto refuse = [&](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    struct stat st {};
    std::string problem;
    FileDescriptor fd(OpenRegular(path, st, problem));
    if (fd.get() < 0) return refuse(problem);
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    // Refusing by the reported size avoids allocating memory for a file already known to be too
    // large.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return refuse(tooLarge);
    try {
        std::string text;
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t filled = 0;
        // The file may grow while it is read: read on to the bound, never past it.
        while (true) {
            // A full buffer must grow before the next read, because a read of zero bytes returns 0
            // and would look like the end of the file. A 10-byte file fills its buffer, grows it
            // to 4106, and the following read finds the end.
            if (filled == text.size()) {
                // A buffer of exactly maxBytes may still grow once, which is how a file of just
                // that size is told from a longer one.
                if (text.size() > maxBytes) return refuse(tooLarge);
                text.resize(text.size() + 4096);
            }
            ssize_t n = read(fd.get(), text.data() + filled, text.size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return refuse(SystemWords(errno));
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
        }
        // That last growth can take in bytes beyond the bound, so the count is checked again
        // before the spare room is trimmed.
        if (filled > maxBytes) return refuse(tooLarge);
        text.resize(filled);
        return text;
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary refusal, with the system's words for ENOMEM.
        return refuse(SystemWords(ENOMEM));
    }
}

}  // namespace kovis
