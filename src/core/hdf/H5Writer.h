#pragma once
// Writes small HDF5 files: the demo folder, the test fixtures and the benchmarks. The viewer
// itself never writes HDF5.
#include <hdf5.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovis::hdf {

// A writable HDF5 file; closes on destruction. Paths are absolute inside the file ("/Data/x").
class H5Writer {
public:
    // `latestFormat` writes version-2 object headers (with checksums).
    explicit H5Writer(const std::string& path, bool latestFormat = false);
    ~H5Writer();
    H5Writer(const H5Writer&) = delete;
    H5Writer& operator=(const H5Writer&) = delete;

    void group(const std::string& path);
    // A dataset of `fileType` (e.g. H5T_STD_U16BE) with the given extents (empty: scalar),
    // written from `data` in `memType`. `chunk` non-empty makes it chunked; `deflate` compresses.
    void dataset(const std::string& path, hid_t fileType, const std::vector<hsize_t>& dims, hid_t memType,
                 const void* data, const std::vector<hsize_t>& chunk = {}, int deflate = 0, bool szip = false);
    template <typename T>
    void dataset(const std::string& path, hid_t type, const std::vector<hsize_t>& dims, const std::vector<T>& values) {
        dataset(path, type, dims, type, values.data());
    }
    // A chunked dataset with shuffle and deflate (level `deflate`, 0 for none) and a user-defined
    // fill value `fill` given in `memType`, as netCDF-4 writes them.
    void filledDataset(const std::string& path, hid_t fileType, const std::vector<hsize_t>& dims, hid_t memType,
                       const void* data, const std::vector<hsize_t>& chunk, int deflate, const void* fill);
    // An attribute of the object at `objectPath` ("/" for the file): `dims` empty for a scalar.
    void attribute(const std::string& objectPath, const std::string& name, hid_t fileType,
                   const std::vector<hsize_t>& dims, hid_t memType, const void* data);
    template <typename T>
    void attribute(const std::string& objectPath, const std::string& name, hid_t type, const std::vector<T>& values) {
        attribute(objectPath, name, type, values.size() == 1 ? std::vector<hsize_t>{} : std::vector<hsize_t>{values.size()},
                  type, values.data());
    }
    // A scalar fixed-length text attribute (null-terminated, as netCDF writes them).
    void textAttribute(const std::string& objectPath, const std::string& name, const std::string& text);
    // Fixed-length strings of `size` bytes with the given pad; values shorter than size are padded.
    void fixedStrings(const std::string& path, const std::vector<hsize_t>& dims, std::size_t size, H5T_str_t pad,
                      const std::vector<std::string>& values);
    void variableStrings(const std::string& path, const std::vector<hsize_t>& dims,
                         const std::vector<std::string>& values);
    void softLink(const std::string& target, const std::string& path);
    void hardLink(const std::string& target, const std::string& path);
    void externalLink(const std::string& file, const std::string& object, const std::string& path);
    void namedType(const std::string& path);
    hid_t id() const { return m_file; }

private:
    hid_t m_file;
};

// True when the installed HDF5 can write szip-compressed data.
bool CanWriteSzip();

}  // namespace kovis::hdf
