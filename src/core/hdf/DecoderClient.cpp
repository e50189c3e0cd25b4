#include "core/hdf/DecoderClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>

#include "core/io/ExecutableDirectory.h"
#include "core/hdf/DecoderProtocol.h"
#include "core/hdf/Decoding.h"
#include "core/hdf/MemoryVerdict.h"
#include "core/hdf/SharedWindow.h"

extern char** environ;

namespace kovis::hdf::decoder {

// Defined with the wait observer in Decoding.cpp.
bool ObserverAllowsWaiting(double requestSeconds);
void WaitFinished(bool requestOnly);

namespace {

using Clock = std::chrono::steady_clock;
using protocol::Reader;
using protocol::Reply;
using protocol::Request;
using protocol::Writer;

constexpr int kTickMilliseconds = 50;

std::string DecoderExecutable() {
    const std::string& chosen = CurrentDecoderSettings().executable;
    if (!chosen.empty()) return chosen;
    std::string beside = ExecutableDirectory() + "/kovis-decoder";
    if (access(beside.c_str(), X_OK) == 0) return beside;
    return KOVIS_DECODER_BUILD_PATH;
}

// The environment of the decoder: ours without HDF5_PLUGIN_PATH (no filter plugins from the
// environment) and the external-file prefixes. Sanitizer builds cannot cap the address space (their shadow memory is huge), so
// the allocator refuses single allocations above the cap instead.
std::vector<std::string> DecoderEnvironment(const DecoderSettings& settings) {
    const std::uint64_t memoryLimit = settings.memoryLimit;
    // The S3 settings the user made override the AWS variables of the environment; the key goes
    // through the environment, which other users cannot read, never the command line.
    const std::pair<const char*, const std::string*> s3[] = {
        {"AWS_REGION=", &settings.s3.region},
        {"AWS_ACCESS_KEY_ID=", &settings.s3.accessKeyId},
        {"AWS_SECRET_ACCESS_KEY=", &settings.s3.secretAccessKey},
        {"AWS_ENDPOINT_URL=", &settings.s3.endpoint},
    };
    std::vector<std::string> variables;
    for (const auto& [name, value] : s3)
        if (!value->empty()) variables.push_back(name + *value);
    std::string asan = "ASAN_OPTIONS=";
    // The decoder builds many small objects (a walk makes a record of every member): with malloc's
    // heap in huge pages it takes one page fault for 2 MiB instead of one for 4 KiB, which was a
    // fifth of a walk of 100,000 datasets. Its inflating threads allocate next to nothing, but
    // malloc would give each an arena of its own: 64 MiB of address space (an address-space
    // limit of a few hundred MiB was reached on a machine of 15 cores) and, in huge pages, 2 MiB
    // of memory each. The user's own tunables stay, in front, and win over these.
    const char* const defaults[] = {"glibc.malloc.hugetlb=1", "glibc.malloc.arena_max=2"};
    std::string own;
    for (char** e = environ; *e; ++e) {
        std::string variable = *e;
        if (variable.rfind("HDF5_PLUGIN_PATH=", 0) == 0) continue;
        bool overridden = false;
        for (const auto& [name, value] : s3)
            overridden = overridden || (!value->empty() && variable.rfind(name, 0) == 0);
        if (overridden) continue;
        // External files are looked up where the decoder checks them, whatever these say.
        if (variable.rfind("HDF5_EXTFILE_PREFIX=", 0) == 0 || variable.rfind("HDF5_VDS_PREFIX=", 0) == 0) continue;
        if (variable.rfind("ASAN_OPTIONS=", 0) == 0) {
            asan = variable + ":";
            continue;
        }
        if (variable.rfind("GLIBC_TUNABLES=", 0) == 0) {
            own = variable.substr(std::strlen("GLIBC_TUNABLES="));
            continue;
        }
        variables.push_back(std::move(variable));
    }
    if (memoryLimit > 0)
        asan += "allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(memoryLimit >> 20);
    variables.push_back(asan);
    std::string tunables = own;
    for (const std::string tunable : defaults) {
        if (own.find(tunable.substr(0, tunable.find('='))) != std::string::npos) continue;
        tunables += (tunables.empty() ? "" : ":") + tunable;
    }
    variables.push_back("GLIBC_TUNABLES=" + tunables);
    return variables;
}

// The kinds of failure the decoder reports of the library's work; anything else it sent (a
// damaged frame) counts as the library's.
HdfFailure ReportedFailure(HdfFailure failure) {
    return failure == HdfFailure::MissingFilter || failure == HdfFailure::Remote ? failure : HdfFailure::Library;
}

// Bytes the decoder has read from files so far (page cache included): its sign of progress.
std::uint64_t BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

class Process {
public:
    static Process& Instance() {
        static Process process;
        return process;
    }

