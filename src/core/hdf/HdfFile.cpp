#include "core/hdf/HdfFile.h"

#include <cstring>
#include <limits>

#include "core/hdf/Handle.h"
#include "core/hdf/HdfCall.h"
#include "core/hdf/ObjectDetailsCalls.h"

namespace kovis::hdf {

using detail::Check;
using detail::CheckStatus;
using detail::CurrentErrorStack;

namespace {

std::uint64_t CheckedProduct(const std::vector<std::uint64_t>& values) {
    std::uint64_t product = 1;
    for (std::uint64_t v : values) {
        if (v != 0 && product > std::numeric_limits<std::uint64_t>::max() / v)
            throw HdfError("element count overflows");
        product *= v;
    }
    return product;
}

TypeTraits ReadTraits(hid_t type) {
    TypeTraits traits;
    traits.size = H5Tget_size(type);
    switch (H5Tget_class(type)) {
        case H5T_INTEGER:
            traits.typeClass = TypeClass::Integer;
            traits.isSigned = H5Tget_sign(type) != H5T_SGN_NONE;
            break;
        case H5T_FLOAT: traits.typeClass = TypeClass::Float; break;
        case H5T_STRING: {
            traits.typeClass = TypeClass::String;
            traits.isVariableString = H5Tis_variable_str(type) > 0;
            switch (H5Tget_strpad(type)) {
                case H5T_STR_NULLTERM: traits.pad = StringPad::NullTerm; break;
                case H5T_STR_NULLPAD: traits.pad = StringPad::NullPad; break;
                case H5T_STR_SPACEPAD: traits.pad = StringPad::SpacePad; break;
                default: traits.pad = StringPad::Other; break;
            }
            break;
        }
        default: traits.typeClass = TypeClass::Other; break;
    }
    return traits;
}

hid_t NativeInteger(std::size_t size, bool isSigned) {
    switch (size) {
        case 1: return isSigned ? H5T_NATIVE_INT8 : H5T_NATIVE_UINT8;
        case 2: return isSigned ? H5T_NATIVE_INT16 : H5T_NATIVE_UINT16;
        case 4: return isSigned ? H5T_NATIVE_INT32 : H5T_NATIVE_UINT32;
        default: return isSigned ? H5T_NATIVE_INT64 : H5T_NATIVE_UINT64;
    }
}

// The memory type for a numeric read. Returns a negative id for classes that have none.
hid_t MemoryTypeFor(const TypeTraits& traits, MemoryType memoryType) {
    switch (memoryType) {
        case MemoryType::Double: return H5T_NATIVE_DOUBLE;
        case MemoryType::Int64: return H5T_NATIVE_INT64;
        case MemoryType::UInt64: return H5T_NATIVE_UINT64;
        case MemoryType::Native: break;
    }
    if (traits.typeClass == TypeClass::Integer) return NativeInteger(traits.size, traits.isSigned);
    if (traits.typeClass == TypeClass::Float) return traits.size == 4 ? H5T_NATIVE_FLOAT : H5T_NATIVE_DOUBLE;
    return H5I_INVALID_HID;
}

Handle SelectHyperslab(hid_t dataset, const Hyperslab& slab, int rank) {
    Handle space(Check(H5Dget_space(dataset), "cannot read the dataspace"), H5Sclose);
    if (rank == 0) return space;  // a scalar: the whole (one-element) space
    if (slab.start.size() != static_cast<std::size_t>(rank) || slab.count.size() != slab.start.size() ||
        slab.stride.size() != slab.start.size())
        throw HdfError("hyperslab rank does not match the dataset");
    for (std::uint64_t s : slab.stride)
        if (s == 0) throw HdfError("hyperslab stride of 0");
    std::vector<hsize_t> start(slab.start.begin(), slab.start.end());
    std::vector<hsize_t> count(slab.count.begin(), slab.count.end());
    std::vector<hsize_t> stride(slab.stride.begin(), slab.stride.end());
    CheckStatus(H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start.data(), stride.data(), count.data(), nullptr),
                "cannot select the region");
    if (H5Sselect_valid(space.get()) <= 0) throw HdfError("the region reaches beyond the dataset", CurrentErrorStack());
    return space;
}

// The memory side of a read: the slab's own shape (so HDF5 maps each chunk straight onto the
// buffer instead of element by element), or one run of `count` elements for a scalar.
Handle MemorySpace(const Hyperslab& slab, int rank, std::uint64_t count) {
    std::vector<hsize_t> dims(slab.count.begin(), slab.count.end());
    if (rank == 0 || dims.empty()) dims.assign(1, static_cast<hsize_t>(count));
    return Handle(Check(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr),
                        "cannot create the memory space"),
                  H5Sclose);
}

