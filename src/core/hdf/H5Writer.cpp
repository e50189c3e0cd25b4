/*
 * Builds HDF5 files on disk or in memory from plain buffers. The dataset methods turn extents into
 * a dataspace and options into a creation list, then pass both to one helper that creates, writes
 * and closes; the string methods make a temporary type and go through the general dataset or
 * attribute method. One file handle, opened by a constructor and closed by the destructor, serves
 * them all. Failed checks surface as exceptions beginning with "sample writer".
 */
#include "core/hdf/H5Writer.h"

#include <hdf5.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace kovis::hdf {

// Ids pass between TypeId and the library without a cast, so a build where the two types differ
// must stop here.
static_assert(std::is_same_v<TypeId, hid_t>, "TypeId carries hid_t unchanged");

namespace {
void Check(herr_t status, const char* what) {
    if (status < 0) throw std::runtime_error(std::string("sample writer: ") + what);
}
hid_t CheckId(hid_t id, const char* what) {
    if (id < 0) throw std::runtime_error(std::string("sample writer: ") + what);
    return id;
}
std::vector<hsize_t> Sizes(const H5Writer::Extents& extents) { return {extents.begin(), extents.end()}; }
// No extents mean a scalar, which holds one value, not an empty dataset. {3, 4} gives rank 2 with
// 12 elements. The null maximum fixes the size at the current extents.
hid_t MakeSpace(const H5Writer::Extents& extents) {
    std::vector<hsize_t> dims = Sizes(extents);
    return dims.empty() ? CheckId(H5Screate(H5S_SCALAR), "scalar space")
                        : CheckId(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr), "space");
}
// Creates the dataset (with its missing parent groups) and writes `data` unless null; takes over
// `space` and `dcpl`.
void CreateAndWrite(hid_t file, const std::string& path, hid_t fileType, hid_t space, hid_t dcpl, hid_t memType,
                    const void* data) {
    hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    // Writing "a/b/c" creates "a" and "a/b" when they are missing.
    H5Pset_create_intermediate_group(lcpl, 1);
    hid_t set = CheckId(H5Dcreate2(file, path.c_str(), fileType, space, lcpl, dcpl, H5P_DEFAULT), "create dataset");
    // H5S_ALL on both sides takes the whole extent, so `data` must hold as many `memType` elements
    // as the extents multiply to. Without data the dataset exists and reads back as its fill
    // value.
    if (data) Check(H5Dwrite(set, memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data), "write dataset");
    H5Dclose(set);
    H5Pclose(lcpl);
    H5Pclose(dcpl);
    H5Sclose(space);
}
H5T_str_t StringPadOf(StringPad pad) {
    switch (pad) {
        case StringPad::NullPad: return H5T_STR_NULLPAD;
        case StringPad::SpacePad: return H5T_STR_SPACEPAD;
        default: return H5T_STR_NULLTERM;
    }
}
}  // namespace

// The byte order is spelled out, so the file has the same layout on any host; HDF5 converts from
// the native memory type while writing.
TypeId H5Writer::FileTypeId(StoredType type) {
    switch (type) {
        case StoredType::UInt8: return H5T_STD_U8LE;
        case StoredType::Int8: return H5T_STD_I8LE;
        case StoredType::UInt16: return H5T_STD_U16LE;
        case StoredType::UInt16BE: return H5T_STD_U16BE;
        case StoredType::Int16: return H5T_STD_I16LE;
        case StoredType::Int32: return H5T_STD_I32LE;
        case StoredType::UInt32: return H5T_STD_U32LE;
        case StoredType::Int64: return H5T_STD_I64LE;
        case StoredType::UInt64: return H5T_STD_U64LE;
        case StoredType::Float32: return H5T_IEEE_F32LE;
        case StoredType::Float32BE: return H5T_IEEE_F32BE;
        case StoredType::Float64: return H5T_IEEE_F64LE;
    }
    // Reached only by a value that none of the cases lists.
    throw std::invalid_argument("sample writer: unknown stored type");
}

// The H5T_NATIVE names are macros that start the library and read an id set at run time, hence
// functions instead of constants.
template <> TypeId H5Writer::NativeTypeId<std::uint8_t>() { return H5T_NATIVE_UINT8; }
template <> TypeId H5Writer::NativeTypeId<std::int8_t>() { return H5T_NATIVE_INT8; }
template <> TypeId H5Writer::NativeTypeId<std::uint16_t>() { return H5T_NATIVE_UINT16; }
template <> TypeId H5Writer::NativeTypeId<std::int16_t>() { return H5T_NATIVE_INT16; }
template <> TypeId H5Writer::NativeTypeId<std::uint32_t>() { return H5T_NATIVE_UINT32; }
template <> TypeId H5Writer::NativeTypeId<std::int32_t>() { return H5T_NATIVE_INT32; }
template <> TypeId H5Writer::NativeTypeId<std::uint64_t>() { return H5T_NATIVE_UINT64; }
template <> TypeId H5Writer::NativeTypeId<std::int64_t>() { return H5T_NATIVE_INT64; }
template <> TypeId H5Writer::NativeTypeId<float>() { return H5T_NATIVE_FLOAT; }
template <> TypeId H5Writer::NativeTypeId<double>() { return H5T_NATIVE_DOUBLE; }

