#include "core/hdf/ChunkInflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/hdf/Handle.h"
#include "core/hdf/HdfCall.h"
#include "core/memory/LargeBuffer.h"
#include "core/parallel/KernelPolicy.h"

namespace kovis::hdf {
namespace {

// Compressed chunks held at once: bounds the memory beside the slab, and is many chunks for
// each core so both stay busy between two rounds of fetching.
constexpr std::size_t kBatchStoredBytes = std::size_t{16} << 20;
constexpr int kMaxRank = 32;

// How the stored chunks of a dataset were made, when this path can undo it.
struct ChunkFormat {
    int rank = 0;
    std::vector<hsize_t> chunk;  // elements per chunk along each dimension
    std::size_t elementSize = 0;
    std::size_t chunkBytes = 0;  // bytes of one inflated chunk (edge chunks are stored whole)
    std::size_t shuffleSize = 0; // element size the shuffle filter worked with; 0: no shuffle
};

// The chunk layout and filters, or false for anything but deflate with an optional shuffle first.
bool ReadChunkFormat(hid_t dataset, hid_t memoryType, ChunkFormat& format) {
    Handle fileType(H5Dget_type(dataset), H5Tclose);
    if (!fileType.valid() || H5Tequal(fileType.get(), memoryType) <= 0) return false;
    Handle plist(H5Dget_create_plist(dataset), H5Pclose);
    if (!plist.valid() || H5Pget_layout(plist.get()) != H5D_CHUNKED) return false;
    unsigned options = 0;
    // Partial edge chunks left unfiltered are stored in another form: HDF5 reads those.
    if (H5Pget_chunk_opts(plist.get(), &options) < 0 || options != 0) return false;
    format.rank = H5Pget_chunk(plist.get(), 0, nullptr);
    if (format.rank < 1 || format.rank > kMaxRank) return false;
    format.chunk.resize(static_cast<std::size_t>(format.rank));
    if (H5Pget_chunk(plist.get(), format.rank, format.chunk.data()) != format.rank) return false;
    format.elementSize = H5Tget_size(fileType.get());
    std::size_t bytes = format.elementSize;
    for (hsize_t c : format.chunk) {
        if (c == 0 || bytes > (std::size_t{1} << 32) / c) return false;  // HDF5 caps a chunk at 4 GiB
        bytes *= static_cast<std::size_t>(c);
    }
    format.chunkBytes = bytes;
    const int filters = H5Pget_nfilters(plist.get());
    if (filters < 1 || filters > 2) return false;
    for (int i = 0; i < filters; ++i) {
        unsigned flags = 0, values[4] = {};
        std::size_t valueCount = 4;
        H5Z_filter_t id = H5Pget_filter2(plist.get(), static_cast<unsigned>(i), &flags, &valueCount, values, 0,
                                         nullptr, nullptr);
        const bool last = i == filters - 1;
        if (last && id == H5Z_FILTER_DEFLATE) continue;
        if (last || id != H5Z_FILTER_SHUFFLE) return false;
        // The shuffle filter takes its element size from its first value; 0 or 1 leaves the bytes.
        format.shuffleSize = valueCount >= 1 && values[0] > 1 ? values[0] : 0;
    }
    H5Eclear2(H5E_DEFAULT);
    return true;
}

// Which elements of the slab one chunk holds, per dimension: slab indices [first, end).
struct ChunkPart {
    std::array<hsize_t, kMaxRank> origin{};  // the chunk's first element in the dataset
    std::array<hsize_t, kMaxRank> first{}, end{};
};

// The chunks that hold at least one element of the slab, in storage order.
std::vector<ChunkPart> ChunksOfSlab(const ChunkFormat& format, const Hyperslab& slab) {
    const auto rank = static_cast<std::size_t>(format.rank);
    std::array<hsize_t, kMaxRank> firstChunk{}, lastChunk{}, index{};
    for (std::size_t d = 0; d < rank; ++d) {
        if (slab.count[d] == 0) return {};
        firstChunk[d] = slab.start[d] / format.chunk[d];
        lastChunk[d] = (slab.start[d] + (slab.count[d] - 1) * slab.stride[d]) / format.chunk[d];
        index[d] = firstChunk[d];
    }
    std::vector<ChunkPart> parts;
    for (;;) {
        ChunkPart part;
        bool selected = true;
        for (std::size_t d = 0; d < rank && selected; ++d) {
            const hsize_t origin = index[d] * format.chunk[d], last = origin + format.chunk[d] - 1;
            const hsize_t start = slab.start[d], stride = slab.stride[d];
            part.origin[d] = origin;
            part.first[d] = origin <= start ? 0 : (origin - start + stride - 1) / stride;
            part.end[d] = last < start ? 0 : std::min<hsize_t>(slab.count[d], (last - start) / stride + 1);
            selected = part.first[d] < part.end[d];  // a stride can step over a whole chunk
        }
        if (selected) parts.push_back(part);
        std::size_t d = rank;
        while (d > 0 && index[d - 1] == lastChunk[d - 1]) {
            index[d - 1] = firstChunk[d - 1];
            --d;
        }
        if (d == 0) return parts;
        ++index[d - 1];
    }
}

// Undoes the shuffle filter: byte b of element i was stored at b * count + i.
void Unshuffle(const std::uint8_t* shuffled, std::size_t bytes, std::size_t elementSize, std::uint8_t* out) {
    const std::size_t count = bytes / elementSize;
    for (std::size_t b = 0; b < elementSize; ++b) {
        const std::uint8_t* plane = shuffled + b * count;
        for (std::size_t i = 0; i < count; ++i) out[i * elementSize + b] = plane[i];
    }
    // Bytes past the last whole element stay where they are.
    const std::size_t whole = count * elementSize;
    std::memcpy(out + whole, shuffled + whole, bytes - whole);
}

// Copies the slab's elements of one inflated chunk to their places in the destination.
class Scatter {
public:
    Scatter(const ChunkFormat& format, const Hyperslab& slab, std::uint8_t* destination)
        : m_format(format), m_slab(slab), m_destination(destination) {
        const auto rank = static_cast<std::size_t>(format.rank);
        std::size_t chunkStride = format.elementSize, slabStride = format.elementSize;
        for (std::size_t d = rank; d-- > 0;) {
            m_chunkStride[d] = chunkStride;
            m_slabStride[d] = slabStride;
            chunkStride *= static_cast<std::size_t>(format.chunk[d]);
            slabStride *= static_cast<std::size_t>(slab.count[d]);
        }
    }

