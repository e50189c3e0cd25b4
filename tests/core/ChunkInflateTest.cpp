// Region reads of chunked deflate data decoded on every core against HDF5's own serial read of
// the same region: byte for byte, over element sizes, chunk shapes with edge chunks, shuffle on
// and off, partial and strided regions; and the datasets that must stay with HDF5.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/hdf/HdfFile.h"
#include "fixtures/ChunkedFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using hdf::ChunkDecoding;
using hdf::HdfFile;
using hdf::Hyperslab;
using hdf::ReadRoute;

class ChunkInflateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir();
        fixtures::WriteChunkedFile(s_dir->file("chunked.h5"));
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string FilePath() { return s_dir->file("chunked.h5"); }

    struct Read {
        ReadRoute route;
        std::vector<unsigned char> bytes;
    };
    static Read ReadWith(const HdfFile& file, const std::string& path, const Hyperslab& slab, ChunkDecoding decoding) {
        const std::size_t size = HdfFile::MemoryElementSize(file.Inspect(path));
        // A guard byte past the slab shows a write beyond it.
        Read read{ReadRoute::Library, std::vector<unsigned char>(slab.elementCount() * size + 1, 0xcd)};
        read.route = file.ReadRegion(path, slab, read.bytes.data(), read.bytes.size() - 1, hdf::MemoryType::Native,
                                     decoding);
        EXPECT_EQ(read.bytes.back(), 0xcd) << "written past the slab";
        return read;
    }

private:
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* ChunkInflateTest::s_dir = nullptr;

Hyperslab Slab(std::vector<std::uint64_t> start, std::vector<std::uint64_t> count, std::vector<std::uint64_t> stride) {
    return {std::move(start), std::move(count), std::move(stride)};
}

// Regions of a plane of `lines` x `pixels` with `outer` leading dimensions cut at index `at`.
std::vector<std::pair<std::string, Hyperslab>> RegionsOf(const std::vector<std::uint64_t>& extent) {
    const std::size_t rank = extent.size();
    const std::uint64_t lines = extent[rank - 2], pixels = extent[rank - 1];
    auto plane = [&](std::uint64_t at, std::uint64_t l0, std::uint64_t p0, std::uint64_t nl, std::uint64_t np,
                     std::uint64_t sl, std::uint64_t sp) {
        Hyperslab slab = Slab({l0, p0}, {nl, np}, {sl, sp});
        if (rank == 3) {
            slab.start.insert(slab.start.begin(), at);
            slab.count.insert(slab.count.begin(), 1);
            slab.stride.insert(slab.stride.begin(), 1);
        }
        return slab;
    };
    std::vector<std::pair<std::string, Hyperslab>> regions = {
        {"whole plane", plane(0, 0, 0, lines, pixels, 1, 1)},
        {"inner part", plane(rank == 3 ? 2 : 0, 3, 4, lines - 5, pixels - 9, 1, 1)},
        {"strided", plane(1 % extent[0], 1, 2, (lines - 2) / 2, (pixels - 3) / 3, 2, 3)},
        {"stride over whole chunks", plane(0, 0, 1, (lines + 7) / 8, (pixels - 2) / 7 + 1, 8, 7)},
        {"last element", plane(extent[0] - 1, lines - 1, pixels - 1, 1, 1, 1, 1)},
        {"one column", plane(0, 0, pixels - 2, lines, 1, 1, 1)},
    };
    if (rank == 3) {
        regions.push_back({"across planes", Slab({0, 5, 0}, {3, 1, pixels}, {1, 1, 1})});
        regions.push_back({"every plane strided", Slab({0, 2, 1}, {2, 7, 10}, {2, 3, 3})});
    }
    return regions;
}

TEST_F(ChunkInflateTest, ParallelInflationGivesHdf5sBytesOverTypesChunksAndRegions) {
    HdfFile file = HdfFile::Open(FilePath());
    for (const fixtures::ChunkedDataset& set : fixtures::InflatableDatasets()) {
        for (const auto& [name, slab] : RegionsOf(set.extent)) {
            SCOPED_TRACE(set.path + ", " + name);
            Read parallel = ReadWith(file, set.path, slab, ChunkDecoding::Parallel);
            Read library = ReadWith(file, set.path, slab, ChunkDecoding::Library);
            EXPECT_EQ(parallel.route, ReadRoute::InflatedChunks);
            EXPECT_EQ(library.route, ReadRoute::Library);
            EXPECT_TRUE(parallel.bytes == library.bytes);
        }
    }
}

