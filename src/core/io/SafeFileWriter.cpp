#include "core/io/SafeFileWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// ---- Temporary files removed when SIGINT or SIGTERM ends the program mid-save. ----

constexpr int kSlots = 64;
std::atomic<const char*> g_temporaries[kSlots];
struct sigaction g_previous[2];
std::once_flag g_handlersInstalled;

int SignalIndex(int sig) { return sig == SIGINT ? 0 : 1; }

void RemoveTemporaries(int sig, siginfo_t* info, void* context) {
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
    for (int sig : {SIGINT, SIGTERM}) {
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

}  // namespace

SafeFileWriter::SafeFileWriter(std::string path) : m_path(std::move(path)) {
    m_ok = chooseTarget() && openTemporary();
}

// Follows symbolic links to the file the path finally names and checks that it may be replaced.
bool SafeFileWriter::chooseTarget() {
    m_target = m_path;
    for (int hops = 0;; ++hops) {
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
        if (!S_ISREG(st.st_mode)) {
            failWith("cannot replace something that is not a regular file (a device, a FIFO or a socket)");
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

void SafeFileWriter::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (m_ok && size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            fail("cannot write the file");
            return;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Copies the complete temporary over the target's own bytes, so every hard link sees the new content.
bool SafeFileWriter::rewriteInPlace() {
    int target = open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (target < 0) {
        fail("cannot open the file");
        return false;
    }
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

bool SafeFileWriter::commit() {
    if (!m_ok) return false;
    if (fsync(m_fd) != 0) fail("cannot flush the file");
    if (m_ok && m_inPlace) rewriteInPlace();
    if (close(m_fd) != 0) fail("cannot close the file");
    m_fd = -1;
    if (m_ok && !m_inPlace && std::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        fail("cannot replace the file");
    m_committed = m_ok && !m_inPlace;  // in place: the temporary is removed by the destructor
    return m_ok;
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