    std::uint64_t generation() const { return m_generation; }

    std::string call(const std::string& request, const SliceSink* sink) {
        if (m_busy) throw HdfError("the decoder is busy with another request");
        m_busy = true;
        struct Idle {
            bool& busy;
            ~Idle() {
                busy = false;
                WaitFinished(true);
            }
        } idle{m_busy};
        refresh();
        if (m_pid <= 0) start();
        if (!protocol::SendFrame(m_socket, request)) failStopped();
        // The window's pages count in this process only while a region read uses them: the
        // caller's buffers are at their largest after it.
        struct Unmap {
            SharedWindow& window;
            bool region;
            ~Unmap() {
                if (region) UnmapSharedWindow(window);
            }
        } unmap{m_window, sink != nullptr};
        while (true) {
            waitForReply();
            std::string reply;
            int fd = -1;
            if (!protocol::ReceiveFrame(m_socket, reply, fd)) failStopped();
            if (!reply.empty() && static_cast<Reply>(reply[0]) == Reply::Progress) {
                if (fd >= 0) close(fd);  // each frame restarts the watchdog's count
                continue;
            }
            if (reply.empty() || static_cast<Reply>(reply[0]) != Reply::Slice) {
                if (fd >= 0) close(fd);
                return unpack(reply);
            }
            takeSlice(reply, fd, sink);
        }
    }

    // One piece of a region read: copied out of the window (a new window when its descriptor came
    // along), then acknowledged so the decoder may fill that half again.
    void takeSlice(const std::string& frame, int fd, const SliceSink* sink) {
        if (fd >= 0) {
            CloseSharedWindow(m_window);
            m_window = AdoptSharedWindow(fd);
        } else {
            MapSharedWindowAgain(m_window);
        }
        if (!m_window.data)
            fail(HdfFailure::MemoryLimit, "this program could not map the decoder's window of values (out of memory or "
                                          "address space)");
        const std::string payload = frame.substr(1);
        std::uint64_t offset = ~std::uint64_t{0}, bytes = 0;
        if (payload.size() == 2 * sizeof(std::uint64_t)) {
            Reader in(payload);
            offset = in.u64();
            bytes = in.u64();
        }
        if (!sink || !m_window.data || offset > m_window.size || bytes > m_window.size - offset ||
            !(*sink)(m_window.data + offset, static_cast<std::size_t>(bytes)))
            fail(HdfFailure::DecoderStopped, "damaged decoder message");
        if (!protocol::SendFrame(m_socket, std::string())) failStopped();
    }

    // Notices a decoder that ended between requests (the machine's memory killer, say), so the
    // next request starts another and files reopen in it.
    void refresh() {
        if (m_pid <= 0 || waitpid(m_pid, &m_status, WNOHANG) != m_pid) return;
        m_pid = -1;
        CloseSharedWindow(m_window);
        close(m_socket);
        m_socket = -1;
        ++m_generation;
    }

    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        reap();
    }

