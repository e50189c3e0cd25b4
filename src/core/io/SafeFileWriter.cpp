#include "core/io/SafeFileWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace kovis {
namespace {

// ---- Files being read: a save never replaces one of them. ----

struct InputIdentity {
    dev_t device;
    ino_t inode;
};
std::mutex g_inputsMutex;
std::vector<InputIdentity> g_inputs;

bool IsInput(const struct stat& st) {
    std::lock_guard<std::mutex> lock(g_inputsMutex);
    return std::any_of(g_inputs.begin(), g_inputs.end(),
                       [&](const InputIdentity& in) { return in.device == st.st_dev && in.inode == st.st_ino; });
}

// ---- Temporary files removed when a signal ends the program mid-save. ----
//
// While a target is rewritten in place these signals are held instead: the process ends only once
// the target holds the whole new content (its old content is gone by then). A handler that runs
// on another thread meanwhile records the signal, and the rewriting thread raises it afterwards.

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSlots = 64;
std::atomic<const char*> g_temporaries[kSlots];
struct sigaction g_previous[std::size(kSignals)];
std::once_flag g_handlersInstalled;
std::atomic<int> g_holding{0};     // in-place rewrites running
std::atomic<int> g_heldSignal{0};  // a signal that arrived while they ran

std::size_t SignalIndex(int sig) {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == sig) return i;
    return 0;
}

void RemoveTemporaries(int sig, siginfo_t* info, void* context) {
    if (g_holding.load() > 0) {
        g_heldSignal.store(sig);
        return;
    }
    for (auto& slot : g_temporaries)
        if (const char* path = slot.load()) unlink(path);  // async-signal-safe
    const struct sigaction& previous = g_previous[SignalIndex(sig)];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
    } else {
        // The default action: end the program as the signal would have.
        sigaction(sig, &previous, nullptr);
        raise(sig);
    }
}

void InstallHandlers() {
    for (int sig : kSignals) {
        struct sigaction current {};
        sigaction(sig, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue;  // an ignored signal (nohup) stays ignored
        g_previous[SignalIndex(sig)] = current;
        struct sigaction handler {};
        handler.sa_sigaction = RemoveTemporaries;
        handler.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&handler.sa_mask);
        sigaction(sig, &handler, nullptr);
    }
}

// Holds the catchable ending signals for its lifetime (see above), then lets a held one act.
class SignalHold {
public:
    SignalHold() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kSignals) sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &m_previous);
        g_holding.fetch_add(1);
    }
    ~SignalHold() {
        g_holding.fetch_sub(1);
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);  // pending ones are delivered here
        if (g_holding.load() == 0)
            if (int sig = g_heldSignal.exchange(0)) raise(sig);
    }
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t m_previous;
};

int RecordTemporary(const char* path) {
    std::call_once(g_handlersInstalled, InstallHandlers);
    for (int i = 0; i < kSlots; ++i) {
        const char* expected = nullptr;
        if (g_temporaries[i].compare_exchange_strong(expected, path)) return i;
    }
    return -1;  // more saves at once than slots: this one is not cleaned up by a signal
}

void ForgetTemporary(int slot) {
    if (slot >= 0) g_temporaries[slot].store(nullptr);
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Reason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// The descriptor a path spells (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), if any.
// Such a path names whatever the descriptor is open on; opening it again would start at its
// beginning and replacing it would cut off what was written to it before.
std::optional<int> DescriptorOf(const std::string& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        const std::string_view p(prefix);
        if (path.size() <= p.size() || path.compare(0, p.size(), p) != 0) continue;
        int fd = 0;
        for (std::size_t i = p.size(); i < path.size(); ++i) {
            if (path[i] < '0' || path[i] > '9' || fd > 1 << 20) return std::nullopt;
            fd = fd * 10 + (path[i] - '0');
        }
        return fd;
    }
    return std::nullopt;
}

std::string Bytes(std::uint64_t n) { return std::to_string(n) + " bytes"; }

std::atomic<bool> g_freeSpaceSet{false};
std::atomic<std::uint64_t> g_freeSpace{0};

