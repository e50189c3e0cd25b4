#include "core/hdf/DecoderServer.h"

#include <H5PLpublic.h>
#include <hdf5.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "core/hdf/DecoderProtocol.h"
#include "core/hdf/HdfFile.h"

namespace kovis::hdf {
namespace {

using protocol::Reader;
using protocol::Reply;
using protocol::Request;
using protocol::Writer;

// An allocation failure that HDF5 turned into an error of its own.
bool IsMemoryFailure(const HdfError& error) {
    const std::string& stack = error.errorStack();
    return stack.find("Resource unavailable") != std::string::npos ||
           stack.find("memory allocation failed") != std::string::npos;
}

// Faults for the tests of the client: KOVIS_DECODER_FAULT="abort:TEXT" makes opening a file whose
// path contains TEXT abort the decoder, "hang:TEXT" makes it wait forever, "allocate:TEXT" makes
// it allocate until the memory cap refuses. "walk-abort:TEXT" and the like do the same when the
// whole file is walked instead.
void ApplyTestFault(const std::string& path, const std::string& phase = {}) {
    const char* fault = std::getenv("KOVIS_DECODER_FAULT");
    if (!fault) return;
    std::string setting = fault;
    std::size_t colon = setting.find(':');
    if (colon == std::string::npos || path.find(setting.substr(colon + 1)) == std::string::npos) return;
    std::string kind = setting.substr(0, colon);
    if (kind.compare(0, phase.size(), phase) != 0) return;
    kind.erase(0, phase.size());
    if (kind == "abort") std::abort();
    if (kind == "hang")
        for (;;) pause();
    if (kind == "allocate") {
        void* block = std::malloc(std::size_t{1} << 40);
        if (!block) throw std::bad_alloc();
        std::free(block);
    }
}

class Server {
public:
    explicit Server(int socket) : m_socket(socket) {}

    int run() {
        std::string frame;
        int fd = -1;
        while (protocol::ReceiveFrame(m_socket, frame, fd)) {
            std::string reply = answer(frame, fd);
            if (fd >= 0) close(fd);
            if (!protocol::SendFrame(m_socket, reply)) break;
        }
        return 0;
    }

private:
    std::string answer(const std::string& frame, int fd) {
        try {
            Writer out;
            out.u8(static_cast<std::uint8_t>(Reply::Ok));
            Reader in(frame);
            handle(static_cast<Request>(in.u8()), in, fd, out);
            return out.bytes();
        } catch (const HdfError& error) {
            Writer out;
            out.u8(static_cast<std::uint8_t>(IsMemoryFailure(error) ? Reply::OutOfMemory : Reply::Failed));
            return failure(out, error).bytes();
        } catch (const std::bad_alloc&) {
            Writer out;
            return failure(out.u8(static_cast<std::uint8_t>(Reply::OutOfMemory)), HdfError("out of memory")).bytes();
        } catch (const std::exception& error) {
            Writer out;
            return failure(out.u8(static_cast<std::uint8_t>(Reply::Failed)), HdfError(error.what())).bytes();
        }
    }

    static Writer& failure(Writer& out, const HdfError& error) {
        return out.text(error.description()).text(error.file()).text(error.object()).text(error.errorStack());
    }

    HdfFile& file(Reader& in) {
        auto it = m_files.find(in.u32());
        if (it == m_files.end()) throw HdfError("no such open file");
        return it->second;
    }