    ~Process() { stop(); }

private:
    void start() {
        const DecoderSettings& settings = CurrentDecoderSettings();
        int sockets[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
            throw HdfError(HdfFailure::DecoderStopped, "cannot start the decoder: no socket");
        std::string executable = DecoderExecutable();
        std::vector<std::string> args{executable, "--socket", "3", "--memory-limit",
                                      std::to_string(settings.memoryLimit)};
        for (const std::string& folder : settings.pluginFolders) {
            args.emplace_back("--plugin-folder");
            args.push_back(folder);
        }
        for (const std::string& folder : settings.allowedExternalFolders) {
            args.push_back("--allow-external");
            args.push_back(folder);
        }
        std::vector<std::string> environment = DecoderEnvironment(settings);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], 3);  // dup2 clears close-on-exec
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(sockets[1]);
        if (spawned != 0) {
            close(sockets[0]);
            throw HdfError(HdfFailure::DecoderStopped,
                           "cannot start the decoder " + executable + ": " + std::strerror(spawned));
        }
        m_pid = pid;
        m_socket = sockets[0];
        awaitGreeting(settings);
    }

    // The decoder greets once it runs. One that ends first never started: too small a memory
    // limit (the libraries cannot even be loaded under it), or a missing or broken executable.
    void awaitGreeting(const DecoderSettings& settings) {
        pollfd fd{m_socket, POLLIN, 0};
        // A loaded machine (or a sanitizer build) may take seconds to start it: never less than 30.
        const int waitMs = 1000 * std::max(settings.watchdogSeconds, 30);
        int ready = 0;
        do ready = poll(&fd, 1, waitMs);
        while (ready < 0 && errno == EINTR);
        std::string greeting;
        int passed = -1;
        if (ready > 0 && protocol::ReceiveFrame(m_socket, greeting, passed) && greeting.size() == 1) return;
        if (passed >= 0) close(passed);
        kill(m_pid, SIGKILL);
        reap();
        std::string how = WIFSIGNALED(m_status) ? "was ended by signal " + std::to_string(WTERMSIG(m_status)) + " (" +
                                                      strsignal(WTERMSIG(m_status)) + ")"
                                                : "exited with status " + std::to_string(WEXITSTATUS(m_status));
        if (ready == 0) how = "did not answer";
        // The decoder inherits this process's address-space limit.
        const std::uint64_t addressSpace = AddressSpaceLimitBytes();
        std::string limit;
        if (LimitInForce(settings.memoryLimit, addressSpace) > 0)
            limit = "; " + DescribeLimit(settings.memoryLimit, addressSpace) + " may be too small";
        throw HdfError(HdfFailure::DecoderStopped, "the HDF5 decoder could not start: it " + how + limit);
    }

    void reap() {
        CloseSharedWindow(m_window);
        close(m_socket);
        m_socket = -1;
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_status = status;
        m_pid = -1;
        ++m_generation;
    }

    [[noreturn]] void fail(HdfFailure failure, const std::string& what) {
        stop();
        throw HdfError(failure, what);
    }

    [[noreturn]] void failStopped() {
        kill(m_pid, SIGKILL);  // it may only have closed its socket
        reap();
        std::string how = WIFSIGNALED(m_status) ? "was ended by signal " + std::to_string(WTERMSIG(m_status)) + " (" +
                                                      strsignal(WTERMSIG(m_status)) + ")"
                                                : "exited with status " + std::to_string(WEXITSTATUS(m_status));
        throw HdfError(HdfFailure::DecoderStopped, "the HDF5 decoder stopped while reading the file: it " + how);
    }

