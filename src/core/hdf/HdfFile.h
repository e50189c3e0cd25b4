#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "core/hdf/HdfError.h"
#include "core/hdf/ObjectDetails.h"
#include "core/types/ElementType.h"

namespace kovis::hdf {

namespace decoder {
class RemoteFile;
}

// The one door to HDF5: open a file read-only, list a group, walk its groups, inspect a dataset, read a region,
// read strings, read one value, identify an object. Everything above this layer works with the plain
// types below (no HDF5 header, no hid_t), so the decoding can move elsewhere (a child process)
// without touching the documents. All calls throw HdfError naming the file and the object.
// HDF5 here is the serial build: use one HdfFile from one thread at a time.

enum class ObjectKind { Group, Dataset, Other };

// Takes the values of a region read piece by piece, in the buffer's order, while the memory they
// lie in is lent: a piece is gone once the sink returns. False stops the read as damaged.
using RegionPieceSink = std::function<bool(const std::byte* piece, std::size_t bytes)>;

// What a soft or external link points at, read from the link itself (never followed by the walk).
struct LinkTarget {
    enum class Kind : std::uint8_t { None, Soft, External, Other } kind = Kind::None;
    std::string file;    // external links: the file name as stored
    std::string object;  // soft: the path it names; external: the object path in that file
    // Soft links only: whether the path names an object of this file (false: a broken link).
    bool resolves = false;
};

// Groups nested deeper than this, or whose path would be longer than kMaxWalkPathBytes, are
// listed but not entered by the walk: every level costs an open group in the decoder and the
// paths below it grow with it, while real products nest a handful of levels.
constexpr int kMaxWalkDepth = 1000;
constexpr std::size_t kMaxWalkPathBytes = std::size_t{64} << 10;

struct GroupMember {
    std::string name;
    ObjectKind kind = ObjectKind::Other;  // soft and external links, named datatypes: Other
    // Identity of the object inside its file, for cycle detection (hard links only).
    unsigned long fileNumber = 0;
    std::uint64_t address = 0;
    // Set when the link is hard but the object could not be identified (a damaged header):
    // what failed and the HDF5 error stack.
    std::string error;
    LinkTarget link;  // soft and external links
};

struct DatasetInfo {
    int rank = 0;                       // 0 for a scalar (or null) dataspace
    std::vector<std::uint64_t> extent;  // rank entries
    TypeTraits traits;
    ElementType elementType = element::Int8;
    std::uint64_t elementCount() const;  // product of the extents, 1 for a scalar
};

// One hyperslab: per dimension of the dataset, first element, number of elements and step.
struct Hyperslab {
    std::vector<std::uint64_t> start, count, stride;
    std::uint64_t elementCount() const;
};

// How the values are placed in memory. Native: the machine's type of the dataset's class, size and
// sign (so big-endian data arrive with their true values); reals that are neither 4 nor 8 bytes
// arrive as double, integers of other sizes as 64-bit integers of their sign.
enum class MemoryType { Native, Double, Int64, UInt64 };

// How a region read decodes chunked deflate (and shuffle + deflate) data: the stored chunks
// inflated on every core (the default; any other filter, layout or type conversion still goes
// through HDF5), or HDF5's own serial pipeline throughout. Both give the same bytes.
enum class ChunkDecoding { Parallel, Library };
// Which way a region read went.
enum class ReadRoute { Library, InflatedChunks };

// Value of a one-element dataset, read in its native type.
struct OneValue {
    enum class Kind { Integer, Real, Text, None } kind = Kind::None;
    ElementType elementType = element::Int8;
    std::int64_t integer = 0;    // sign- or zero-extended as the type says
    std::uint64_t unsignedValue = 0;
    double real = 0.0;
    std::string text;            // strings: the stored bytes (fixed) or the text (variable)
    bool textLeftOut = false;    // the text is longer than the read allowed: `text` stays empty
};

// One member of a group as the walk found it, with what the catalogue shows of it.
struct WalkedMember {
    std::string name;
    ObjectKind kind = ObjectKind::Other;  // soft and external links, named datatypes: Other
    DatasetInfo info;                     // datasets
    std::optional<OneValue> value;        // datasets whose value the walk was asked for
    // The object could not be read (a damaged header or dataspace): what failed, a line feed and
    // the HDF5 error stack. The catalogue leaves such a member out.
    std::string error;
    // Groups: walked here, or false when already walked through another hard link (a cycle).
    bool entered = false;
    // Groups: not entered because the group lies kMaxWalkDepth levels below the root, or its
    // path is longer than kMaxWalkPathBytes.
    bool tooDeep = false;
    // The error (or listError) is the decoder stopping on this object (a crash, its memory cap, its
    // watchdog): that part of the file is lost to the catalogue, not merely damaged.
    bool decoderStopped = false;
    LinkTarget link;                      // soft and external links
    std::uint64_t address = 0;            // groups: where the object lives in the file
    std::string listError;                // the group's members could not be listed (same form)
    std::vector<WalkedMember> members;    // groups that were entered, in name order
};

// Which datasets the walk reads the one value of (plain data, so the decoder process can be told).
enum class WalkValues : std::uint8_t {
    None,
    OneElementLists,  // rank 1 with one element: the value the catalogue shows beside a name
    OneElement,       // any dataset of exactly one element
    OneElementListsAndScalars,  // as OneElementLists, and rank-0 datasets
};

// True when `values` asks for the value of a dataset described by `info`.
bool WantsValue(WalkValues values, const DatasetInfo& info);

struct WalkOptions {
    WalkValues values = WalkValues::None;
    // A text longer than this is not read (OneValue::textLeftOut).
    std::size_t maxTextBytes = std::size_t{64} << 10;
};

struct WalkStatistics {
    std::uint64_t objects = 0;        // members met
    std::uint64_t pathSteps = 0;      // link names resolved by the walk's opens (one per open)
};

class HdfFile {
public:
    // Opens read-only, in this process or in the decoder process as CurrentDecoding() says
    // (core/hdf/Decoding.h). Throws HdfError when the file is missing or not an HDF5 file.
    static HdfFile Open(const std::string& path);
    HdfFile(HdfFile&&) noexcept;
    HdfFile& operator=(HdfFile&&) noexcept;
    ~HdfFile();

