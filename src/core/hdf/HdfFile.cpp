#include "core/hdf/HdfFile.h"

#include "core/hdf/ChunkInflate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <set>

#include "core/hdf/DecoderClient.h"
#include "core/hdf/Decoding.h"
#include "core/hdf/FileAccess.h"
#include "core/hdf/FilterPlugins.h"
#include "core/hdf/RemoteFiles.h"
#include "core/hdf/ExternalGuard.h"
#include "core/hdf/FailedAllocations.h"
#include "core/hdf/Handle.h"
#include "core/hdf/HdfCall.h"
#include "core/hdf/ObjectDetailsCalls.h"
#include "core/memory/LargeBuffer.h"

namespace kovis::hdf {

using detail::ReadTraits;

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

// A read that fails because a filter's plugin is missing says which; any other failure keeps the
// library's own reason.
void CheckRead(herr_t status, hid_t dataset, const char* what) {
    if (status >= 0) return;
    std::string stack = CurrentErrorStack();
    H5Eclear2(H5E_DEFAULT);
    detail::ThrowIfFilterMissing(dataset, stack);
    throw HdfError(what, std::move(stack));
}

Handle OpenDataset(hid_t file, const std::string& path) {
    Handle access(detail::NewDatasetAccess(), H5Pclose);
    return Handle(Check(H5Dopen2(file, path.c_str(), access.get()), "cannot open the dataset"), H5Dclose);
}

DatasetInfo InspectOpen(hid_t dataset) {
    Handle space(Check(H5Dget_space(dataset), "cannot read the dataspace"), H5Sclose);
    Handle type(Check(H5Dget_type(dataset), "cannot read the datatype"), H5Tclose);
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
}

// HDF5 allocates a whole chunk to decode any of its values: a chunk that the memory limit cannot
// hold (a damaged or hostile file can declare 4 GiB ones) is refused before the library tries.
// Returns the ceiling for single allocations while the dataset's chunks are decoded (0: none).
// A filtered chunk decodes to its own size, but HDF5's filters grow their output until the
// stream ends, so a few compressed bytes (a deflate bomb) could claim gigabytes and minutes: no
// allocation may then exceed four chunks (a filter's doubling overshoots by less than two) or
// 64 MiB, whichever is more, and such a stream fails at once as damaged data.
std::uint64_t CheckChunkSize(hid_t dataset) {
    // Contiguous values at an address of this file: no chunks, and no property list to copy (a
    // copy per question is a tenth of a walk's time).
    if (H5Dget_offset(dataset) != HADDR_UNDEF) return 0;
    H5Eclear2(H5E_DEFAULT);
    Handle plist(Check(H5Dget_create_plist(dataset), "cannot read the dataset's storage"), H5Pclose);
    if (H5Pget_layout(plist.get()) != H5D_CHUNKED) return 0;
    hsize_t chunk[H5S_MAX_RANK];
    const int rank = H5Pget_chunk(plist.get(), H5S_MAX_RANK, chunk);
    if (rank <= 0) return 0;
    Handle type(Check(H5Dget_type(dataset), "cannot read the datatype"), H5Tclose);
    std::uint64_t bytes = H5Tget_size(type.get());
    for (int i = 0; i < rank; ++i) {
        if (chunk[i] != 0 && bytes > std::numeric_limits<std::uint64_t>::max() / chunk[i]) bytes = UINT64_MAX;
        else bytes *= chunk[i];
    }
    const std::uint64_t limit = CurrentDecoderSettings().memoryLimit;
    if (limit > 0 && bytes > limit / 2)
        throw HdfError("the dataset's chunks of " + std::to_string(bytes) + " bytes each are too large to decode within the memory limit of " +
                       std::to_string(limit >> 20) + " MiB");
    if (H5Pget_nfilters(plist.get()) <= 0) return 0;
    constexpr std::uint64_t kLeastCeiling = std::uint64_t{64} << 20;
    return bytes > kLeastCeiling / 4 ? std::max(bytes, bytes * 4) : kLeastCeiling;
}

ReadRoute ReadRegionOpen(hid_t dataset, const Hyperslab& slab, void* buffer, std::size_t bufferBytes,
                         MemoryType memoryType, ChunkDecoding decoding = ChunkDecoding::Library) {
    detail::CheckExternalSources(dataset);
    const std::uint64_t ceiling = CheckChunkSize(dataset);
    Handle fileType(Check(H5Dget_type(dataset), "cannot read the datatype"), H5Tclose);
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
    Handle space(Check(H5Dget_space(dataset), "cannot read the dataspace"), H5Sclose);
    int rank = static_cast<int>(Check(H5Sget_simple_extent_ndims(space.get()), "cannot read the rank"));
    std::uint64_t count = rank == 0 ? 1 : slab.elementCount();
    std::size_t elementBytes = H5Tget_size(memType);
    if (count > bufferBytes / elementBytes) throw HdfError("the read buffer is too small");
    if (count == 0) return ReadRoute::Library;
    Handle fileSpace = SelectHyperslab(dataset, slab, rank);
    if (decoding == ChunkDecoding::Parallel && rank > 0 && ReadInflatingChunks(dataset, memType, slab, buffer))
        return ReadRoute::InflatedChunks;
    Handle memorySpace = MemorySpace(slab, rank, count);
    herr_t status = 0;
    {
        AllocationCeiling decoding(ceiling);
        status = H5Dread(dataset, memType, memorySpace.get(), fileSpace.get(), H5P_DEFAULT, buffer);
    }
    CheckRead(status, dataset, "cannot read the dataset");
    return ReadRoute::Library;
}

// Variable-length texts are allocated through this budget: a text longer than `limit` is
// refused (the read then fails) instead of being allocated.
struct TextBudget {
    std::size_t limit = SIZE_MAX;
    bool exceeded = false;
};
void* BudgetAllocate(std::size_t size, void* info) {
    auto* budget = static_cast<TextBudget*>(info);
    if (size > 0 && size - 1 > budget->limit) {  // - 1: the terminating zero
        budget->exceeded = true;
        return nullptr;
    }
    return std::malloc(size);
}
void BudgetFree(void* memory, void*) { std::free(memory); }

// The texts of a hyperslab. With a budget, a fixed size or a variable text beyond it throws
// TextTooLong instead of being read.
struct TextTooLong {};
std::vector<std::string> ReadStringsOpen(hid_t dataset, const Hyperslab& slab, std::size_t maxTextBytes) {
    detail::CheckExternalSources(dataset);
    const std::uint64_t ceiling = CheckChunkSize(dataset);
    Handle fileType(Check(H5Dget_type(dataset), "cannot read the datatype"), H5Tclose);
    if (H5Tget_class(fileType.get()) != H5T_STRING) throw HdfError("the dataset does not hold strings");
    Handle space(Check(H5Dget_space(dataset), "cannot read the dataspace"), H5Sclose);
    int rank = static_cast<int>(Check(H5Sget_simple_extent_ndims(space.get()), "cannot read the rank"));
    std::uint64_t count = rank == 0 ? 1 : slab.elementCount();
    std::vector<std::string> texts;
    if (count == 0) return texts;
    Handle fileSpace = SelectHyperslab(dataset, slab, rank);
    Handle memorySpace = MemorySpace(slab, rank, count);
    Handle memType(Check(H5Tcopy(fileType.get()), "cannot copy the datatype"), H5Tclose);
    texts.reserve(static_cast<std::size_t>(count));
    if (H5Tis_variable_str(fileType.get()) > 0) {
        TextBudget budget{maxTextBytes, false};
        Handle transfer(Check(H5Pcreate(H5P_DATASET_XFER), "cannot create the transfer list"), H5Pclose);
        CheckStatus(H5Pset_vlen_mem_manager(transfer.get(), BudgetAllocate, &budget, BudgetFree, nullptr),
                    "cannot set the text allocator");
        std::vector<char*> pointers(static_cast<std::size_t>(count), nullptr);
        // HDF5 allocates the texts through the budget; the guard frees them the same way, however
        // this block is left.
        detail::VlenReclaimGuard reclaim(memType.get(), memorySpace.get(), pointers.data(), transfer.get());
        herr_t status = 0;
        {
            AllocationCeiling decoding(ceiling);
            status = H5Dread(dataset, memType.get(), memorySpace.get(), fileSpace.get(), transfer.get(), pointers.data());
        }
        if (status < 0 && budget.exceeded) {
            H5Eclear2(H5E_DEFAULT);
            throw TextTooLong{};
        }
        CheckRead(status, dataset, "cannot read the strings");
        for (char* p : pointers) texts.emplace_back(p ? p : "");
        return texts;
    }
    std::size_t size = H5Tget_size(fileType.get());
    if (size > maxTextBytes) throw TextTooLong{};
    if (size == 0 || count > std::numeric_limits<std::size_t>::max() / size)
        throw HdfError("the strings are too large");
    std::vector<char> bytes(static_cast<std::size_t>(count) * size);
    herr_t status = 0;
    {
        AllocationCeiling decoding(ceiling);
        status = H5Dread(dataset, memType.get(), memorySpace.get(), fileSpace.get(), H5P_DEFAULT, bytes.data());
    }
    CheckRead(status, dataset, "cannot read the strings");
    for (std::size_t i = 0; i < count; ++i) {
        const char* p = bytes.data() + i * size;
        texts.emplace_back(p, strnlen(p, size));
    }
    return texts;
}

// The transfer list of one-element reads. A read that converts (big-endian or odd-sized data)
// would otherwise have HDF5 allocate and clear its default 1 MiB conversion buffer for the one
// value, which dominates a walk over many small datasets. Made once and kept for the process.
hid_t OneElementTransfer() {
    static const hid_t transfer = [] {
        hid_t list = H5Pcreate(H5P_DATASET_XFER);
        if (list >= 0 && H5Pset_buffer(list, 64, nullptr, nullptr) < 0) {
            H5Pclose(list);
            list = H5I_INVALID_HID;
        }
        return list;
    }();
    return transfer >= 0 ? transfer : H5P_DEFAULT;
}

// A dataset of one element read whole, in the memory type nearest its stored type (no conversion
// at all for the machine's own types): no selections to build, which is most of the cost of a
// walk over many small datasets. `out` holds 8 bytes.
void ReadOnlyElement(hid_t dataset, const TypeTraits& traits, void* out) {
    hid_t memType = MemoryTypeFor(traits, MemoryType::Native);
    if (memType < 0) throw HdfError("the dataset is not numeric");
    const std::uint64_t ceiling = CheckChunkSize(dataset);  // one value may sit in a declared 4 GiB chunk
    herr_t status = 0;
    {
        AllocationCeiling decoding(ceiling);
        status = H5Dread(dataset, memType, H5S_ALL, H5S_ALL, OneElementTransfer(), out);
    }
    CheckRead(status, dataset, "cannot read the dataset");
}

// The one integer read in its native type, widened as a read into a 64-bit type would widen it.
template <typename Native>
std::int64_t WidenInteger(const unsigned char* bytes) {
    Native value;
    std::memcpy(&value, bytes, sizeof value);
    return static_cast<std::int64_t>(value);
}

std::int64_t WidenedInteger(const TypeTraits& traits, const unsigned char* bytes) {
    switch (traits.size) {
        case 1: return traits.isSigned ? WidenInteger<std::int8_t>(bytes) : WidenInteger<std::uint8_t>(bytes);
        case 2: return traits.isSigned ? WidenInteger<std::int16_t>(bytes) : WidenInteger<std::uint16_t>(bytes);
        case 4: return traits.isSigned ? WidenInteger<std::int32_t>(bytes) : WidenInteger<std::uint32_t>(bytes);
        default: return WidenInteger<std::int64_t>(bytes);
    }
}

// `sourcesChecked`: the caller knows the dataset keeps its values in this file (the walk asks
// before it reads; each question copies the dataset's property list, a tenth of a walk's time).
OneValue ReadOneValueOpen(hid_t dataset, const DatasetInfo& info, std::size_t maxTextBytes,
                          bool sourcesChecked = false) {
    if (info.elementCount() != 1) throw HdfError("the dataset does not hold exactly one value");
    if (!sourcesChecked) detail::CheckExternalSources(dataset);
    OneValue value;
    value.elementType = info.elementType;
    Hyperslab slab;
    slab.start.assign(static_cast<std::size_t>(info.rank), 0);
    slab.count.assign(static_cast<std::size_t>(info.rank), 1);
    slab.stride.assign(static_cast<std::size_t>(info.rank), 1);
    switch (info.traits.typeClass) {
        case TypeClass::Integer: {
            value.kind = OneValue::Kind::Integer;
            alignas(8) unsigned char bytes[8] = {};
            ReadOnlyElement(dataset, info.traits, bytes);
            value.integer = WidenedInteger(info.traits, bytes);
            value.unsignedValue = static_cast<std::uint64_t>(value.integer);
            break;
        }
        case TypeClass::Float: {
            value.kind = OneValue::Kind::Real;
            alignas(8) unsigned char bytes[8] = {};
            ReadOnlyElement(dataset, info.traits, bytes);
            if (info.traits.size == 4) {
                float single = 0.0f;
                std::memcpy(&single, bytes, sizeof single);
                value.real = static_cast<double>(single);
            } else {
                std::memcpy(&value.real, bytes, sizeof value.real);
            }
            break;
        }
        case TypeClass::String:
            value.kind = OneValue::Kind::Text;
            try {
                value.text = ReadStringsOpen(dataset, slab, maxTextBytes).at(0);
            } catch (const TextTooLong&) {
                value.textLeftOut = true;
            }
            break;
        case TypeClass::Other: break;
    }
    return value;
}

// ---- The catalogue walk ----

// Where a hard link points: 1.10 gives the address, 1.12 and later a token that holds it.
std::uint64_t LinkAddress(const H5L_info_t& link) {
#if H5_VERSION_GE(1, 12, 0)
    haddr_t address = 0;
    std::memcpy(&address, link.u.token.__data, sizeof address);
    return static_cast<std::uint64_t>(address);
#else
    return static_cast<std::uint64_t>(link.u.address);
#endif
}

std::string Failure(const HdfError& error) { return error.description() + "\n" + error.errorStack(); }

// True when `path` (absolute, or relative to `group`) names an object through hard links alone.
bool SoftPathResolves(hid_t group, const std::string& path) {
    if (path.empty()) return false;
    hid_t start = path[0] == '/' ? H5Oopen(group, "/", H5P_DEFAULT) : H5Oopen(group, ".", H5P_DEFAULT);
    if (start < 0) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    Handle at(start, H5Oclose);
    std::size_t begin = 0;
    int steps = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string step = path.substr(begin, end - begin);
        begin = end + 1;
        if (step.empty() || step == ".") continue;
        if (++steps > kMaxWalkDepth) return false;
        H5L_info_t info;
        if (H5Lexists(at.get(), step.c_str(), H5P_DEFAULT) <= 0 ||
            H5Lget_info(at.get(), step.c_str(), &info, H5P_DEFAULT) < 0 || info.type != H5L_TYPE_HARD) {
            H5Eclear2(H5E_DEFAULT);
            return false;
        }
        hid_t next = H5Oopen(at.get(), step.c_str(), H5P_DEFAULT);
        if (next < 0) {
            H5Eclear2(H5E_DEFAULT);
            return false;
        }
        at = Handle(next, H5Oclose);
    }
    return true;
}