H5Writer::H5Writer(const std::string& path, bool latestFormat) {
    hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
    // Both bounds at the latest make the library use its newest object formats, which older
    // releases may be unable to read.
    if (latestFormat) H5Pset_libver_bounds(fapl, H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
    // An existing file at `path` is emptied.
    m_file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl);
    H5Pclose(fapl);
    // Checked after the list is closed, so a failure does not leave it open. The destructor does
    // not run when a constructor throws, so it never sees the bad id.
    CheckId(m_file, "create file");
}

H5Writer::H5Writer(InMemory) {
    hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
    H5Pset_fapl_core(fapl, std::size_t{1} << 20, 0);  // grows by 1 MiB, never written to disk
    m_file = H5Fcreate("in-memory.h5", H5F_ACC_TRUNC, H5P_DEFAULT, fapl);
    H5Pclose(fapl);
    CheckId(m_file, "create file in memory");
}

std::string H5Writer::fileImage() {
    // Brings what the library still caches into the file before its bytes are copied.
    Check(H5Fflush(m_file, H5F_SCOPE_GLOBAL), "flush");
    // The first call, without a buffer, only asks for the size; the second must deliver exactly
    // that many bytes.
    ssize_t size = H5Fget_file_image(m_file, nullptr, 0);
    if (size < 0) throw std::runtime_error("sample writer: file image");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (H5Fget_file_image(m_file, bytes.data(), bytes.size()) != size) throw std::runtime_error("sample writer: file image");
    return bytes;
}

// By default HDF5 keeps a file open while an object in it is, which is why the methods close the
// objects they open.
H5Writer::~H5Writer() { H5Fclose(m_file); }

// Missing parents are created too, but a path that already exists throws.
void H5Writer::group(const std::string& path) {
    hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(lcpl, 1);
    hid_t g = CheckId(H5Gcreate2(m_file, path.c_str(), lcpl, H5P_DEFAULT, H5P_DEFAULT), "create group");
    H5Gclose(g);
    H5Pclose(lcpl);
}

void H5Writer::dataset(const std::string& path, TypeId fileType, const Extents& dims, TypeId memType,
                       const void* data, const Extents& chunk, int deflate, bool szip) {
    hid_t space = MakeSpace(dims);
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    // Filters need chunks: with no chunk extents the storage is contiguous, and `deflate` and
    // `szip` have no effect. The chunk needs the same rank as `dims`; 100 x 80 in chunks of 30 x
    // 40 makes 4 x 2 chunks.
    if (!chunk.empty()) {
        std::vector<hsize_t> chunkSizes = Sizes(chunk);
        Check(H5Pset_chunk(dcpl, static_cast<int>(chunkSizes.size()), chunkSizes.data()), "chunk");
        if (deflate > 0) Check(H5Pset_deflate(dcpl, static_cast<unsigned>(deflate)), "deflate");
        // Throws where the library can only decode szip; CanWriteSzip tells beforehand.
        if (szip) Check(H5Pset_szip(dcpl, H5_SZIP_NN_OPTION_MASK, 8), "szip");
    }
    CreateAndWrite(m_file, path, fileType, space, dcpl, memType, data);
}

void H5Writer::filledDataset(const std::string& path, TypeId fileType, const Extents& dims,
                             TypeId memType, const void* data, const Extents& chunk, int deflate,
                             const void* fill) {
    hid_t space = MakeSpace(dims);
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    const std::vector<hsize_t> chunkSizes = Sizes(chunk);
    // Always chunked, so empty chunk extents throw here.
    Check(H5Pset_chunk(dcpl, static_cast<int>(chunkSizes.size()), chunkSizes.data()), "chunk");
    // Filters run in the order they are added, so shuffle must precede deflate. It groups bytes of
    // equal rank: the little-endian 16-bit values 0x0102 and 0x0103, stored as 02 01 03 01, become
    // 02 03 01 01, which compresses better.
    Check(H5Pset_shuffle(dcpl), "shuffle");
    if (deflate > 0) Check(H5Pset_deflate(dcpl, static_cast<unsigned>(deflate)), "deflate");
    // `fill` points to one element of `memType`; it is what reads return for chunks never written.
    Check(H5Pset_fill_value(dcpl, memType, fill), "fill value");
    CreateAndWrite(m_file, path, fileType, space, dcpl, memType, data);
}