Handle OpenDataset(hid_t file, const std::string& path) {
    return Handle(Check(H5Dopen2(file, path.c_str(), H5P_DEFAULT), "cannot open the dataset"), H5Dclose);
}

}  // namespace

// The open file. Every public call runs through at(), so an error leaves this layer naming the
// file and the object it failed on.
class HdfFile::Impl {
public:
    Impl(std::string path, Handle file) : m_path(std::move(path)), m_file(std::move(file)) {}

    template <typename F>
    auto at(const std::string& object, F&& body) const -> decltype(body()) {
        try {
            return body();
        } catch (const HdfError& error) {
            if (error.located()) throw;
            throw HdfError(error.description(), m_path, object, error.errorStack());
        }
    }

    const std::string& path() const { return m_path; }
    hid_t id() const { return m_file.get(); }

private:
    std::string m_path;
    Handle m_file;
};

HdfFile::HdfFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
HdfFile::HdfFile(HdfFile&&) noexcept = default;
HdfFile& HdfFile::operator=(HdfFile&&) noexcept = default;
HdfFile::~HdfFile() = default;

const std::string& HdfFile::path() const { return m_impl->path(); }

std::uint64_t DatasetInfo::elementCount() const { return CheckedProduct(extent); }
std::uint64_t Hyperslab::elementCount() const { return CheckedProduct(count); }

HdfFile HdfFile::Open(const std::string& path) {
    SilenceLibraryErrors();
    // H5Fopen on a missing file still prints nothing once silenced; it simply fails.
    hid_t id = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (id < 0) {
        std::string stack = CurrentErrorStack();
        H5Eclear2(H5E_DEFAULT);
        throw HdfError("cannot open the file", path, {}, std::move(stack));
    }
    return HdfFile(std::make_unique<Impl>(path, Handle(id, H5Fclose)));
}

std::vector<GroupMember> HdfFile::ListGroup(const std::string& groupPath) const {
    return m_impl->at(groupPath, [&] {
        struct Collector {
            std::vector<GroupMember> members;
        } collector;
        auto visit = [](hid_t group, const char* name, const H5L_info_t* link, void* data) -> herr_t {
            auto* out = static_cast<Collector*>(data);
            GroupMember member;
            member.name = name;
            if (link->type == H5L_TYPE_HARD) {
                detail::ObjectInfo info;
                if (detail::GetObjectInfo(group, name, info) >= 0) {
                    member.fileNumber = info.fileNumber;
                    member.address = info.address;
                    if (info.type == H5O_TYPE_GROUP) member.kind = ObjectKind::Group;
                    else if (info.type == H5O_TYPE_DATASET) member.kind = ObjectKind::Dataset;
                } else {
                    member.error = "cannot identify the object\n" + CurrentErrorStack();
                    H5Eclear2(H5E_DEFAULT);
                }
            }
            out->members.push_back(std::move(member));
            return 0;
        };
        Handle group(Check(H5Gopen2(m_impl->id(), groupPath.c_str(), H5P_DEFAULT), "cannot open the group"),
                     H5Gclose);
        hsize_t index = 0;
        // H5L_info_t and H5Literate name the 1.10 forms there and the 1.12+ forms (H5L_info2_t,
        // H5Literate2) in later libraries' default API, so the callback matches either way.
        CheckStatus(H5Literate(group.get(), H5_INDEX_NAME, H5_ITER_INC, &index, visit, &collector),
                    "cannot iterate the group");
        return std::move(collector.members);
    });
}