// The longest link value read: a damaged header may declare any size.
constexpr std::size_t kMaxLinkValue = std::size_t{64} << 10;

// What a soft or external link names, read from the link alone: nothing it points at is opened.
// A soft link is looked up inside this file only when its path crosses no other link, so that
// telling a broken link from a good one never leaves the file.
LinkTarget ReadLinkTarget(hid_t group, const char* name, const H5L_info_t& link) {
    LinkTarget target;
    if (link.type == H5L_TYPE_HARD) return target;
    target.kind = link.type == H5L_TYPE_SOFT ? LinkTarget::Kind::Soft
                  : link.type == H5L_TYPE_EXTERNAL ? LinkTarget::Kind::External
                                                   : LinkTarget::Kind::Other;
    if (target.kind == LinkTarget::Kind::Other || link.u.val_size == 0 || link.u.val_size > kMaxLinkValue)
        return target;
    std::vector<char> value(link.u.val_size);
    if (H5Lget_val(group, name, value.data(), value.size(), H5P_DEFAULT) < 0) {
        H5Eclear2(H5E_DEFAULT);
        return target;
    }
    if (target.kind == LinkTarget::Kind::Soft) {
        target.object.assign(value.data(), strnlen(value.data(), value.size()));
        target.resolves = SoftPathResolves(group, target.object);
        return target;
    }
    unsigned flags = 0;
    const char* file = nullptr;
    const char* object = nullptr;
    if (H5Lunpack_elink_val(value.data(), value.size(), &flags, &file, &object) < 0) {
        H5Eclear2(H5E_DEFAULT);
        return target;
    }
    if (file) target.file = file;
    if (object) target.object = object;
    return target;
}

}  // namespace