void H5Writer::attribute(const std::string& objectPath, const std::string& name, TypeId fileType,
                         const Extents& dims, TypeId memType, const void* data) {
    hid_t space = MakeSpace(dims);
    // The object must exist already and must not have an attribute of this name; "/" means the
    // root group.
    hid_t attribute = CheckId(H5Acreate_by_name(m_file, objectPath.c_str(), name.c_str(), fileType, space, H5P_DEFAULT,
                                                H5P_DEFAULT, H5P_DEFAULT),
                              "create attribute");
    Check(H5Awrite(attribute, memType, data), "write attribute");
    H5Aclose(attribute);
    H5Sclose(space);
}

void H5Writer::textAttribute(const std::string& objectPath, const std::string& name, const std::string& text) {
    hid_t type = H5Tcopy(H5T_C_S1);
    // The size is that of the text alone: "abc" takes three bytes with no terminator. HDF5 refuses
    // size zero, so an empty text takes one byte, the null that c_str() ends with.
    H5Tset_size(type, text.empty() ? 1 : text.size());
    H5Tset_strpad(type, H5T_STR_NULLTERM);
    attribute(objectPath, name, type, {}, type, text.c_str());
    H5Tclose(type);
}

void H5Writer::fixedStrings(const std::string& path, const Extents& dims, std::size_t size, StringPad pad,
                            const std::vector<std::string>& values) {
    hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, size);
    H5Tset_strpad(type, StringPadOf(pad));
    // Each value gets a slot of `size` bytes, filled with padding beforehand. With size 4 and
    // space padding, "ab" becomes "ab" and two spaces, while "abcdef" is cut to "abcd". Unless
    // empty, `values` needs one entry for each element of `dims`.
    std::vector<char> bytes(values.size() * size, pad == StringPad::SpacePad ? ' ' : '\0');
    for (std::size_t i = 0; i < values.size(); ++i)
        std::memcpy(bytes.data() + i * size, values[i].data(), std::min(size, values[i].size()));
    dataset(path, type, dims, type, values.empty() ? nullptr : bytes.data());  // no values: nothing written
    H5Tclose(type);
}

void H5Writer::variableStrings(const std::string& path, const Extents& dims,
                               const std::vector<std::string>& values) {
    hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, H5T_VARIABLE);
    std::vector<const char*> pointers;
    // HDF5 takes variable-length strings as pointers to null-terminated text, so a value ends at
    // its first null byte. The pointers borrow from `values`, which outlives the write.
    for (const auto& v : values) pointers.push_back(v.c_str());
    dataset(path, type, dims, type, pointers.data());
    H5Tclose(type);
}

// Depth 3 with name "g" makes /g/g/g, where `v` is 0 in the outermost group and 2 in the
// innermost. Each level is created relative to its parent, so no path grows with the depth.
void H5Writer::nestedGroups(const std::string& name, int depth) {
    hid_t space = MakeSpace({1});
    hid_t parent = CheckId(H5Gopen2(m_file, "/", H5P_DEFAULT), "open root");
    for (int level = 0; level < depth; ++level) {
        hid_t group = CheckId(H5Gcreate2(parent, name.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), "create group");
        hid_t set = CheckId(H5Dcreate2(group, "v", H5T_STD_I32LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                            "create dataset");
        Check(H5Dwrite(set, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &level), "write dataset");
        H5Dclose(set);
        // The child's id is valid on its own, so just one or two groups are open at a time,
        // however deep the nesting.
        H5Gclose(parent);
        parent = group;
    }
    H5Gclose(parent);
    H5Sclose(space);
}

// The target is stored as text and not looked up, so it may be missing. Unlike for datasets, the
// parent groups of `path` must exist, here and for the two links below.
void H5Writer::softLink(const std::string& target, const std::string& path) {
    Check(H5Lcreate_soft(target.c_str(), m_file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT), "soft link");
}

// The target must exist: this adds a second name for the same object, not a copy.
void H5Writer::hardLink(const std::string& target, const std::string& path) {
    Check(H5Lcreate_hard(m_file, target.c_str(), m_file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT), "hard link");
}

// Neither the file nor the object in it is opened or checked when the link is made.
void H5Writer::externalLink(const std::string& file, const std::string& object, const std::string& path) {
    Check(H5Lcreate_external(file.c_str(), object.c_str(), m_file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT),
          "external link");
}

void H5Writer::namedType(const std::string& path) {
    // A predefined type is immutable and cannot be committed, but a copy can.
    hid_t type = H5Tcopy(H5T_STD_I32LE);
    Check(H5Tcommit2(m_file, path.c_str(), type, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), "named type");
    H5Tclose(type);
}

bool CanWriteSzip() {
    unsigned int config = 0;
    if (H5Zfilter_avail(H5Z_FILTER_SZIP) <= 0) return false;
    if (H5Zget_filter_info(H5Z_FILTER_SZIP, &config) < 0) return false;
    // A library may have szip for decoding alone; then the filter is available but the encode bit
    // is unset, and the answer is false.
    return (config & H5Z_FILTER_CONFIG_ENCODE_ENABLED) != 0;
}

}  // namespace kovis::hdf