    // Waits for the reply; the watchdog ends a decoder that neither answers nor reads, the wait
    // observer may cancel.
    void waitForReply() {
        const DecoderSettings& settings = CurrentDecoderSettings();
        const Clock::time_point begin = Clock::now();
        Clock::time_point lastProgress = begin;
        std::uint64_t bytesRead = BytesRead(m_pid);
        pollfd fd{m_socket, POLLIN, 0};
        while (true) {
            int ready = poll(&fd, 1, kTickMilliseconds);
            if (ready > 0) return;
            if (ready < 0 && errno != EINTR) failStopped();
            double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            if (!ObserverAllowsWaiting(seconds)) fail(HdfFailure::Cancelled, "the read was cancelled");
            std::uint64_t now = BytesRead(m_pid);
            if (now != bytesRead) {
                bytesRead = now;
                lastProgress = Clock::now();
            }
            if (settings.watchdogSeconds > 0 &&
                Clock::now() - lastProgress > std::chrono::seconds(settings.watchdogSeconds))
                fail(HdfFailure::TimeLimit, "the HDF5 decoder made no progress for " +
                                                std::to_string(settings.watchdogSeconds) + " s and was ended");
        }
    }

    std::string unpack(const std::string& reply) {
        if (reply.empty()) throw HdfError("damaged decoder message");
        auto code = static_cast<Reply>(reply[0]);
        std::string payload = reply.substr(1);
        if (code == Reply::Ok) return payload;
        Reader in(payload);
        std::string description = in.text(), file = in.text(), object = in.text(), stack = in.text();
        const auto failure = static_cast<HdfFailure>(in.u8());
        if (code != Reply::OutOfMemory) throw HdfError(ReportedFailure(failure), description, file, object, stack);
        // The decoder's description says whether the cap was reached or one request passed it.
        throw HdfError(HdfFailure::MemoryLimit, description, file, object, stack);
    }

    pid_t m_pid = -1;
    int m_socket = -1;
    SharedWindow m_window;  // the current decoder's, once a region read has sent it (mapped during reads)
    int m_status = 0;
    bool m_busy = false;
    std::uint64_t m_generation = 1;
};

}  // namespace

void StopProcess() { Process::Instance().stop(); }

std::string Call(const std::string& request, const SliceSink* sink) { return Process::Instance().call(request, sink); }

std::uint64_t Generation() {
    Process::Instance().refresh();
    return Process::Instance().generation();
}

RemoteFile::RemoteFile(std::string path) : m_path(std::move(path)) { id(); }

RemoteFile::~RemoteFile() {
    if (m_generation != Generation()) return;
    try {
        Call(Writer().u8(static_cast<std::uint8_t>(Request::Close)).u32(m_id).bytes());
    } catch (const HdfError&) {
        // The decoder is gone: nothing is left open.
    }
}

std::uint32_t RemoteFile::id() {
    if (m_generation == Generation()) return m_id;
    std::string reply = Call(Writer().u8(static_cast<std::uint8_t>(Request::Open)).text(m_path).bytes());
    m_id = Reader(reply).u32();
    m_generation = Generation();
    return m_id;
}

std::string RemoteFile::request(std::uint8_t code, const std::string& path) {
    return Writer().u8(code).u32(id()).text(path).bytes();
}

namespace {

// The failures after which the decoder is gone because of something in the file.
bool StoppedByTheFile(const HdfError& error) {
    return error.failure() == HdfFailure::DecoderStopped || error.failure() == HdfFailure::MemoryLimit ||
           error.failure() == HdfFailure::TimeLimit;
}

// A member's error text, as the walk in the decoder writes it: what failed, then the stack.
std::string MemberError(const HdfError& error) {
    if (error.failure() == HdfFailure::Cancelled) throw error;  // a cancel ends the whole walk
    return error.description() + "\n" + error.errorStack();
}

}  // namespace

WalkedMember RemoteFile::Walk(const WalkOptions& options, WalkStatistics* statistics) {
    try {
        std::string reply = Call(Writer(request(static_cast<std::uint8_t>(Request::Walk), "/"))
                                     .u8(static_cast<std::uint8_t>(options.values))
                                     .u64(options.maxTextBytes)
                                     .bytes());
        Reader in(reply);
        WalkedMember root = in.walked();
        WalkStatistics counted;
        counted.objects = in.u64();
        counted.pathSteps = in.u64();
        if (statistics) *statistics = counted;
        return root;
    } catch (const HdfError& error) {
        if (!StoppedByTheFile(error)) throw;
    }
    WalkedMember root;
    root.name = "/";
    root.kind = ObjectKind::Group;
    root.entered = true;
    Identities entered;
    try {
        entered.insert(Identity("/"));  // a link back to the root is not entered again
    } catch (const HdfError& error) {
        MemberError(error);
    }
    walkGroups("/", root, options, entered, 0);
    return root;
}

