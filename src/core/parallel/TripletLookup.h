#pragma once
// Table lookup over rows of three-byte pixels: byte j of a row is replaced by its entry in table
// j % 3 (one 256-entry table per channel). Where the processor permutes bytes across a 64-byte
// register (see HasBytePermute), each table lives in four registers and 64 bytes are looked up at
// once.
#include <cstddef>
#include <cstdint>

namespace kovis::simd {

struct TripletRows {
    const std::uint8_t* source;
    std::size_t sourceStride;  // bytes from one source row to the next
    std::uint8_t* destination;
    std::size_t destinationStride;
    std::size_t rowBytes;  // bytes looked up per row: three per pixel, no padding
    int rows;
};

// Only where HasBytePermute() holds; the caller's plain loop serves everywhere else.
void LookUpTripletsBytePermute(const std::uint8_t* const tables[3], const TripletRows& rows);

}  // namespace kovis::simd