    void operator()(const ChunkPart& part, const std::uint8_t* chunk) const { Copy(part, chunk, m_destination, 0); }

private:
    void Copy(const ChunkPart& part, const std::uint8_t* chunk, std::uint8_t* destination, std::size_t d) const {
        const hsize_t start = m_slab.start[d], stride = m_slab.stride[d];
        const std::size_t rank = static_cast<std::size_t>(m_format.rank);
        for (hsize_t k = part.first[d]; k < part.end[d];) {
            const std::uint8_t* source =
                chunk + static_cast<std::size_t>(start + k * stride - part.origin[d]) * m_chunkStride[d];
            std::uint8_t* target = destination + static_cast<std::size_t>(k) * m_slabStride[d];
            if (d + 1 < rank) {
                Copy(part, source, target, d + 1);
                ++k;
            } else if (stride == 1) {
                std::memcpy(target, source, static_cast<std::size_t>(part.end[d] - k) * m_format.elementSize);
                return;
            } else {
                CopyStrided(source, target, static_cast<std::size_t>(part.end[d] - k),
                            static_cast<std::size_t>(stride) * m_format.elementSize);
                return;
            }
        }
    }

    void CopyStrided(const std::uint8_t* source, std::uint8_t* target, std::size_t count, std::size_t step) const {
        const std::size_t size = m_format.elementSize;
        for (std::size_t i = 0; i < count; ++i, source += step, target += size) std::memcpy(target, source, size);
    }

