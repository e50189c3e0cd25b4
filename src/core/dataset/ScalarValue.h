#pragma once
// Reads a dataset that holds one value (used by the imager product for its one-value fields).
#include <cstdint>
#include <optional>
#include <string>

#include "core/hdf/HdfFile.h"
#include "core/types/ElementType.h"

namespace kovis {

struct ScalarValue {
    enum Kind { Integer = 0, Real = 1, Text = 2 };
    Kind kind = Integer;
    ElementType elementType = element::Int8;
    std::int64_t integer = 0;  // integers: the true value (unsigned 32-bit values stay positive)
    double real = 0.0;         // reals: 4-byte reals widened
    std::string text;          // texts: at most kMaxScalarText bytes
};

inline constexpr std::size_t kMaxScalarText = 511;

// The value of a dataset of exactly one element, read in its native type. Nothing when the
// dataset is missing, holds another number of elements, is of another class, or HDF5 fails.
// Unsigned 64-bit values above the signed range keep their low 64 bits in `integer`.
std::optional<ScalarValue> ReadScalarValue(const hdf::HdfFile& file, const std::string& objectPath);

}  // namespace kovis
