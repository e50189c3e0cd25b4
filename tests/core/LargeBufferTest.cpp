#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/image/BandImage.h"
#include "core/memory/LargeBuffer.h"

namespace kovis {
namespace {

bool AllZero(const std::byte* p, std::size_t n) {
    return std::all_of(p, p + n, [](std::byte b) { return b == std::byte{0}; });
}

// Sizes on both sides of the switch from the heap to mapped memory, and of a huge page.
TEST(LargeBuffer, ArrivesZeroFilledAndWritableAtEverySize) {
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, (std::size_t{1} << 20) - 1,
                              std::size_t{1} << 20, (std::size_t{2} << 20) + 1, (std::size_t{5} << 20) + 3}) {
        SCOPED_TRACE(bytes);
        LargeBuffer buffer = LargeBuffer::Allocate(bytes);
        ASSERT_TRUE(buffer);
        ASSERT_NE(buffer.data(), nullptr);
        EXPECT_EQ(buffer.size(), bytes);
        EXPECT_TRUE(AllZero(buffer.data(), bytes));
        if (bytes > 0) {
            std::memset(buffer.data(), 0xab, bytes);
            EXPECT_EQ(buffer.data()[bytes - 1], std::byte{0xab});
        }
    }
}

TEST(LargeBuffer, MovesOwnershipAndReleasesOnce) {
    LargeBuffer a = LargeBuffer::Allocate(std::size_t{3} << 20);
    std::byte* p = a.data();
    LargeBuffer b = std::move(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.data(), p);
    a = LargeBuffer::Allocate(10);
    a = std::move(b);
    EXPECT_EQ(a.data(), p);
    a.reset();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.size(), 0u);
}

TEST(LargeBuffer, SizesNoMachineCanHoldGiveAnEmptyBuffer) {
    EXPECT_TRUE(LargeBuffer::Allocate(std::numeric_limits<std::size_t>::max()).empty());
    EXPECT_TRUE(LargeBuffer::Allocate(std::numeric_limits<std::size_t>::max() / 2).empty());
}

// A picture created again over an old one shows black, not the old pixels, and the spare byte
// past the last row is there.
TEST(LargeBuffer, RecreatedPicturesStartBlack) {
    BandImage image;
    ASSERT_TRUE(image.Create(1024, 700));  // 2 MiB of pixels: mapped memory
    std::memset(image.bits(), 0x5a, image.imageSize() + 1);
    ASSERT_TRUE(image.Create(1024, 700));
    const std::uint8_t* bits = image.bits();
    EXPECT_TRUE(std::all_of(bits, bits + image.imageSize() + 1, [](std::uint8_t v) { return v == 0; }));
}

}  // namespace
}  // namespace kovis
