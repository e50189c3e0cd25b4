#pragma once
// What the metadata window and `kovis info` show of one object, and what the image readers take
// from a dataset's attributes: plain values, no HDF5 identifiers, so the decoding can move into
// another process behind the same calls.
#include <cstdint>
#include <string>
#include <vector>

#include "core/types/ElementType.h"

namespace kovis::hdf {

// The values of an attribute or a fill value, converted to the widest native type of their
// class. Values of other classes (compound, enumeration, references...) are not read.
struct StoredValues {
    enum class Kind { Integer, Unsigned, Real, Text, None } kind = Kind::None;
    std::uint64_t count = 0;              // elements the object holds
    std::vector<std::int64_t> integers;   // Kind::Integer
    std::vector<std::uint64_t> unsignedIntegers;  // Kind::Unsigned
    std::vector<double> reals;            // Kind::Real
    bool singlePrecision = false;         // Kind::Real stored in 4 bytes: printed as floats
    std::vector<std::string> texts;       // Kind::Text: bytes up to the first zero byte
    bool skipped = false;                 // true when the values were too large to read
    // Above kMaxAttributeBytes the vectors hold only the first kMaxLargeAttributeValues values.
};

struct AttributeInfo {
    std::string name;
    TypeTraits traits;
    std::string typeName;                 // "int16", "float32", "string[12]", "string", "compound"...
    std::vector<std::uint64_t> shape;     // empty for a scalar
    bool nullSpace = false;               // an attribute without any value
    StoredValues values;
};

struct FilterInfo {
    int id = 0;                           // HDF5's filter number (1 deflate, 2 shuffle, 4 szip...)
    std::string name;                     // the name stored with the filter, or its registered name
    std::vector<unsigned> parameters;     // the client values (deflate: the level)
    bool available = true;                // HDF5 has the filter (built in, or its plugin loads)
};

struct StorageInfo {
    std::string typeName;                 // as for attributes
    std::string byteOrder;                // "little-endian", "big-endian" or empty
    enum class Layout { Compact, Contiguous, Chunked, Virtual, Other } layout = Layout::Other;
    std::vector<std::uint64_t> chunk;     // chunked layout only
    std::vector<FilterInfo> filters;      // in pipeline order
    enum class Fill { Undefined, Default, UserDefined } fill = Fill::Undefined;
    StoredValues fillValue;               // the fill value when it is defined and numeric or text
    std::uint64_t storageBytes = 0;       // bytes allocated in the file
    std::uint64_t dataBytes = 0;          // elements x element size (saturated)
};

// Object kind as the metadata text names it.
enum class DetailKind { Group, Dataset, NamedType, Other };

struct ObjectDetails {
    DetailKind kind = DetailKind::Other;
    std::vector<AttributeInfo> attributes;  // in name order
    // Datasets only.
    int rank = 0;
    std::vector<std::uint64_t> extent;
    std::vector<std::uint64_t> maxExtent;   // UINT64_MAX for an unlimited dimension
    bool nullSpace = false;                 // a dataset without any element (null dataspace)
    StorageInfo storage;
    // Groups only: the number of links the group holds.
    std::uint64_t memberCount = 0;
    // Attributes left undecoded: HDF5 decodes an attribute whole, values included, even to name
    // it. When the object's dense attribute storage (where every attribute over 64 KiB lives)
    // takes more than kMaxReadAttributeBytes, the decoder reads its attributes one by one and
    // leaves out each one larger than that (its name is stored with its values, so unknown);
    // without the decoder's allocator none of them is decoded (then `attributes` is empty). How
    // many were left out, and the bytes of the dense storage.
    std::uint64_t unlistedAttributes = 0;
    std::uint64_t unlistedAttributeBytes = 0;
};

// Attribute values above this many bytes keep only their first kMaxLargeAttributeValues values
// (StoredValues::count still says how many there are); above kMaxReadAttributeBytes they are not
// read at all (HDF5 reads an attribute whole), only their type and shape. In an object whose dense
// attribute storage is larger than kMaxReadAttributeBytes, attributes above it are not decoded
// (see ObjectDetails::unlistedAttributes).
inline constexpr std::uint64_t kMaxAttributeBytes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMaxReadAttributeBytes = std::uint64_t{64} << 20;
inline constexpr std::size_t kMaxLargeAttributeValues = 8;
inline constexpr std::uint64_t kUnlimitedExtent = ~std::uint64_t{0};

}  // namespace kovis::hdf
