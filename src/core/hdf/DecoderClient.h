#pragma once
// The client side of the decoder process: one decoder per program, started on the first request,
// restarted after it stopped. Requests are answered one at a time (HDF5 is used from one thread).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/hdf/HdfFile.h"
#include "core/hdf/ObjectDetails.h"

namespace kovis::hdf::decoder {

// Takes the pieces of a region read as they arrive, in order; false when a piece does not fit
// (the decoder is then ended as damaged).
using SliceSink = RegionPieceSink;

// Sends one request and returns the payload of its Ok reply; the pieces of a region read go to
// `sink` before it. Throws HdfError: the decoder's own failure, or (when the decoder stopped, went
// over its memory cap, made no progress within the watchdog time, or the wait observer cancelled)
// the failure of that kind; the decoder is then gone and the next request starts a new one.
std::string Call(const std::string& request, const SliceSink* sink = nullptr);

// Changes each time a decoder process ends: file ids of an older generation are void.
std::uint64_t Generation();

// An HDF5 file opened in the decoder. A file whose decoder has since been replaced reopens on
// its next request, so every window keeps working after another one's file stopped the decoder.
class RemoteFile {
public:
    explicit RemoteFile(std::string path);  // throws HdfError like HdfFile::Open
    ~RemoteFile();
    RemoteFile(const RemoteFile&) = delete;
    RemoteFile& operator=(const RemoteFile&) = delete;

    const std::string& path() const { return m_path; }
    // The whole walk in one request; when some object of the file stops the decoder (or takes it
    // over its memory cap or time), the walk is done again one group at a time, so that only the
    // objects that stop it are left out (with their failure as the member's error).
    WalkedMember Walk(const WalkOptions& options, WalkStatistics* statistics);
    std::vector<GroupMember> ListGroup(const std::string& groupPath, std::size_t maxTextBytes = SIZE_MAX);
    DatasetInfo Inspect(const std::string& datasetPath);
    ReadRoute ReadRegion(const std::string& datasetPath, const Hyperslab& slab, void* buffer, std::size_t bufferBytes,
                         MemoryType memoryType, ChunkDecoding decoding);
    ReadRoute ReadRegionPieces(const std::string& datasetPath, const Hyperslab& slab, std::size_t regionBytes,
                               MemoryType memoryType, ChunkDecoding decoding, const SliceSink& sink);
    std::vector<std::string> ReadStrings(const std::string& datasetPath, const Hyperslab& slab);
    OneValue ReadOneValue(const std::string& datasetPath, std::size_t maxTextBytes = SIZE_MAX);
    std::pair<unsigned long, std::uint64_t> Identity(const std::string& path);
    std::vector<AttributeInfo> ReadAttributes(const std::string& objectPath);
    ObjectDetails Describe(const std::string& objectPath);

    // An answer that came with a group listing, taken (once) by the request that follows it.
    struct Prefetched {
        bool ok = false;
        DatasetInfo info;
        OneValue value;
        std::string description, file, object, stack;  // the failure, when not ok
        HdfFailure failure = HdfFailure::Library;
    };

private:
    using Identities = std::set<std::pair<unsigned long, std::uint64_t>>;
    void walkGroups(const std::string& groupPath, WalkedMember& group, const WalkOptions& options,
                    Identities& entered, int depth);
    std::uint32_t id();  // the file's id in the current decoder (opening it again when needed)
    std::string request(std::uint8_t code, const std::string& path);

    std::map<std::string, Prefetched> m_inspected, m_values;  // by dataset path

    std::string m_path;
    std::uint32_t m_id = 0;
    std::uint64_t m_generation = 0;
};

}  // namespace kovis::hdf::decoder