// Bytes free to this process on the file system of the open file `fd`; nullopt when unknown.
std::optional<std::uint64_t> FreeBytes(int fd) {
    if (g_freeSpaceSet.load()) return g_freeSpace.load();
    struct statvfs vfs {};
    if (fstatvfs(fd, &vfs) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
}

// Makes sure `bytes` bytes of `fd` can be written without the file system running out: blocks
// are reserved beyond the file's size where the file system can (the size is unchanged), else the
// free space is compared. An error text when they cannot be had.
std::string Reserve(int fd, std::uint64_t bytes) {
    if (bytes == 0) return {};
    if (g_freeSpaceSet.load()) {
        struct stat st {};
        const std::uint64_t held = fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_blocks) * 512 : 0;
        if (bytes <= held || bytes - held <= g_freeSpace.load()) return {};
        return "not enough space: the file needs " + Bytes(bytes) + ", the file system has " +
               Bytes(g_freeSpace.load()) + " free";
    }
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) return {};
    const int error = errno;
    std::optional<std::uint64_t> free = FreeBytes(fd);
    if (error == ENOSPC || error == EFBIG || (free && *free < bytes))
        return "not enough space: the file needs " + Bytes(bytes) + ", the file system has " +
               (free ? Bytes(*free) : std::string("less")) + " free";
    return {};  // no reservation on this file system, and no sign that space is short
}

}  // namespace

SafeFileWriter::SafeFileWriter(std::string path) : m_path(std::move(path)) {
    m_ok = chooseTarget() && (m_stream || openTemporary());
}

// Devices, FIFOs and descriptors are written as streams, straight through: there is nothing to
// replace, and nothing to remove when the work fails.
bool SafeFileWriter::openStream(int fd, bool owned) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        fail("cannot write to the descriptor");
        if (owned) close(fd);
        return false;
    }
    if (S_ISREG(st.st_mode) && IsInput(st)) {
        failWith("the output is the input file");
        if (owned) close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode)) {
        failWith("cannot write to a directory, a disk or a socket");
        if (owned) close(fd);
        return false;
    }
    m_fd = owned ? fd : fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0) {
        fail("cannot write to the descriptor");
        return false;
    }
    m_stream = true;
    return true;
}

// Follows symbolic links to the file the path finally names and checks that it may be replaced.
bool SafeFileWriter::chooseTarget() {
    m_target = m_path;
    for (int hops = 0;; ++hops) {
        if (std::optional<int> fd = DescriptorOf(m_target)) return openStream(*fd, false);
        if (m_target.starts_with("/proc/")) {
            failWith("cannot write into /proc");
            return false;
        }
        struct stat st {};
        if (lstat(m_target.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;  // a new file (or a link to where one will be)
            failWith(Reason("cannot examine the file", errno));
            return false;
        }
        if (S_ISLNK(st.st_mode)) {
            if (hops >= 40) {
                failWith(Reason("cannot follow the link", ELOOP));
                return false;
            }
            std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
            ssize_t n = readlink(m_target.c_str(), link.data(), link.size() - 1);
            if (n < 0) {
                failWith(Reason("cannot follow the link", errno));
                return false;
            }
            std::string next(link.data(), static_cast<std::size_t>(n));
            m_target = next.starts_with('/') ? next : DirectoryOf(m_target) + "/" + next;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            failWith("cannot replace a directory");
            return false;
        }
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            // A FIFO nobody reads would block the save for ever: it is refused instead.
            int fd = open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) {
                if (errno == ENXIO) failWith("cannot write to the FIFO: nothing reads from it");
                else fail("cannot open the file");
                return false;
            }
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return openStream(fd, true);
        }
        if (!S_ISREG(st.st_mode)) {
            failWith("cannot replace something that is not a regular file (a disk or a socket)");
            return false;
        }
        if (IsInput(st)) {
            failWith("the output is the input file");
            return false;
        }
        m_exists = true;
        m_inPlace = st.st_nlink > 1;
        m_mode = st.st_mode & 07777;
        m_owner = st.st_uid;
        m_group = st.st_gid;
        return true;
    }
}

// The temporary's name is short and fixed in length, so any name the target can have fits.
bool SafeFileWriter::openTemporary() {
    m_tempPath = DirectoryOf(m_target) + "/.kovis-XXXXXX";
    m_fd = mkostemp(m_tempPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_tempPath.clear();
        fail("cannot create the file");
        return false;
    }
    m_slot = RecordTemporary(m_tempPath.c_str());
    if (m_exists) {
        // The owner first: changing it clears the set-id bits that the mode then restores.
        if (fchown(m_fd, m_owner, m_group) != 0) { /* not ours to give away: keep ours */ }
        fchmod(m_fd, m_mode);
    } else {
        // mkstemp creates 0600; a saved picture or table gets the usual permissions.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(m_fd, 0666 & ~mask);
    }
    return true;
}

