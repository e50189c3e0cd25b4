// Cutting a region into the pieces the decoder hands over: the pieces, read one after another,
// give exactly the region's elements in the buffer's order, stay near the size asked for, and
// never split a stored chunk between two pieces of the same row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/hdf/RegionPieces.h"

namespace kovis {
namespace {

using hdf::Hyperslab;
using hdf::RegionPiece;
using Coordinates = std::vector<std::uint64_t>;

// Every element of `slab` in buffer order (last dimension fastest), as dataset coordinates.
std::vector<Coordinates> ElementsOf(const Hyperslab& slab) {
    std::vector<Coordinates> elements;
    const std::size_t rank = slab.count.size();
    if (std::find(slab.count.begin(), slab.count.end(), 0u) != slab.count.end()) return elements;
    Coordinates index(rank, 0);
    while (true) {
        Coordinates at(rank);
        for (std::size_t d = 0; d < rank; ++d) at[d] = slab.start[d] + index[d] * slab.stride[d];
        elements.push_back(at);
        std::size_t d = rank;
        while (d > 0 && ++index[d - 1] == slab.count[d - 1]) index[--d] = 0;
        if (d == 0) break;
    }
    return elements;
}

struct Case {
    const char* name;
    Hyperslab slab;
    Coordinates chunk;
    std::size_t elementBytes, targetBytes;
};

TEST(RegionPieces, PiecesFollowEachOtherAndCoverTheRegion) {
    const Case cases[] = {
        {"fits in one piece", {{0, 0}, {10, 10}, {1, 1}}, {}, 4, 1000},
        {"plane cut in rows", {{0, 0}, {100, 30}, {1, 1}}, {}, 4, 1000},
        {"offset, strided rows", {{3, 1}, {47, 9}, {2, 3}}, {}, 8, 300},
        {"a row larger than a piece", {{0, 0}, {4, 1000}, {1, 1}}, {}, 4, 1000},
        {"one dimension", {{5}, {1000}, {1}}, {}, 2, 256},
        {"bands walked one at a time", {{0, 0, 0}, {3, 40, 50}, {1, 1, 1}}, {}, 2, 1000},
        {"chunked rows", {{0, 0}, {100, 30}, {1, 1}}, {16, 8}, 4, 1000},
        {"chunked, starting inside a chunk, strided", {{5, 0}, {60, 30}, {3, 1}}, {7, 30}, 4, 700},
        {"chunk rows larger than the piece", {{0, 0}, {50, 30}, {1, 1}}, {20, 30}, 4, 500},
        {"chunked bands", {{1, 2, 0}, {2, 50, 40}, {1, 1, 1}}, {1, 9, 40}, 4, 2000},
        {"empty region", {{0, 0}, {0, 30}, {1, 1}}, {}, 4, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rank = static_cast<int>(c.slab.count.size());
        const std::vector<RegionPiece> pieces = hdf::SplitRegion(c.slab, rank, c.chunk, c.elementBytes, c.targetBytes);
        ASSERT_FALSE(pieces.empty());
        std::vector<Coordinates> joined;
        std::uint64_t offset = 0, largest = 0;
        for (const RegionPiece& piece : pieces) {
            EXPECT_EQ(piece.offset, offset);
            std::vector<Coordinates> part = ElementsOf(piece.slab);
            EXPECT_EQ(piece.bytes, part.size() * c.elementBytes);
            joined.insert(joined.end(), part.begin(), part.end());
            offset += piece.bytes;
            largest = std::max(largest, piece.bytes);
        }
        EXPECT_EQ(joined, ElementsOf(c.slab));
        if (c.chunk.empty() && pieces.size() > 1) {
            // Near the size asked for: at most one row (of the dimension cut) beyond it.
            EXPECT_LE(largest, std::max<std::uint64_t>(c.targetBytes, c.slab.count.back() * c.elementBytes));
        }
        if (!c.chunk.empty()) {
            // Each stored chunk belongs to one piece of each row of the dimensions outside the cut.
            std::map<Coordinates, std::size_t> owner;
            for (std::size_t p = 0; p < pieces.size(); ++p)
                for (const Coordinates& at : ElementsOf(pieces[p].slab)) {
                    Coordinates key;
                    for (std::size_t d = 0; d < at.size(); ++d) key.push_back(at[d] / c.chunk[d]);
                    // Rows of dimensions walked one index at a time are told apart by their index.
                    for (std::size_t d = 0; d + 2 < at.size(); ++d) key.push_back(at[d]);
                    auto [it, fresh] = owner.emplace(key, p);
                    EXPECT_EQ(it->second, p) << "a chunk is split between pieces " << it->second << " and " << p;
                }
        }
    }
}

TEST(RegionPieces, AScalarIsOnePiece) {
    const std::vector<RegionPiece> pieces = hdf::SplitRegion({}, 0, {}, 8, 1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].bytes, 8u);
}

}  // namespace
}  // namespace kovis