std::vector<AttributeInfo> HdfFile::ReadAttributes(const std::string& objectPath) const {
    return m_impl->at(objectPath, [&] { return detail::ReadAttributesAt(m_impl->id(), objectPath); });
}

ObjectDetails HdfFile::Describe(const std::string& objectPath) const {
    return m_impl->at(objectPath, [&] { return detail::DescribeAt(m_impl->id(), objectPath); });
}

std::pair<unsigned long, std::uint64_t> HdfFile::Identity(const std::string& path) const {
    return m_impl->at(path, [&] {
        detail::ObjectInfo info;
        CheckStatus(detail::GetObjectInfo(m_impl->id(), path.c_str(), info), "cannot identify the object");
        return std::pair<unsigned long, std::uint64_t>{info.fileNumber, info.address};
    });
}

DatasetInfo HdfFile::Inspect(const std::string& datasetPath) const {
    return m_impl->at(datasetPath, [&] {
        Handle dataset = OpenDataset(m_impl->id(), datasetPath);
        Handle space(Check(H5Dget_space(dataset.get()), "cannot read the dataspace"), H5Sclose);
        Handle type(Check(H5Dget_type(dataset.get()), "cannot read the datatype"), H5Tclose);
        DatasetInfo info;
        int rank = static_cast<int>(Check(H5Sget_simple_extent_ndims(space.get()), "cannot read the rank"));
        info.rank = rank;
        if (rank > 0) {
            std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
            Check(H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr), "cannot read the extents");
            info.extent.assign(dims.begin(), dims.end());
        } else if (H5Sget_simple_extent_type(space.get()) == H5S_NULL) {
            info.extent.assign(1, 0);  // a null dataspace holds no element
            info.rank = 0;
        }
        info.traits = ReadTraits(type.get());
        info.elementType = DeriveElementType(info.traits);
        return info;
    });
}

std::size_t HdfFile::MemoryElementSize(const DatasetInfo& info, MemoryType memoryType) {
    hid_t memType = MemoryTypeFor(info.traits, memoryType);
    return memType >= 0 ? H5Tget_size(memType) : info.traits.size;
}

void HdfFile::ReadRegion(const std::string& datasetPath, const Hyperslab& slab, void* buffer,
                         std::size_t bufferBytes, MemoryType memoryType) const {
    m_impl->at(datasetPath, [&] {
        Handle dataset = OpenDataset(m_impl->id(), datasetPath);
        Handle fileType(Check(H5Dget_type(dataset.get()), "cannot read the datatype"), H5Tclose);
        TypeTraits traits = ReadTraits(fileType.get());
        hid_t memType = MemoryTypeFor(traits, memoryType);
        // Fixed-length strings arrive as stored: `size` bytes per element, pad included.
        Handle stringType;
        if (memType < 0 && memoryType == MemoryType::Native && traits.typeClass == TypeClass::String &&
            !traits.isVariableString) {
            stringType = Handle(Check(H5Tcopy(fileType.get()), "cannot copy the datatype"), H5Tclose);
            memType = stringType.get();
        }
        if (memType < 0) throw HdfError("the dataset is not numeric");
        Handle space(Check(H5Dget_space(dataset.get()), "cannot read the dataspace"), H5Sclose);
        int rank = static_cast<int>(Check(H5Sget_simple_extent_ndims(space.get()), "cannot read the rank"));
        std::uint64_t count = rank == 0 ? 1 : slab.elementCount();
        std::size_t elementBytes = H5Tget_size(memType);
        if (count > bufferBytes / elementBytes) throw HdfError("the read buffer is too small");
        if (count == 0) return;
        Handle fileSpace = SelectHyperslab(dataset.get(), slab, rank);
        Handle memorySpace = MemorySpace(slab, rank, count);
        CheckStatus(H5Dread(dataset.get(), memType, memorySpace.get(), fileSpace.get(), H5P_DEFAULT, buffer),
                    "cannot read the dataset");
    });
}