SafeFileWriter::~SafeFileWriter() {
    if (m_fd >= 0) close(m_fd);
    if (!m_committed && !m_tempPath.empty()) unlink(m_tempPath.c_str());
    ForgetTemporary(m_slot);
}

void SafeFileWriter::fail(const char* what) { failWith(Reason(what, errno)); }

void SafeFileWriter::failWith(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
    m_ok = false;
}

namespace {

// Writes every byte through `put(bytes, count, written)`, one write or pwrite call that is told
// how much went before, again after an interruption. False with errno set when a call fails
// (ENOSPC for one that takes nothing).
template <typename Put>
bool WriteAll(const void* data, std::size_t size, Put put) {
    const char* p = static_cast<const char*>(data);
    std::uint64_t written = 0;
    while (size > 0) {
        const ssize_t n = put(p, size, written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        written += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SafeFileWriter::write(const void* data, std::size_t size) {
    if (m_ok && !WriteAll(data, size, [this](const char* p, std::size_t n, std::uint64_t) { return ::write(m_fd, p, n); }))
        fail("cannot write the file");
}

void SafeFileWriter::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (m_ok && m_stream) {
        failWith("cannot write the file out of order: it is a stream");
        return;
    }
    if (m_ok && !WriteAll(data, size, [this, offset](const char* p, std::size_t n, std::uint64_t written) {
            return ::pwrite(m_fd, p, n, static_cast<off_t>(offset + written));
        }))
        fail("cannot write the file");
}

// Copies the complete temporary over the target's own bytes, so every hard link sees the new content.
// The space the new content needs beyond the old one is reserved first, and the ending signals are
// held while the bytes are copied, so the target never ends up holding part of each.
bool SafeFileWriter::rewriteInPlace() {
    int target = open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (target < 0) {
        fail("cannot open the file");
        return false;
    }
    struct stat written {};
    if (fstat(m_fd, &written) != 0) {
        fail("cannot examine the file");
        close(target);
        return false;
    }
    if (std::string problem = Reserve(target, static_cast<std::uint64_t>(written.st_size)); !problem.empty()) {
        failWith(problem + " (the file is rewritten in place to keep its hard links)");
        close(target);
        return false;
    }
    SignalHold hold;
    std::vector<char> block(1 << 16);
    off_t total = 0;
    bool ok = lseek(m_fd, 0, SEEK_SET) == 0;
    while (ok) {
        ssize_t n = read(m_fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = pwrite(target, block.data() + done, static_cast<std::size_t>(n - done), total + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        total += n;
    }
    ok = ok && ftruncate(target, total) == 0 && fsync(target) == 0;
    int error = errno;
    close(target);
    if (!ok) failWith(Reason("cannot write the file", error));
    return ok;
}

bool SafeFileWriter::reserve(std::uint64_t bytes) {
    if (!m_ok || m_stream) return m_ok;
    if (std::string problem = Reserve(m_fd, bytes); !problem.empty()) failWith(problem);
    return m_ok;
}

bool SafeFileWriter::commit() {
    if (!m_ok) return false;
    if (m_stream) {
        if (close(m_fd) != 0 && errno != EINTR) fail("cannot close the file");
        m_fd = -1;
        m_committed = m_ok;
        return m_ok;
    }
    if (fsync(m_fd) != 0) fail("cannot flush the file");
    if (m_ok && m_inPlace) rewriteInPlace();
    if (close(m_fd) != 0) fail("cannot close the file");
    m_fd = -1;
    if (m_ok && !m_inPlace && std::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        fail("cannot replace the file");
    m_committed = m_ok && !m_inPlace;  // in place: the temporary is removed by the destructor
    return m_ok;
}

void SetFreeSpaceForTests(std::optional<std::uint64_t> bytes) {
    g_freeSpace.store(bytes.value_or(0));
    g_freeSpaceSet.store(bytes.has_value());
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    SafeFileWriter writer(path);
    writer.write(bytes);
    if (writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

InputFileGuard::InputFileGuard(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return;  // nothing there to protect
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_registered = true;
    std::lock_guard<std::mutex> lock(g_inputsMutex);
    g_inputs.push_back({m_device, m_inode});
}

InputFileGuard::~InputFileGuard() {
    if (!m_registered) return;
    std::lock_guard<std::mutex> lock(g_inputsMutex);
    auto it = std::find_if(g_inputs.begin(), g_inputs.end(),
                           [&](const InputIdentity& in) { return in.device == m_device && in.inode == m_inode; });
    if (it != g_inputs.end()) g_inputs.erase(it);
}

}  // namespace kovis