bool WantsValue(WalkValues values, const DatasetInfo& info) {
    switch (values) {
        case WalkValues::None: return false;
        case WalkValues::OneElementLists: return info.rank == 1 && info.extent[0] == 1;
        case WalkValues::OneElement: return info.elementCount() == 1;
        case WalkValues::OneElementListsAndScalars:
            return info.rank == 0 ? info.elementCount() == 1 : info.rank == 1 && info.extent[0] == 1;
    }
    return false;
}

namespace {

// A group's member count comes from the file, so a damaged one cannot make the walk reserve more.
constexpr hsize_t kMaxReservedMembers = hsize_t{1} << 20;

class Walker {
public:
    Walker(const WalkOptions& options, WalkStatistics& statistics) : m_options(options), m_statistics(statistics) {}

    // Lists the members of the open group `group` into `out`, then enters each member group
    // that was not entered before.
    // The depth is bounded by kMaxWalkDepth, so this recursion is too: a group that deep is
    // listed, marked tooDeep and not entered.
    void walkGroup(hid_t group, WalkedMember& out, int depth = 0, std::size_t pathBytes = 0) {
        out.entered = true;
        if (!listMembers(group, out)) return;
        for (WalkedMember& member : out.members) {
            if (member.kind != ObjectKind::Group || !member.error.empty()) continue;
            const std::size_t memberPathBytes = pathBytes + 1 + member.name.size();
            if (depth + 1 > kMaxWalkDepth || memberPathBytes > kMaxWalkPathBytes) {
                member.tooDeep = true;
                continue;
            }
            if (!m_entered.insert(member.address).second) continue;
            ++m_statistics.pathSteps;
            hid_t child = H5Gopen2(group, member.name.c_str(), H5P_DEFAULT);
            if (child < 0) {
                member.entered = true;
                member.listError = "cannot open the group\n" + CurrentErrorStack();
                H5Eclear2(H5E_DEFAULT);
                continue;
            }
            Handle handle(child, H5Gclose);
            walkGroup(handle.get(), member, depth + 1, memberPathBytes);
        }
    }

