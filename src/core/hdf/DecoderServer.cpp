#include "core/hdf/DecoderServer.h"

#include <hdf5.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "core/hdf/DecoderProtocol.h"
#include "core/hdf/Decoding.h"
#include "core/hdf/FilterPlugins.h"
#include "core/hdf/RemoteFiles.h"
#include "core/hdf/ExternalAccess.h"
#include "core/hdf/ExternalGuard.h"
#include "core/hdf/HdfFile.h"
#include "core/hdf/MemoryVerdict.h"
#include "core/hdf/RegionPieces.h"
#include "core/hdf/SharedWindow.h"
#include "core/memory/LargeBuffer.h"

namespace kovis::hdf {
namespace {

using protocol::Reader;
using protocol::Reply;
using protocol::Request;
using protocol::Writer;

// What the allocator refused while a request ran: HDF5's words alone cannot tell a refused
// allocation from a damaged size field, nor a damaged size from the cap being reached.
MemoryFailureFacts FactsOfFailure(bool fromLibrary, const std::string& stack) {
    MemoryFailureFacts facts;
    facts.fromLibrary = fromLibrary;
    facts.stack = stack;
    facts.watched = FailedAllocationsWatched();
    facts.refused = PeekFailedAllocations();
    facts.memoryLimit = CurrentDecoderSettings().memoryLimit;
    facts.addressSpaceLimit = AddressSpaceLimitBytes();
    facts.machineBytes = MachineMemoryBytes();
    return facts;
}

// A failure of the library as the client is told of it: a refused allocation says whether the
// cap was reached or one request passed it (Reply::OutOfMemory); a size no machine could hold
// is the object's damage (Reply::Failed, saying so).
struct JudgedFailure {
    Reply code = Reply::Failed;
    HdfError error;
};

JudgedFailure Judge(const HdfError& error) {
    const MemoryFailureFacts facts = FactsOfFailure(true, error.errorStack());
    const MemoryVerdict verdict = JudgeMemoryFailure(facts);
    if (verdict == MemoryVerdict::NotMemory) return {Reply::Failed, error};
    const Reply code = verdict == MemoryVerdict::Damaged ? Reply::Failed : Reply::OutOfMemory;
    return {code, HdfError(error.failure(), error.description() + " (" + MemoryVerdictText(verdict, facts) + ")",
                           error.file(), error.object(), error.errorStack())};
}

// Faults for the tests of the client: KOVIS_DECODER_FAULT="abort:TEXT" makes opening a file whose
// path contains TEXT abort the decoder, "hang:TEXT" makes it wait forever, "allocate:TEXT" makes
// it allocate until the memory cap refuses. "walk-abort:TEXT" and the like do the same when the
// whole file is walked instead.
// "list-abort:TEXT" aborts listing a group whose path contains TEXT, "read-slow:TEXT" makes each
// region read of such a file take 0.4 s longer. Several faults are separated by ";".
void ApplyOneFault(const std::string& setting, const std::string& path, const std::string& phase);
void ApplyTestFault(const std::string& path, const std::string& phase = {}) {
    const char* fault = std::getenv("KOVIS_DECODER_FAULT");
    if (!fault) return;
    std::string settings = fault;
    for (std::size_t begin = 0; begin <= settings.size();) {
        std::size_t end = settings.find(';', begin);
        if (end == std::string::npos) end = settings.size();
        ApplyOneFault(settings.substr(begin, end - begin), path, phase);
        begin = end + 1;
    }
}
void ApplyOneFault(const std::string& setting, const std::string& path, const std::string& phase) {
    std::size_t colon = setting.find(':');
    if (colon == std::string::npos || path.find(setting.substr(colon + 1)) == std::string::npos) return;
    std::string kind = setting.substr(0, colon);
    if (kind.compare(0, phase.size(), phase) != 0) return;
    kind.erase(0, phase.size());
    if (phase.empty() && kind.find('-') != std::string::npos) return;  // a fault of another phase
    if (kind == "abort") std::abort();
    if (kind == "hang")
        for (;;) pause();
    if (kind == "slow") usleep(400'000);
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
        // The greeting: the client knows the decoder is up (loaded, its limits set) before it
        // sends anything, so a decoder that cannot even start is not mistaken for a bad file.
        if (!protocol::SendFrame(m_socket, std::string(1, static_cast<char>(Reply::Ok)))) return 0;
        while (protocol::ReceiveFrame(m_socket, frame, fd)) {
            std::string reply = answer(frame);
            if (fd >= 0) close(fd);
            if (!protocol::SendFrame(m_socket, reply)) break;
        }
        return 0;
    }

private:
    std::string answer(const std::string& frame) {
        TakeFailedAllocations();  // refusals of an earlier request are not this one's
        try {
            Writer out;
            out.u8(static_cast<std::uint8_t>(Reply::Ok));
            Reader in(frame);
            handle(static_cast<Request>(in.u8()), in, out);
            return out.bytes();
        } catch (const HdfError& error) {
            const JudgedFailure judged = Judge(error);
            return failure(Writer().u8(static_cast<std::uint8_t>(judged.code)), judged.error).bytes();
        } catch (const std::bad_alloc&) {
            const MemoryFailureFacts facts = FactsOfFailure(false, {});
            MemoryVerdict verdict = JudgeMemoryFailure(facts);
            if (verdict == MemoryVerdict::NotMemory) verdict = MemoryVerdict::LimitReached;  // thrown without a refusal
            return failure(Writer().u8(static_cast<std::uint8_t>(Reply::OutOfMemory)),
                           HdfError(MemoryVerdictText(verdict, facts)))
                .bytes();
        } catch (const std::exception& error) {
            Writer out;
            return failure(out.u8(static_cast<std::uint8_t>(Reply::Failed)), HdfError(error.what())).bytes();
        }
    }

    static Writer& failure(Writer& out, const HdfError& error) {
        return out.text(error.description())
            .text(error.file())
            .text(error.object())
            .text(error.errorStack())
            .u8(static_cast<std::uint8_t>(error.failure()));
    }

    HdfFile& file(Reader& in) {
        auto it = m_files.find(in.u32());
        if (it == m_files.end()) throw HdfError("no such open file");
        return it->second;
    }

    void handle(Request request, Reader& in, Writer& out) {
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
                ApplyTestFault(path, "list-");
                listGroup(f, path, prefetch, static_cast<std::size_t>(in.u64()), out);
                return;
            }
            case Request::Inspect: {
                HdfFile& f = file(in);
                out.info(f.Inspect(in.text()));
                return;
            }
            case Request::ReadRegion: out.u8(static_cast<std::uint8_t>(readRegion(in))); return;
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
            // Out of memory ends the whole request (what follows would fail the same way); a
            // damaged member fails alone.
            JudgedFailure judged = Judge(error);
            if (judged.code == Reply::OutOfMemory) throw;
            TakeFailedAllocations();
            failure(out.u8(0), judged.error);
            return false;
        }
        out.u8(1);
        write();
        return true;
    }