// Bounded by kMaxWalkDepth, as the walk in the decoder is.
void RemoteFile::walkGroups(const std::string& groupPath, WalkedMember& group, const WalkOptions& options,
                            Identities& entered, int depth) {
    std::vector<GroupMember> members;
    try {
        members = ListGroup(groupPath, options.maxTextBytes);
    } catch (const HdfError& error) {
        group.listError = MemberError(error);
        group.decoderStopped = StoppedByTheFile(error);
        return;
    }
    const std::string prefix = groupPath == "/" ? std::string() : groupPath;
    group.members.reserve(members.size());
    for (const GroupMember& member : members) {
        WalkedMember& walked = group.members.emplace_back();
        walked.name = member.name;
        walked.kind = member.kind;
        walked.address = member.address;
        walked.error = member.error;
        walked.link = member.link;
        if (member.kind != ObjectKind::Dataset || !member.error.empty()) continue;
        const std::string path = prefix + "/" + member.name;
        try {
            walked.info = Inspect(path);
            if (WantsValue(options.values, walked.info)) walked.value = ReadOneValue(path, options.maxTextBytes);
        } catch (const HdfError& error) {
            walked.error = MemberError(error);
            walked.decoderStopped = StoppedByTheFile(error);
        }
    }
    // Members are all listed before any group is entered; a group reached again through another
    // hard link (or a cycle) is listed, not entered.
    for (std::size_t i = 0; i < members.size(); ++i) {
        WalkedMember& walked = group.members[i];
        if (walked.kind != ObjectKind::Group || !walked.error.empty()) continue;
        if (depth + 1 > kMaxWalkDepth || prefix.size() + 1 + walked.name.size() > kMaxWalkPathBytes) {
            walked.tooDeep = true;
            continue;
        }
        if (!entered.insert({members[i].fileNumber, members[i].address}).second) continue;
        walked.entered = true;
        walkGroups(prefix + "/" + walked.name, walked, options, entered, depth + 1);
    }
}

std::vector<GroupMember> RemoteFile::ListGroup(const std::string& groupPath, std::size_t maxTextBytes) {
    std::string reply;
    try {
        reply = Call(
            Writer(request(static_cast<std::uint8_t>(Request::ListGroup), groupPath)).u8(1).u64(maxTextBytes).bytes());
    } catch (const HdfError& error) {
        // One damaged dataset may have stopped the decoder while it looked ahead: list again
        // without looking ahead, so only that dataset's own request fails.
        if (!StoppedByTheFile(error)) throw;
        reply = Call(
            Writer(request(static_cast<std::uint8_t>(Request::ListGroup), groupPath)).u8(0).u64(maxTextBytes).bytes());
    }
    Reader in(reply);
    std::vector<GroupMember> members = in.members();
    m_inspected.clear();
    m_values.clear();
    for (std::uint8_t kind = in.u8(); kind != 0; kind = in.u8()) {
        std::string path = in.text();
        Prefetched& answer = (kind == 1 ? m_inspected : m_values)[path];
        answer.ok = in.u8() != 0;
        if (!answer.ok) {
            answer.description = in.text();
            answer.file = in.text();
            answer.object = in.text();
            answer.stack = in.text();
            answer.failure = ReportedFailure(static_cast<HdfFailure>(in.u8()));
        } else if (kind == 1) {
            answer.info = in.info();
        } else {
            answer.value = in.value();
        }
    }
    return members;
}