    void enterRoot(std::uint64_t address) { m_entered.insert(address); }

private:
    struct Iteration {
        Walker* walker;
        WalkedMember* group;
        std::exception_ptr failure;  // no C++ exception may cross HDF5's C frames
    };

    static herr_t Visit(hid_t group, const char* name, const H5L_info_t* link, void* data) {
        auto* iteration = static_cast<Iteration*>(data);
        try {
            WalkedMember member;
            member.name = name;
            if (link->type == H5L_TYPE_HARD) iteration->walker->describe(group, LinkAddress(*link), member);
            else member.link = ReadLinkTarget(group, name, *link);
            iteration->group->members.push_back(std::move(member));
            return 0;
        } catch (...) {
            iteration->failure = std::current_exception();
            return -1;
        }
    }

    bool listMembers(hid_t group, WalkedMember& out) {
        // Members are large: growing the list by doubling moves each of them about twice.
        H5G_info_t info;
        if (H5Gget_info(group, &info) >= 0) out.members.reserve(static_cast<std::size_t>(std::min<hsize_t>(info.nlinks, kMaxReservedMembers)));
        else H5Eclear2(H5E_DEFAULT);
        Iteration iteration{this, &out, nullptr};
        hsize_t index = 0;
        herr_t status = H5Literate(group, H5_INDEX_NAME, H5_ITER_INC, &index, Visit, &iteration);
        if (iteration.failure) std::rethrow_exception(iteration.failure);
        if (status < 0) {
            out.listError = "cannot iterate the group\n" + CurrentErrorStack();
            H5Eclear2(H5E_DEFAULT);
            return false;
        }
        return true;
    }