    // The region goes to the client piece by piece through the shared window: each piece is read
    // into one half while the client copies the other, so this process never holds the whole
    // region and the client's buffer is written once.
    ReadRoute readRegion(Reader& in) {
        HdfFile& f = file(in);
        std::string path = in.text();
        Hyperslab slab = in.slab();
        auto memoryType = static_cast<MemoryType>(in.u8());
        auto decoding = static_cast<ChunkDecoding>(in.u8());
        std::uint64_t bufferBytes = in.u64();
        ApplyTestFault(f.path(), "read-");
        DatasetInfo info = f.Inspect(path);
        // A class that cannot be read as a region fails on its first piece, as it would here.
        std::size_t elementBytes = std::max<std::size_t>(1, HdfFile::MemoryElementSize(info, memoryType));
        CheckRegion(f, path, info, slab);
        std::uint64_t elements = info.rank == 0 ? 1 : slab.elementCount();
        if (elements > bufferBytes / elementBytes) throw HdfError("the read buffer is too small", f.path(), path, {});
        std::vector<std::uint64_t> chunk = info.rank > 0 ? f.ChunkShape(path) : std::vector<std::uint64_t>{};
        std::vector<RegionPiece> pieces = SplitRegion(slab, info.rank, chunk, elementBytes, kPieceBytes);
        if (LargestPiece(pieces) <= kLargestPiece)
            return stream(pieces, [&](const RegionPiece& piece, std::byte* target) {
                return f.ReadRegion(path, piece.slab, target, static_cast<std::size_t>(piece.bytes), memoryType,
                                    decoding);
            });
        // Stored chunks too large to cut at their bounds: read whole here, then handed over.
        LargeBuffer whole = LargeBuffer::Allocate(static_cast<std::size_t>(elements * elementBytes));
        if (!whole) throw std::bad_alloc();
        ReadRoute route = f.ReadRegion(path, slab, whole.data(), whole.size(), memoryType, decoding);
        stream(SplitRegion(slab, info.rank, {}, elementBytes, kPieceBytes), [&](const RegionPiece& piece, std::byte* target) {
            std::memcpy(target, whole.data() + piece.offset, static_cast<std::size_t>(piece.bytes));
            return route;
        });
        return route;
    }