    const ChunkFormat& m_format;
    const Hyperslab& m_slab;
    std::uint8_t* m_destination;
    std::array<std::size_t, kMaxRank> m_chunkStride{}, m_slabStride{};
};

// One stored chunk as HDF5 handed it over. Its memory is kept for the next batch and the next
// read: HDF5 overwrites it, and fresh memory would be zero-filled and first-touched every time.
struct StoredChunk {
    const ChunkPart* part = nullptr;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0, capacity = 0;
};

// Each thread's inflate buffers, kept from batch to batch for the same reason.
thread_local LargeBuffer t_inflated, t_ordered;
std::byte* Scratch(LargeBuffer& scratch, std::size_t bytes) {
    if (scratch.size() < bytes) scratch = LargeBuffer::Allocate(bytes);
    return scratch.data();
}

// Fetches the stored bytes of the chunks [first, end) of `parts` (up to kBatchStoredBytes, at
// least one chunk) into the first `used` entries of `batch`; returns the end of what it fetched,
// or 0 when a chunk is not stored (it reads as the fill value: HDF5 supplies that) or had a
// filter skipped.
std::size_t FetchBatch(hid_t dataset, const std::vector<ChunkPart>& parts, std::size_t first, int rank,
                       std::vector<StoredChunk>& batch, std::size_t& used) {
    std::size_t total = 0, i = first;
    used = 0;
    for (; i < parts.size() && (used == 0 || total < kBatchStoredBytes); ++i, ++used) {
        hsize_t offset[kMaxRank];
        std::copy_n(parts[i].origin.begin(), rank, offset);
        hsize_t stored = 0;
        if (H5Dget_chunk_storage_size(dataset, offset, &stored) < 0 || stored == 0) return 0;
        if (used == batch.size()) batch.emplace_back();
        StoredChunk& chunk = batch[used];
        chunk.part = &parts[i];
        chunk.size = static_cast<std::size_t>(stored);
        if (chunk.capacity < chunk.size) {
            chunk.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(chunk.size);
            chunk.capacity = chunk.size;
        }
        std::uint32_t skipped = 0;
        if (H5Dread_chunk(dataset, H5P_DEFAULT, offset, &skipped, chunk.bytes.get()) < 0 || skipped != 0) return 0;
        total += chunk.size;
    }
    return i;
}

// Inflates (and unshuffles) the batch's chunks [first, end) and places them. False when a chunk
// does not inflate to exactly one chunk's bytes.
bool DecodeChunks(const std::vector<StoredChunk>& batch, int first, int end, const ChunkFormat& format,
                  const Scatter& scatter) {
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    std::byte* inflated = Scratch(t_inflated, format.chunkBytes);
    std::byte* ordered = format.shuffleSize ? Scratch(t_ordered, format.chunkBytes) : nullptr;
    if (!inflater || !inflated || (format.shuffleSize && !ordered)) return false;
    for (int i = first; i < end; ++i) {
        const StoredChunk& chunk = batch[static_cast<std::size_t>(i)];
        std::size_t produced = 0;
        if (libdeflate_zlib_decompress(inflater.get(), chunk.bytes.get(), chunk.size, inflated,
                                       format.chunkBytes, &produced) != LIBDEFLATE_SUCCESS ||
            produced != format.chunkBytes)
            return false;
        const auto* values = reinterpret_cast<const std::uint8_t*>(inflated);
        if (format.shuffleSize) {
            Unshuffle(values, format.chunkBytes, format.shuffleSize, reinterpret_cast<std::uint8_t*>(ordered));
            values = reinterpret_cast<const std::uint8_t*>(ordered);
        }
        scatter(*chunk.part, values);
    }
    return true;
}

// ---- The inflated chunks of the last read ----
// A "1/n" picture reads each chunk row twice (the stretch's sample lines, then the kept lines);
// the second read finds the row's chunks here instead of decoding them again. The cache
// holds the chunks of the last read that fitted it, nothing older, so its memory is at most
// kCacheBytes. A chunk is known by the file's number (HDF5 numbers a file opened anew afresh),
// the dataset's address and the chunk's origin: it never stands for another file's or dataset's.
constexpr std::size_t kCacheBytes = std::size_t{64} << 20;
constexpr std::size_t kCacheChunks = 1024;  // also bounds the search for a chunk

struct CachedChunk {
    unsigned long fileNumber = 0;
    std::uint64_t dataset = 0;
    std::array<hsize_t, kMaxRank> origin{};
    LargeBuffer values;  // one inflated (and unshuffled) chunk
    std::size_t bytes = 0;
};

struct ChunkCache {
    std::mutex mutex;
    std::vector<CachedChunk> chunks;
    // Buffers of chunks let go, of spareBytes each, for the next chunks of that size: fresh
    // memory would be zero-filled and first-touched on every read.
    std::vector<LargeBuffer> spare;
    std::size_t spareBytes = 0;
};
ChunkCache& Cache() {
    static ChunkCache cache;
    return cache;
}

bool SameChunk(const CachedChunk& c, const detail::ObjectInfo& id, const ChunkPart& part, int rank) {
    return c.dataset == id.address && c.fileNumber == id.fileNumber &&
           std::equal(part.origin.begin(), part.origin.begin() + rank, c.origin.begin());
}

// Inflates (and unshuffles) the batch's chunks [first, end) into the buffers of `into` from
// `intoFirst` on.
bool InflateInto(const std::vector<StoredChunk>& batch, int first, int end, const ChunkFormat& format,
                 std::vector<CachedChunk>& into, std::size_t intoFirst) {
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    std::byte* inflated = format.shuffleSize ? Scratch(t_inflated, format.chunkBytes) : nullptr;
    if (!inflater || (format.shuffleSize && !inflated)) return false;
    for (int i = first; i < end; ++i) {
        const StoredChunk& chunk = batch[static_cast<std::size_t>(i)];
        std::byte* target = into[intoFirst + static_cast<std::size_t>(i)].values.data();
        std::size_t produced = 0;
        if (libdeflate_zlib_decompress(inflater.get(), chunk.bytes.get(), chunk.size, inflated ? inflated : target,
                                       format.chunkBytes, &produced) != LIBDEFLATE_SUCCESS ||
            produced != format.chunkBytes)
            return false;
        if (format.shuffleSize)
            Unshuffle(reinterpret_cast<const std::uint8_t*>(inflated), format.chunkBytes, format.shuffleSize,
                      reinterpret_cast<std::uint8_t*>(target));
    }
    return true;
}

// The read of a slab whose chunks fit the cache: chunks found there are placed from it, the
// others decoded into buffers of their own (those the cache lets go first) and placed; the
// cache then holds this read's chunks.
bool ReadThroughCache(hid_t dataset, const ChunkFormat& format, const std::vector<ChunkPart>& parts,
                      const Scatter& scatter) {
    detail::ObjectInfo id;
    if (detail::GetObjectInfo(dataset, ".", id) < 0) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    ChunkCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.spareBytes != format.chunkBytes) cache.spare.clear();
    cache.spareBytes = format.chunkBytes;
    std::vector<CachedChunk> kept, decoded;
    std::vector<ChunkPart> missing;
    std::vector<std::size_t> keptOf(parts.size(), SIZE_MAX);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (CachedChunk& c : cache.chunks)
            if (c.values && SameChunk(c, id, parts[i], format.rank)) {
                keptOf[i] = kept.size();
                kept.push_back(std::move(c));
                break;
            }
        if (keptOf[i] == SIZE_MAX) missing.push_back(parts[i]);
    }
    for (CachedChunk& c : cache.chunks)  // the chunks this read does not need
        if (c.values && c.bytes == cache.spareBytes) cache.spare.push_back(std::move(c.values));
    cache.chunks.clear();
    decoded.resize(missing.size());
    for (std::size_t i = 0; i < missing.size(); ++i) {
        CachedChunk& c = decoded[i];
        c.fileNumber = id.fileNumber;
        c.dataset = id.address;
        c.origin = missing[i].origin;
        c.bytes = format.chunkBytes;
        if (!cache.spare.empty()) {
            c.values = std::move(cache.spare.back());
            cache.spare.pop_back();
        } else {
            c.values = LargeBuffer::Allocate(format.chunkBytes);
        }
        if (!c.values) return false;
    }
    static thread_local std::vector<StoredChunk> t_cacheBatch;
    std::vector<StoredChunk>& batch = t_cacheBatch;
    for (std::size_t first = 0; first < missing.size();) {
        std::size_t used = 0;
        const std::size_t end = FetchBatch(dataset, missing, first, format.rank, batch, used);
        if (end == 0) {
            H5Eclear2(H5E_DEFAULT);
            return false;
        }
        std::atomic<bool> failed{false};
        ForEachRowBlock(static_cast<int>(used), format.chunkBytes, KernelPolicy{}, [&](int from, int to) {
            if (!InflateInto(batch, from, to, format, decoded, first)) failed = true;
        });
        if (failed) return false;
        first = end;
    }
    std::vector<const std::uint8_t*> sources(parts.size());
    for (std::size_t i = 0, next = 0; i < parts.size(); ++i) {
        const CachedChunk& c = keptOf[i] != SIZE_MAX ? kept[keptOf[i]] : decoded[next++];
        sources[i] = reinterpret_cast<const std::uint8_t*>(c.values.data());
    }
    ForEachRowBlock(static_cast<int>(parts.size()), format.chunkBytes, KernelPolicy{}, [&](int from, int to) {
        for (int i = from; i < to; ++i) scatter(parts[static_cast<std::size_t>(i)], sources[static_cast<std::size_t>(i)]);
    });
    for (CachedChunk& c : kept) cache.chunks.push_back(std::move(c));
    for (CachedChunk& c : decoded) cache.chunks.push_back(std::move(c));
    return true;
}

}  // namespace