    // Opens the member once, relative to its group, and takes what the catalogue needs of it.
    void describe(hid_t group, std::uint64_t address, WalkedMember& member) {
        ++m_statistics.objects;
        ++m_statistics.pathSteps;
        hid_t id = H5Oopen(group, member.name.c_str(), H5P_DEFAULT);
        if (id < 0) {
            member.error = "cannot identify the object\n" + CurrentErrorStack();
            H5Eclear2(H5E_DEFAULT);
            return;
        }
        Handle object(id, H5Oclose);
        switch (H5Iget_type(id)) {
            case H5I_GROUP:
                member.kind = ObjectKind::Group;
                member.address = address;
                break;
            case H5I_DATASET:
                member.kind = ObjectKind::Dataset;
                try {
                    member.info = InspectOpen(id);
                    // A value kept in another file is not read for a name's suffix: the walk
                    // reads nothing outside the file it was asked to walk.
                    if (WantsValue(m_options.values, member.info) && !detail::HasExternalSources(id))
                        member.value = ReadOneValueOpen(id, member.info, m_options.maxTextBytes, true);
                } catch (const HdfError& error) {
                    member.error = Failure(error);
                    H5Eclear2(H5E_DEFAULT);
                }
                break;
            default: break;  // named datatypes
        }
    }