namespace {

// Takes the prefetched answer for `path`, if any; throws the failure it carries.
template <typename T>
std::optional<T> TakePrefetched(std::map<std::string, RemoteFile::Prefetched>& answers, const std::string& path,
                                T RemoteFile::Prefetched::*field) {
    auto it = answers.find(path);
    if (it == answers.end()) return std::nullopt;
    RemoteFile::Prefetched answer = std::move(it->second);
    answers.erase(it);
    if (!answer.ok) throw HdfError(answer.failure, answer.description, answer.file, answer.object, answer.stack);
    return std::move(answer.*field);
}

}  // namespace

DatasetInfo RemoteFile::Inspect(const std::string& datasetPath) {
    if (auto info = TakePrefetched(m_inspected, datasetPath, &Prefetched::info)) return *info;
    std::string reply = Call(request(static_cast<std::uint8_t>(Request::Inspect), datasetPath));
    return Reader(reply).info();
}

ReadRoute RemoteFile::ReadRegion(const std::string& datasetPath, const Hyperslab& slab, void* buffer,
                                 std::size_t bufferBytes, MemoryType memoryType, ChunkDecoding decoding) {
    auto* target = static_cast<std::byte*>(buffer);
    std::size_t filled = 0;
    return ReadRegionPieces(datasetPath, slab, bufferBytes, memoryType, decoding,
                            [&](const std::byte* piece, std::size_t bytes) {
                                if (bytes > bufferBytes - filled) return false;
                                std::memcpy(target + filled, piece, bytes);
                                filled += bytes;
                                return true;
                            });
}

ReadRoute RemoteFile::ReadRegionPieces(const std::string& datasetPath, const Hyperslab& slab, std::size_t bufferBytes,
                                       MemoryType memoryType, ChunkDecoding decoding, const SliceSink& sink) {
    std::string message = Writer()
                              .u8(static_cast<std::uint8_t>(Request::ReadRegion))
                              .u32(id())
                              .text(datasetPath)
                              .slab(slab)
                              .u8(static_cast<std::uint8_t>(memoryType))
                              .u8(static_cast<std::uint8_t>(decoding))
                              .u64(bufferBytes)
                              .bytes();
    std::string reply = Call(message, &sink);
    return static_cast<ReadRoute>(Reader(reply).u8());
}

std::vector<std::string> RemoteFile::ReadStrings(const std::string& datasetPath, const Hyperslab& slab) {
    std::string message = Writer()
                              .u8(static_cast<std::uint8_t>(Request::ReadStrings))
                              .u32(id())
                              .text(datasetPath)
                              .slab(slab)
                              .bytes();
    std::string reply = Call(message);
    return Reader(reply).texts();
}

OneValue RemoteFile::ReadOneValue(const std::string& datasetPath, std::size_t maxTextBytes) {
    if (auto value = TakePrefetched(m_values, datasetPath, &Prefetched::value)) return *value;
    std::string reply =
        Call(Writer(request(static_cast<std::uint8_t>(Request::ReadOneValue), datasetPath)).u64(maxTextBytes).bytes());
    return Reader(reply).value();
}

std::pair<unsigned long, std::uint64_t> RemoteFile::Identity(const std::string& path) {
    std::string reply = Call(request(static_cast<std::uint8_t>(Request::Identity), path));
    Reader in(reply);
    unsigned long fileNumber = static_cast<unsigned long>(in.u64());
    return {fileNumber, in.u64()};
}

std::vector<AttributeInfo> RemoteFile::ReadAttributes(const std::string& objectPath) {
    std::string reply = Call(request(static_cast<std::uint8_t>(Request::ReadAttributes), objectPath));
    return Reader(reply).attributes();
}

ObjectDetails RemoteFile::Describe(const std::string& objectPath) {
    std::string reply = Call(request(static_cast<std::uint8_t>(Request::Describe), objectPath));
    return Reader(reply).details();
}

}  // namespace kovis::hdf::decoder