    void handle(Request request, Reader& in, int fd, Writer& out) {
        switch (request) {
            case Request::Open: {
                std::string path = in.text();
                ApplyTestFault(path);
                m_files.emplace(m_next, HdfFile::Open(path));
                out.u32(m_next++);
                return;
            }
            case Request::Close: m_files.erase(in.u32()); return;
            case Request::ListGroup: {
                HdfFile& f = file(in);
                std::string path = in.text();
                bool prefetch = in.u8() != 0;
                listGroup(f, path, prefetch, static_cast<std::size_t>(in.u64()), out);
                return;
            }
            case Request::Inspect: {
                HdfFile& f = file(in);
                out.info(f.Inspect(in.text()));
                return;
            }
            case Request::ReadRegion: out.u8(static_cast<std::uint8_t>(readRegion(in, fd))); return;
            case Request::ReadStrings: {
                HdfFile& f = file(in);
                std::string path = in.text();
                out.texts(f.ReadStrings(path, in.slab()));
                return;
            }
            case Request::ReadOneValue: {
                HdfFile& f = file(in);
                std::string path = in.text();
                out.value(f.ReadOneValue(path, static_cast<std::size_t>(in.u64())));
                return;
            }
            case Request::ReadAttributes: {
                HdfFile& f = file(in);
                out.attributes(f.ReadAttributes(in.text()));
                return;
            }
            case Request::Describe: {
                HdfFile& f = file(in);
                out.details(f.Describe(in.text()));
                return;
            }
            case Request::Walk: {
                HdfFile& f = file(in);
                in.text();  // the root: the walk always starts there
                ApplyTestFault(f.path(), "walk-");
                WalkOptions options;
                options.values = static_cast<WalkValues>(in.u8());
                options.maxTextBytes = static_cast<std::size_t>(in.u64());
                WalkStatistics statistics;
                out.walked(f.Walk(options, &statistics)).u64(statistics.objects).u64(statistics.pathSteps);
                return;
            }
            case Request::Identity: {
                HdfFile& f = file(in);
                auto [fileNumber, address] = f.Identity(in.text());
                out.u64(fileNumber).u64(address);
                return;
            }
        }
        throw HdfError("unknown decoder request");
    }

    // The members, then what the catalogue walk asks next about each dataset member (its facts,
    // and the value of a one-element list), so a group costs one round trip instead of one per
    // dataset. A failure is sent in place of the answer, as the request alone would have given it.
    static void listGroup(HdfFile& f, const std::string& groupPath, bool prefetch, std::size_t maxTextBytes,
                          Writer& out) {
        std::vector<GroupMember> members = f.ListGroup(groupPath);
        out.members(members);
        if (!prefetch) members.clear();
        std::string prefix = groupPath == "/" ? std::string() : groupPath;
        for (const GroupMember& member : members) {
            if (member.kind != ObjectKind::Dataset || !member.error.empty()) continue;
            std::string path = prefix + "/" + member.name;
            out.u8(1).text(path);
            DatasetInfo info;
            if (!answered(out, [&] { info = f.Inspect(path); }, [&] { out.info(info); })) continue;
            if (info.rank != 1 || info.extent[0] != 1) continue;
            out.u8(2).text(path);
            OneValue value;
            answered(out, [&] { value = f.ReadOneValue(path, maxTextBytes); }, [&] { out.value(value); });
        }
        out.u8(0);
    }

    // Runs `request`; writes 1 and `write`'s result, or 0 and the failure. True when it succeeded.
    template <typename Request, typename Write>
    static bool answered(Writer& out, Request&& request, Write&& write) {
        try {
            request();
        } catch (const HdfError& error) {
            if (IsMemoryFailure(error)) throw;
            failure(out.u8(0), error);
            return false;
        }
        out.u8(1);
        write();
        return true;
    }

    // The values go straight into the client's shared memory file.
    ReadRoute readRegion(Reader& in, int fd) {
        HdfFile& f = file(in);
        std::string path = in.text();
        Hyperslab slab = in.slab();
        auto memoryType = static_cast<MemoryType>(in.u8());
        auto decoding = static_cast<ChunkDecoding>(in.u8());
        std::uint64_t offset = in.u64(), bytes = in.u64();
        if (fd < 0) throw HdfError("a region read without its memory");
        std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        std::uint64_t mapStart = offset / page * page, lead = offset - mapStart;
        std::size_t mapBytes = static_cast<std::size_t>(lead + bytes);
        if (mapBytes == 0) mapBytes = 1;
        void* mapped = mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(mapStart));
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        struct Unmap {
            void* data;
            std::size_t size;
            ~Unmap() { munmap(data, size); }
        } unmap{mapped, mapBytes};
        return f.ReadRegion(path, slab, static_cast<char*>(mapped) + lead, static_cast<std::size_t>(bytes), memoryType,
                            decoding);
    }

    int m_socket;
    std::map<std::uint32_t, HdfFile> m_files;
    std::uint32_t m_next = 1;
};

}  // namespace

void PrepareDecoderLibrary() {
    unsetenv("HDF5_PLUGIN_PATH");
    H5PLset_loading_state(0);
    SilenceLibraryErrors();
}

int ServeDecoderRequests(int socket) { return Server(socket).run(); }

}  // namespace kovis::hdf