// Decoded chunks are kept from one read to the next; a kept chunk never stands for the chunk at
// the same place of another file, nor for another part of the same dataset.
TEST_F(ChunkInflateTest, KeptChunksBelongToTheirFileAndPlace) {
    fixtures::TempDir dir;
    fixtures::WriteUniformChunkedPlane(dir.file("a.h5"), 1111);
    fixtures::WriteUniformChunkedPlane(dir.file("b.h5"), 2222);
    const HdfFile a = HdfFile::Open(dir.file("a.h5")), b = HdfFile::Open(dir.file("b.h5"));
    auto first = [&](const HdfFile& file, const Hyperslab& slab) {
        const Read read = ReadWith(file, "/plane", slab, ChunkDecoding::Parallel);
        EXPECT_EQ(read.route, ReadRoute::InflatedChunks);
        std::uint16_t value = 0;
        std::memcpy(&value, read.bytes.data(), sizeof value);
        return value;
    };
    const Hyperslab whole = Slab({0, 0}, {64, 64}, {1, 1}), corner = Slab({40, 50}, {3, 3}, {1, 1});
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(first(a, whole), 1111);
        EXPECT_EQ(first(b, whole), 2222);
        EXPECT_EQ(first(a, corner), 1111);
        EXPECT_EQ(first(b, corner), 2222);
    }
    // Another dataset of the first file after its chunks were kept: the same bytes as HDF5's.
    const HdfFile chunked = HdfFile::Open(FilePath());
    for (const fixtures::ChunkedDataset& set : fixtures::InflatableDatasets()) {
        const Hyperslab slab = RegionsOf(set.extent).front().second;
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(ReadWith(chunked, set.path, slab, ChunkDecoding::Parallel).bytes,
                      ReadWith(chunked, set.path, slab, ChunkDecoding::Library).bytes)
                << set.path;
    }
}

TEST_F(ChunkInflateTest, EverythingElseStaysWithHdf5) {
    HdfFile file = HdfFile::Open(FilePath());
    const Hyperslab whole = Slab({0, 0}, {23, 31}, {1, 1}), strided = Slab({1, 1}, {11, 10}, {2, 3});
    for (const char* path : {"/other/fletcher", "/other/nofilter", "/other/sparse", "/other/bigendian",
                             "/other/unfiltered_edges", "/other/int24"}) {
        for (const Hyperslab& slab : {whole, strided}) {
            SCOPED_TRACE(path);
            Read parallel = ReadWith(file, path, slab, ChunkDecoding::Parallel);
            EXPECT_EQ(parallel.route, ReadRoute::Library);
            EXPECT_TRUE(parallel.bytes == ReadWith(file, path, slab, ChunkDecoding::Library).bytes);
        }
    }
}

// A chunk stored with its filter skipped holds the values as they are; HDF5 knows that from the
// chunk's filter mask, so such a dataset is left to it.
TEST_F(ChunkInflateTest, AChunkStoredWithoutItsFilterIsReadByHdf5) {
    HdfFile file = HdfFile::Open(FilePath());
    Read read = ReadWith(file, "/other/raw_chunk", Slab({0, 0}, {8, 8}, {1, 1}), ChunkDecoding::Parallel);
    EXPECT_EQ(read.route, ReadRoute::Library);
    Read corner = ReadWith(file, "/other/raw_chunk", Slab({0, 0}, {4, 4}, {1, 1}), ChunkDecoding::Library);
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(std::memcmp(read.bytes.data() + line * 32, corner.bytes.data() + line * 16, 16), 0) << line;
}

TEST_F(ChunkInflateTest, AChunkThatDoesNotInflateFailsLikeHdf5) {
    HdfFile file = HdfFile::Open(FilePath());
    const Hyperslab whole = Slab({0, 0}, {8, 8}, {1, 1});
    std::vector<unsigned char> buffer(64 * 4);
    for (ChunkDecoding decoding : {ChunkDecoding::Parallel, ChunkDecoding::Library})
        EXPECT_THROW(file.ReadRegion("/other/bad_chunk", whole, buffer.data(), buffer.size(), hdf::MemoryType::Native,
                                     decoding),
                     hdf::HdfError);
    // The chunks that are sound still read through the parallel path.
    const Hyperslab sound = Slab({0, 0}, {4, 8}, {1, 1});
    EXPECT_EQ(ReadWith(file, "/other/bad_chunk", sound, ChunkDecoding::Parallel).route, ReadRoute::InflatedChunks);
}

}  // namespace
}  // namespace kovis
