#pragma once
// Writes small HDF5 files: the demo folder, the test fixtures and the benchmarks. The viewer
// itself never writes HDF5. No HDF5 header here: the demo names its types with StoredType;
// tests that craft unusual types pass HDF5 type ids (hid_t is a 64-bit integer) from <hdf5.h>.
#include <cstdint>
#include <string>
#include <vector>

#include "core/types/ElementType.h"

namespace kovis::hdf {

// An HDF5 identifier as the writer's callers hold it (the same integer as hid_t).
using TypeId = std::int64_t;

// File types the writer knows by name. Little-endian unless the name ends in BE.
enum class StoredType { UInt8, Int8, UInt16, UInt16BE, Int16, Int32, UInt32, Int64, UInt64, Float32, Float32BE, Float64 };

// A writable HDF5 file; closes on destruction. Paths are absolute inside the file ("/Data/x").
class H5Writer {
public:
    using Extents = std::vector<std::uint64_t>;

    // `latestFormat` writes version-2 object headers (with checksums).
    explicit H5Writer(const std::string& path, bool latestFormat = false);
    // A file built in memory only; fileImage() gives its bytes, to be saved like any other file.
    struct InMemory {};
    explicit H5Writer(InMemory);
    // The bytes of the file as it stands (flushed first).
    std::string fileImage();
    ~H5Writer();
    H5Writer(const H5Writer&) = delete;
    H5Writer& operator=(const H5Writer&) = delete;

    void group(const std::string& path);
    // A dataset of `fileType` (e.g. H5T_STD_U16BE) with the given extents (empty: scalar),
    // written from `data` in `memType`. `chunk` non-empty makes it chunked; `deflate` compresses.
    void dataset(const std::string& path, TypeId fileType, const Extents& dims, TypeId memType, const void* data,
                 const Extents& chunk = {}, int deflate = 0, bool szip = false);
    template <typename T>
    void dataset(const std::string& path, TypeId type, const Extents& dims, const std::vector<T>& values) {
        dataset(path, type, dims, type, values.data());
    }
    // A dataset stored as `fileType`, written from values of the machine's type T (HDF5 converts).
    template <typename T>
    void dataset(const std::string& path, StoredType fileType, const Extents& dims, const std::vector<T>& values,
                 const Extents& chunk = {}, int deflate = 0) {
        dataset(path, FileTypeId(fileType), dims, NativeTypeId<T>(), values.data(), chunk, deflate);
    }
    // A chunked dataset with shuffle and deflate (level `deflate`, 0 for none) and a user-defined
    // fill value `fill` given in `memType`, as netCDF-4 writes them.
    void filledDataset(const std::string& path, TypeId fileType, const Extents& dims, TypeId memType,
                       const void* data, const Extents& chunk, int deflate, const void* fill);
    // An attribute of the object at `objectPath` ("/" for the file): `dims` empty for a scalar.
    void attribute(const std::string& objectPath, const std::string& name, TypeId fileType,
                   const Extents& dims, TypeId memType, const void* data);
    template <typename T>
    void attribute(const std::string& objectPath, const std::string& name, TypeId type, const std::vector<T>& values) {
        attribute(objectPath, name, type, values.size() == 1 ? Extents{} : Extents{values.size()},
                  type, values.data());
    }
    // A scalar fixed-length text attribute (null-terminated, as netCDF writes them).
    void textAttribute(const std::string& objectPath, const std::string& name, const std::string& text);
    // Fixed-length strings of `size` bytes with the given pad; values shorter than size are padded.
    // Without values the dataset is created and nothing is written.
    void fixedStrings(const std::string& path, const Extents& dims, std::size_t size, StringPad pad,
                      const std::vector<std::string>& values);
    void variableStrings(const std::string& path, const Extents& dims, const std::vector<std::string>& values);
    // `depth` groups named `name` nested inside each other from the root, each holding a
    // one-element 32-bit integer dataset "v" (its level). Created relative to the parent, so deep
    // nesting costs time in proportion to the depth.
    void nestedGroups(const std::string& name, int depth);
    void softLink(const std::string& target, const std::string& path);
    void hardLink(const std::string& target, const std::string& path);
    void externalLink(const std::string& file, const std::string& object, const std::string& path);
    void namedType(const std::string& path);
    TypeId id() const { return m_file; }

    static TypeId FileTypeId(StoredType type);
    // The machine's type for T: std::uint8_t ... std::uint64_t, float, double.
    template <typename T>
    static TypeId NativeTypeId();

private:
    TypeId m_file;
};

template <> TypeId H5Writer::NativeTypeId<std::uint8_t>();
template <> TypeId H5Writer::NativeTypeId<std::int8_t>();
template <> TypeId H5Writer::NativeTypeId<std::uint16_t>();
template <> TypeId H5Writer::NativeTypeId<std::int16_t>();
template <> TypeId H5Writer::NativeTypeId<std::uint32_t>();
template <> TypeId H5Writer::NativeTypeId<std::int32_t>();
template <> TypeId H5Writer::NativeTypeId<std::uint64_t>();
template <> TypeId H5Writer::NativeTypeId<std::int64_t>();
template <> TypeId H5Writer::NativeTypeId<float>();
template <> TypeId H5Writer::NativeTypeId<double>();

// True when the installed HDF5 can write szip-compressed data.
bool CanWriteSzip();

}  // namespace kovis::hdf