std::vector<std::string> HdfFile::ReadStrings(const std::string& datasetPath, const Hyperslab& slab) const {
    return m_impl->at(datasetPath, [&] {
        Handle dataset = OpenDataset(m_impl->id(), datasetPath);
        Handle fileType(Check(H5Dget_type(dataset.get()), "cannot read the datatype"), H5Tclose);
        if (H5Tget_class(fileType.get()) != H5T_STRING) throw HdfError("the dataset does not hold strings");
        Handle space(Check(H5Dget_space(dataset.get()), "cannot read the dataspace"), H5Sclose);
        int rank = static_cast<int>(Check(H5Sget_simple_extent_ndims(space.get()), "cannot read the rank"));
        std::uint64_t count = rank == 0 ? 1 : slab.elementCount();
        std::vector<std::string> texts;
        if (count == 0) return texts;
        Handle fileSpace = SelectHyperslab(dataset.get(), slab, rank);
        Handle memorySpace = MemorySpace(slab, rank, count);
        Handle memType(Check(H5Tcopy(fileType.get()), "cannot copy the datatype"), H5Tclose);
        texts.reserve(static_cast<std::size_t>(count));
        if (H5Tis_variable_str(fileType.get()) > 0) {
            std::vector<char*> pointers(static_cast<std::size_t>(count), nullptr);
            // HDF5 allocates the texts; the guard gives them back however this block is left.
            detail::VlenReclaimGuard reclaim(memType.get(), memorySpace.get(), pointers.data());
            CheckStatus(H5Dread(dataset.get(), memType.get(), memorySpace.get(), fileSpace.get(), H5P_DEFAULT,
                                pointers.data()),
                        "cannot read the strings");
            for (char* p : pointers) texts.emplace_back(p ? p : "");
            return texts;
        }
        std::size_t size = H5Tget_size(fileType.get());
        if (size == 0 || count > std::numeric_limits<std::size_t>::max() / size)
            throw HdfError("the strings are too large");
        std::vector<char> bytes(static_cast<std::size_t>(count) * size);
        CheckStatus(
            H5Dread(dataset.get(), memType.get(), memorySpace.get(), fileSpace.get(), H5P_DEFAULT, bytes.data()),
            "cannot read the strings");
        for (std::size_t i = 0; i < count; ++i) {
            const char* p = bytes.data() + i * size;
            texts.emplace_back(p, strnlen(p, size));
        }
        return texts;
    });
}

OneValue HdfFile::ReadOneValue(const std::string& datasetPath) const {
    return m_impl->at(datasetPath, [&] {
        DatasetInfo info = Inspect(datasetPath);
        if (info.elementCount() != 1) throw HdfError("the dataset does not hold exactly one value");
        OneValue value;
        value.elementType = info.elementType;
        Hyperslab slab;
        slab.start.assign(static_cast<std::size_t>(info.rank), 0);
        slab.count.assign(static_cast<std::size_t>(info.rank), 1);
        slab.stride.assign(static_cast<std::size_t>(info.rank), 1);
        switch (info.traits.typeClass) {
            case TypeClass::Integer:
                value.kind = OneValue::Kind::Integer;
                if (info.traits.isSigned) {
                    ReadRegion(datasetPath, slab, &value.integer, sizeof value.integer, MemoryType::Int64);
                    value.unsignedValue = static_cast<std::uint64_t>(value.integer);
                } else {
                    ReadRegion(datasetPath, slab, &value.unsignedValue, sizeof value.unsignedValue,
                               MemoryType::UInt64);
                    value.integer = static_cast<std::int64_t>(value.unsignedValue);
                }
                break;
            case TypeClass::Float:
                value.kind = OneValue::Kind::Real;
                ReadRegion(datasetPath, slab, &value.real, sizeof value.real, MemoryType::Double);
                break;
            case TypeClass::String:
                value.kind = OneValue::Kind::Text;
                value.text = ReadStrings(datasetPath, slab).at(0);
                break;
            case TypeClass::Other: break;
        }
        return value;
    });
}

}  // namespace kovis::hdf