    const WalkOptions& m_options;
    WalkStatistics& m_statistics;
    std::set<std::uint64_t> m_entered;  // hard links never leave their file: the address identifies a group
};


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
            throw HdfError(error.failure(), error.description(), m_path, object, error.errorStack());
        }
    }

    const std::string& path() const { return m_path; }
    hid_t id() const { return m_file.get(); }

private:
    std::string m_path;
    Handle m_file;
};

HdfFile::HdfFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
HdfFile::HdfFile(std::shared_ptr<decoder::RemoteFile> remote) : m_remote(std::move(remote)) {}

template <typename F>
auto HdfFile::remote(const std::string& object, F&& request) const -> decltype(request()) {
    try {
        return request();
    } catch (const HdfError& error) {
        if (error.located()) throw;
        throw HdfError(error.failure(), error.description(), m_remote->path(), object, error.errorStack());
    }
}
HdfFile::HdfFile(HdfFile&&) noexcept = default;
HdfFile& HdfFile::operator=(HdfFile&&) noexcept = default;
HdfFile::~HdfFile() = default;

const std::string& HdfFile::path() const { return m_remote ? m_remote->path() : m_impl->path(); }

std::uint64_t DatasetInfo::elementCount() const { return CheckedProduct(extent); }
std::uint64_t Hyperslab::elementCount() const { return CheckedProduct(count); }

