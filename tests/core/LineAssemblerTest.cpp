// The pieces of a region read become whole lines, wherever the pieces are cut.
#include <gtest/gtest.h>

#include <vector>

#include "core/dataset/LineAssembler.h"

namespace kovis {
namespace {

TEST(LineAssembler, LinesCutAnywhereArriveWholeAndInOrder) {
    constexpr std::size_t kLineBytes = 7;
    constexpr std::uint64_t kLines = 5;
    std::vector<std::byte> region(kLineBytes * kLines);
    for (std::size_t i = 0; i < region.size(); ++i) region[i] = static_cast<std::byte>(i + 1);
    const std::vector<std::vector<std::size_t>> cuts = {
        {35},                 // one piece
        {14, 21},             // whole lines
        {3, 4, 10, 18},       // inside lines, then a piece spanning lines
        {1, 1, 1, 1, 1, 30},  // a line of many small pieces
        {13, 1, 21},          // a piece ending one byte before a line's end
    };
    for (const auto& sizes : cuts) {
        std::vector<std::byte> out;
        std::uint64_t nextLine = 0;
        LineAssembler assembler(kLineBytes, kLines, [&](const std::byte* lines, std::uint64_t first, std::uint64_t count) {
            EXPECT_EQ(first, nextLine);
            EXPECT_GT(count, 0u);
            out.insert(out.end(), lines, lines + count * kLineBytes);
            nextLine += count;
        });
        std::size_t at = 0;
        for (std::size_t size : sizes) {
            ASSERT_TRUE(assembler.take(region.data() + at, size));
            at += size;
        }
        EXPECT_TRUE(assembler.complete());
        EXPECT_EQ(out, region);
    }
}

TEST(LineAssembler, RefusesValuesBeyondTheRegionAndKnowsWhenItIsShort) {
    std::vector<std::byte> values(20);
    LineAssembler assembler(4, 3, [](const std::byte*, std::uint64_t, std::uint64_t) {});
    EXPECT_FALSE(assembler.take(values.data(), 13));
    EXPECT_TRUE(assembler.take(values.data(), 6));
    EXPECT_FALSE(assembler.complete());
    EXPECT_FALSE(assembler.take(values.data(), 7));
    EXPECT_TRUE(assembler.take(values.data(), 6));
    EXPECT_TRUE(assembler.complete());
    EXPECT_FALSE(assembler.take(values.data(), 1));
}

}  // namespace
}  // namespace kovis
