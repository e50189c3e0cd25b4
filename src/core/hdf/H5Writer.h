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
    void dataset(const std::string& path, hid_t fileType, const std::vector<hsize_t>& dims, hid_t memType,
                 const void* data, const std::vector<hsize_t>& chunk = {}, int deflate = 0, bool szip = false);
    template <typename T>
    void dataset(const std::string& path, hid_t type, const std::vector<hsize_t>& dims, const std::vector<T>& values) {
        dataset(path, type, dims, type, values.data());
    }
    // Fixed-length strings of `size` bytes with the given pad; values shorter than size are padded.
    // Without values the dataset is created and nothing is written.
    void fixedStrings(const std::string& path, const std::vector<hsize_t>& dims, std::size_t size, H5T_str_t pad,
                      const std::vector<std::string>& values);
    void variableStrings(const std::string& path, const std::vector<hsize_t>& dims,
                         const std::vector<std::string>& values);
    // `depth` groups named `name` nested inside each other from the root, each holding a
    // one-element 32-bit integer dataset "v" (its level). Created relative to the parent, so deep
    // nesting costs time in proportion to the depth.
    void nestedGroups(const std::string& name, int depth);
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