    // A region outside the dataset is the library's failure, before it is cut into pieces.
    static void CheckRegion(const HdfFile& f, const std::string& path, const DatasetInfo& info, const Hyperslab& slab) {
        if (info.rank == 0) return;
        const auto rank = static_cast<std::size_t>(info.rank);
        if (slab.start.size() != rank || slab.count.size() != rank || slab.stride.size() != rank)
            throw HdfError("hyperslab rank does not match the dataset", f.path(), path, {});
        for (std::size_t d = 0; d < rank; ++d) {
            if (slab.stride[d] == 0) throw HdfError("hyperslab stride of 0", f.path(), path, {});
            if (slab.count[d] == 0) continue;
            std::uint64_t span = 0, last = 0;
            if (__builtin_mul_overflow(slab.count[d] - 1, slab.stride[d], &span) ||
                __builtin_add_overflow(slab.start[d], span, &last) || last >= info.extent[d])
                throw HdfError("the region reaches beyond the dataset", f.path(), path, {});
        }
    }

    // Reads each piece into a half of the window with `read` and sends it as a Slice; a half is
    // used again once the client has acknowledged the piece in it. Every acknowledgement is
    // collected before the reply, whether the read succeeded or not.
    static std::uint64_t LargestPiece(const std::vector<RegionPiece>& pieces) {
        std::uint64_t largest = 0;
        for (const RegionPiece& piece : pieces) largest = std::max(largest, piece.bytes);
        return largest;
    }

    template <typename Read>
    ReadRoute stream(const std::vector<RegionPiece>& pieces, Read&& read) {
        ReadRoute route = ReadRoute::InflatedChunks;
        bool any = false;
        std::size_t unacknowledged = 0;
        try {
            ensureWindow(static_cast<std::size_t>(std::max<std::uint64_t>(LargestPiece(pieces), kPieceBytes)));
            const std::size_t half = m_window.size / 2;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (pieces[i].bytes == 0) continue;
                while (unacknowledged > 1) awaitAcknowledgement(unacknowledged);
                const std::size_t offset = (i % 2) * half;
                if (read(pieces[i], m_window.data + offset) == ReadRoute::Library) route = ReadRoute::Library;
                any = true;
                Writer slice;
                slice.u8(static_cast<std::uint8_t>(Reply::Slice)).u64(offset).u64(pieces[i].bytes);
                if (!protocol::SendFrame(m_socket, slice.bytes(), m_windowSent ? -1 : m_window.fd)) std::_Exit(0);
                m_windowSent = true;
                ++unacknowledged;
            }
        } catch (...) {
            while (unacknowledged > 0) awaitAcknowledgement(unacknowledged);
            throw;
        }
        while (unacknowledged > 0) awaitAcknowledgement(unacknowledged);
        return any ? route : ReadRoute::Library;
    }

    void awaitAcknowledgement(std::size_t& unacknowledged) {
        std::string frame;
        int fd = -1;
        // The client is gone: so is the reason to run.
        if (!protocol::ReceiveFrame(m_socket, frame, fd) || !frame.empty()) std::_Exit(0);
        if (fd >= 0) close(fd);
        --unacknowledged;
    }

    void ensureWindow(std::size_t halfBytes) {
        if (m_window.data && m_window.size / 2 >= halfBytes) return;
        CloseSharedWindow(m_window);
        m_window = CreateSharedWindow(2 * halfBytes);
        if (!m_window.data) throw std::bad_alloc();
        m_windowSent = false;
    }

    // Pieces of about this size cross the window; a row of stored chunks larger than that makes a
    // piece of its own size, up to kLargestPiece (beyond it the region is staged whole). 2 MiB
    // read a plane fastest of 1 to 8 MiB: a larger window costs more first touches when it is
    // made, a smaller piece more round trips.
    static constexpr std::size_t kPieceBytes = std::size_t{2} << 20;
    static constexpr std::size_t kLargestPiece = std::size_t{64} << 20;

    SharedWindow m_window;
    bool m_windowSent = false;
    int m_socket;
    std::map<std::uint32_t, HdfFile> m_files;
    std::uint32_t m_next = 1;
};

// The socket that progress is reported on while a request runs (the decoder serves one client).
int g_progressSocket = -1;

// A remote file's reads can take longer than the client's watchdog allows without a sign of
// life; each completed server request is one.
void ReportProgress() {
    if (g_progressSocket < 0) return;
    Writer progress;
    progress.u8(static_cast<std::uint8_t>(Reply::Progress));
    if (!protocol::SendFrame(g_progressSocket, progress.bytes())) std::_Exit(0);
}

}  // namespace

void PrepareDecoderLibrary() {
    unsetenv("HDF5_PLUGIN_PATH");
    SilenceLibraryErrors();
    UsePluginFolders(CurrentDecoderSettings().pluginFolders);
    detail::InstallExternalGuards();
}

int ServeDecoderRequests(int socket) {
    g_progressSocket = socket;
    SetRemoteProgress(ReportProgress);
    return Server(socket).run();
}

}  // namespace kovis::hdf