HdfFile HdfFile::Open(const std::string& path) {
    if (CurrentDecoding() == Decoding::DecoderProcess) {
        try {
            return HdfFile(std::make_shared<decoder::RemoteFile>(path));
        } catch (const HdfError& error) {
            if (error.located()) throw;
            throw HdfError(error.failure(), error.description(), path, {}, error.errorStack());
        }
    }
    SilenceLibraryErrors();
    detail::InstallExternalGuards();
    UsePluginFolders(CurrentDecoderSettings().pluginFolders);
    const bool remote = IsRemotePath(path);
    Handle access;
    try {
        access = detail::FileAccessList(path);
    } catch (const HdfError& error) {
        throw HdfError(error.failure(), error.description(), path, {}, error.errorStack());
    }
    const std::string name = remote ? detail::RemoteUrlFor(path) : path;
    // H5Fopen on a missing file still prints nothing once silenced; it simply fails.
    hid_t id = H5Fopen(name.c_str(), detail::OpenFlags(path), access.get());
    if (id < 0) {
        std::string stack = CurrentErrorStack();
        H5Eclear2(H5E_DEFAULT);
        if (!remote) throw HdfError("cannot open the file", path, {}, std::move(stack));
        std::string why = detail::RemoteFailure(name, stack);
        throw HdfError(HdfFailure::Remote, why.empty() ? "cannot open the file" : "cannot open the file: " + why, path,
                       {}, std::move(stack));
    }
    return HdfFile(std::make_unique<Impl>(path, Handle(id, H5Fclose)));
}

std::vector<GroupMember> HdfFile::ListGroup(const std::string& groupPath) const {
    if (m_remote) return remote(groupPath, [&] { return m_remote->ListGroup(groupPath); });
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
            } else {
                member.link = ReadLinkTarget(group, name, *link);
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
    if (m_remote) return remote(objectPath, [&] { return m_remote->ReadAttributes(objectPath); });
    return m_impl->at(objectPath, [&] { return detail::ReadAttributesAt(m_impl->id(), objectPath); });
}

ObjectDetails HdfFile::Describe(const std::string& objectPath) const {
    if (m_remote) return remote(objectPath, [&] { return m_remote->Describe(objectPath); });
    return m_impl->at(objectPath, [&] { return detail::DescribeAt(m_impl->id(), objectPath); });
}

std::vector<std::uint64_t> HdfFile::ChunkShape(const std::string& datasetPath) const {
    if (m_remote) return remote(datasetPath, [&] { return m_remote->Describe(datasetPath).storage.chunk; });
    return m_impl->at(datasetPath, [&] {
        Handle dataset = OpenDataset(m_impl->id(), datasetPath);
        Handle plist(Check(H5Dget_create_plist(dataset.get()), "cannot read the dataset's storage"), H5Pclose);
        std::vector<std::uint64_t> shape;
        if (H5Pget_layout(plist.get()) != H5D_CHUNKED) return shape;
        std::vector<hsize_t> chunk(H5S_MAX_RANK);
        int rank = static_cast<int>(
            Check(H5Pget_chunk(plist.get(), H5S_MAX_RANK, chunk.data()), "cannot read the chunk shape"));
        shape.assign(chunk.begin(), chunk.begin() + rank);
        return shape;
    });
}

std::pair<unsigned long, std::uint64_t> HdfFile::Identity(const std::string& path) const {
    if (m_remote) return remote(path, [&] { return m_remote->Identity(path); });
    return m_impl->at(path, [&] {
        detail::ObjectInfo info;
        CheckStatus(detail::GetObjectInfo(m_impl->id(), path.c_str(), info), "cannot identify the object");
        return std::pair<unsigned long, std::uint64_t>{info.fileNumber, info.address};
    });
}

