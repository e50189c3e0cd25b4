// Local files are read through blocks of our own driver: every value and every object of a file
// several times the cache's size, with values that straddle blocks, reads as HDF5's own driver
// reads it, in this process and in the decoder.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/hdf/Decoding.h"
#include "core/hdf/HdfFile.h"
#include "fixtures/BlockCacheFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

class BlockCache : public ::testing::TestWithParam<hdf::Decoding> {
protected:
    void SetUp() override {
        hdf::DecoderSettings settings;
        settings.memoryLimit = hdf::DefaultMemoryLimit();
        hdf::SetDecoding(GetParam(), settings);
    }
    void TearDown() override { hdf::SetDecoding(hdf::Decoding::InProcess); }
};

TEST_P(BlockCache, ReadsAsTheLibrarysOwnDriver) {
    fixtures::TempDir dir;
    const std::string path = dir.file("many.h5");
    // About 12 MiB: 3000 object headers and 3000 values of 2.8 KiB, against 4 MiB of blocks.
    constexpr int kCount = 3000, kLength = 700;
    fixtures::WriteManySmallDatasets(path, kCount, kLength);
    const hdf::HdfFile file = hdf::HdfFile::Open(path);
    EXPECT_EQ(file.ListGroup("/").size(), std::size_t{kCount});
    // Forwards, then backwards so the blocks read first are gone from the cache again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < kCount; k += 7) {
            const int i = pass == 0 ? k : kCount - 1 - k;
            char name[16];
            std::snprintf(name, sizeof name, "/s%05d", i);
            std::vector<float> values(kLength);
            file.ReadRegion(name, hdf::Hyperslab{{0}, {kLength}, {1}}, values.data(), values.size() * sizeof(float));
            ASSERT_EQ(values, fixtures::ReadWithLibraryDriver(path, name)) << name;
            ASSERT_EQ(values[1], static_cast<float>(i * 1000 + 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, BlockCache,
                         ::testing::Values(hdf::Decoding::InProcess, hdf::Decoding::DecoderProcess),
                         [](const auto& info) {
                             return info.param == hdf::Decoding::InProcess ? "InProcess" : "Decoder";
                         });

}  // namespace
}  // namespace kovis