    // The path the file was opened with.
    const std::string& path() const;

    // Walks every group from the root, depth first, members in name order: each group is opened
    // relative to its parent's open handle and each object once, so the time grows with the
    // number of objects. A group reached again through another hard link (a cycle included) is
    // listed but not entered, and so is one kMaxWalkDepth levels deep (tooDeep). Links are
    // recorded with their targets, never followed. Returns the root as a group member named "/".
    WalkedMember Walk(const WalkOptions& options, WalkStatistics* statistics = nullptr) const;
    // Members of one group in name order (the classic group iteration order).
    std::vector<GroupMember> ListGroup(const std::string& groupPath) const;
    DatasetInfo Inspect(const std::string& datasetPath) const;

    // Bytes of one element in memory for a dataset read with `memoryType`.
    static std::size_t MemoryElementSize(const DatasetInfo& info, MemoryType memoryType = MemoryType::Native);

    // Reads the hyperslab into `buffer` (line after line, last dimension fastest). The buffer must
    // hold slab.elementCount() * MemoryElementSize() bytes. Numeric classes, and (Native only)
    // fixed-length strings, which arrive as stored; anything else throws.
    ReadRoute ReadRegion(const std::string& datasetPath, const Hyperslab& slab, void* buffer, std::size_t bufferBytes,
                         MemoryType memoryType = MemoryType::Native,
                         ChunkDecoding decoding = ChunkDecoding::Parallel) const;
    // The same read handed to `sink` in pieces (of about 2 MiB, whole rows where a row fits) as
    // they cross from the decoder, so a caller that consumes the values needs no buffer of the
    // region; decoding in this process gives the region as one piece. `regionBytes` is what the
    // buffer of ReadRegion would hold.
    ReadRoute ReadRegionPieces(const std::string& datasetPath, const Hyperslab& slab, std::size_t regionBytes,
                               const RegionPieceSink& sink) const;
    // Reads a hyperslab of a string dataset as texts. Fixed-length strings keep their stored
    // bytes up to the first zero byte (the pad of blank-padded strings stays).
    std::vector<std::string> ReadStrings(const std::string& datasetPath, const Hyperslab& slab) const;
    // Reads a dataset of exactly one element; refuses anything larger. A text longer than
    // `maxTextBytes` is not read (textLeftOut), so no allocation follows a size from the file.
    OneValue ReadOneValue(const std::string& datasetPath, std::size_t maxTextBytes = SIZE_MAX) const;

    // Attributes of the object at `objectPath` (a group, dataset or named type), in name order.
    // Values larger than kMaxAttributeBytes are left unread; an attribute that cannot be read
    // is listed with the type name "unreadable". Of an object whose dense attribute storage takes
    // more than kMaxReadAttributeBytes, those larger than that are left out (all of them when
    // decoding in-process; see ObjectDetails::unlistedAttributes).
    std::vector<AttributeInfo> ReadAttributes(const std::string& objectPath) const;
    // Everything the metadata text shows of one object: its kind, its attributes and, for a
    // dataset, its shape and storage.
    ObjectDetails Describe(const std::string& objectPath) const;
    // The chunk shape of a chunked dataset (one entry per dimension); empty for other layouts.
    std::vector<std::uint64_t> ChunkShape(const std::string& datasetPath) const;

    // Identity (file number, address) of the object at `path`, for cycle detection.
    std::pair<unsigned long, std::uint64_t> Identity(const std::string& path) const;

private:
    class Impl;
    explicit HdfFile(std::unique_ptr<Impl> impl);
    explicit HdfFile(std::shared_ptr<decoder::RemoteFile> remote);
    // Runs a request of the decoder process; its own failures (the decoder stopped, a cap) name
    // the file and `object` like the library's.
    template <typename F>
    auto remote(const std::string& object, F&& request) const -> decltype(request());
    std::unique_ptr<Impl> m_impl;
    std::shared_ptr<decoder::RemoteFile> m_remote;  // set when the decoder process reads the file
};

}  // namespace kovis::hdf