WalkedMember HdfFile::Walk(const WalkOptions& options, WalkStatistics* statistics) const {
    if (m_remote) return remote("/", [&] { return m_remote->Walk(options, statistics); });
    return m_impl->at("/", [&] {
        WalkStatistics counted;
        Walker walker(options, statistics ? *statistics : counted);
        WalkedMember root;
        root.name = "/";
        root.kind = ObjectKind::Group;
        hid_t id = H5Gopen2(m_impl->id(), "/", H5P_DEFAULT);
        if (id < 0) {
            root.listError = "cannot open the group\n" + CurrentErrorStack();
            H5Eclear2(H5E_DEFAULT);
            return root;
        }
        Handle group(id, H5Gclose);
        detail::ObjectInfo info;
        if (detail::GetObjectInfo(group.get(), ".", info) >= 0) walker.enterRoot(info.address);  // a link back to the root
        else H5Eclear2(H5E_DEFAULT);
        walker.walkGroup(group.get(), root);
        return root;
    });
}

DatasetInfo HdfFile::Inspect(const std::string& datasetPath) const {
    if (m_remote) return remote(datasetPath, [&] { return m_remote->Inspect(datasetPath); });
    return m_impl->at(datasetPath, [&] {
        Handle dataset = OpenDataset(m_impl->id(), datasetPath);
        return InspectOpen(dataset.get());
    });
}

std::size_t HdfFile::MemoryElementSize(const DatasetInfo& info, MemoryType memoryType) {
    hid_t memType = MemoryTypeFor(info.traits, memoryType);
    return memType >= 0 ? H5Tget_size(memType) : info.traits.size;
}

ReadRoute HdfFile::ReadRegion(const std::string& datasetPath, const Hyperslab& slab, void* buffer,
                              std::size_t bufferBytes, MemoryType memoryType, ChunkDecoding decoding) const {
    if (m_remote)
        return remote(datasetPath, [&] {
            return m_remote->ReadRegion(datasetPath, slab, buffer, bufferBytes, memoryType, decoding);
        });
    return m_impl->at(datasetPath, [&] {
        Handle dataset = OpenDataset(m_impl->id(), datasetPath);
        return ReadRegionOpen(dataset.get(), slab, buffer, bufferBytes, memoryType, decoding);
    });
}

ReadRoute HdfFile::ReadRegionPieces(const std::string& datasetPath, const Hyperslab& slab, std::size_t regionBytes,
                                    const RegionPieceSink& sink) const {
    if (m_remote)
        return remote(datasetPath, [&] {
            return m_remote->ReadRegionPieces(datasetPath, slab, regionBytes, MemoryType::Native,
                                              ChunkDecoding::Parallel, sink);
        });
    LargeBuffer whole = LargeBuffer::Allocate(std::max<std::size_t>(regionBytes, 1));
    if (!whole) throw std::bad_alloc();
    const ReadRoute route = ReadRegion(datasetPath, slab, whole.data(), regionBytes);
    if (!sink(whole.data(), regionBytes))
        throw HdfError("the region's values did not fit their reader", path(), datasetPath, {});
    return route;
}

std::vector<std::string> HdfFile::ReadStrings(const std::string& datasetPath, const Hyperslab& slab) const {
    if (m_remote) return remote(datasetPath, [&] { return m_remote->ReadStrings(datasetPath, slab); });
    return m_impl->at(datasetPath, [&] {
        Handle dataset = OpenDataset(m_impl->id(), datasetPath);
        return ReadStringsOpen(dataset.get(), slab, SIZE_MAX);
    });
}

OneValue HdfFile::ReadOneValue(const std::string& datasetPath, std::size_t maxTextBytes) const {
    if (m_remote) return remote(datasetPath, [&] { return m_remote->ReadOneValue(datasetPath, maxTextBytes); });
    return m_impl->at(datasetPath, [&] {
        Handle dataset = OpenDataset(m_impl->id(), datasetPath);
        return ReadOneValueOpen(dataset.get(), InspectOpen(dataset.get()), maxTextBytes);
    });
}

}  // namespace kovis::hdf