bool ReadInflatingChunks(hid_t dataset, hid_t memoryType, const Hyperslab& slab, void* buffer) {
    ChunkFormat format;
    if (!ReadChunkFormat(dataset, memoryType, format)) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    if (slab.start.size() != format.chunk.size()) return false;
    const std::vector<ChunkPart> parts = ChunksOfSlab(format, slab);
    const Scatter scatter(format, slab, static_cast<std::uint8_t*>(buffer));
    if (parts.size() <= std::min(kCacheChunks, kCacheBytes / format.chunkBytes))
        return ReadThroughCache(dataset, format, parts, scatter);
    // The calling thread's batch, named by a reference so the workers see this one, not their own.
    static thread_local std::vector<StoredChunk> t_batch;
    std::vector<StoredChunk>& batch = t_batch;
    for (std::size_t first = 0; first < parts.size();) {
        std::size_t used = 0;
        const std::size_t end = FetchBatch(dataset, parts, first, format.rank, batch, used);
        if (end == 0) {
            H5Eclear2(H5E_DEFAULT);
            return false;
        }
        std::atomic<bool> failed{false};
        ForEachRowBlock(static_cast<int>(used), format.chunkBytes, KernelPolicy{}, [&](int from, int to) {
            if (!DecodeChunks(batch, from, to, format, scatter)) failed = true;
        });
        if (failed) return false;
        first = end;
    }
    return true;
}

}  // namespace kovis::hdf
