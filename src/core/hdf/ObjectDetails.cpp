// Attributes and storage of one object: the HDF5 side of hdf/ObjectDetails.h.
#include <algorithm>
#include <cstring>
#include <limits>

#include "core/hdf/FailedAllocations.h"
#include "core/hdf/Handle.h"
#include "core/hdf/HdfCall.h"
#include "core/hdf/ObjectDetailsCalls.h"
#include "core/hdf/ReferenceNames.h"

namespace kovis::hdf::detail {
namespace {

// Turns an opened HDF5 object into plain structs that hold no HDF5 identifiers. DescribeAt and
// ReadAttributesAt open the object by path and pass it to AttributesOf, which picks between one
// plain walk and a guarded, resumable one by the size of the dense attribute storage. Both walks
// call ListOne, which decodes an attribute through ReadAttribute and ReadValues. For a dataset,
// DescribeDataset then adds extents, layout, filters and fill value, the last through ReadValues
// again. Identifiers sit in Handles so that an HdfError thrown midway still closes them.
std::string TypeName(hid_t type) {
    const std::size_t bits = H5Tget_size(type) * 8;
    switch (H5Tget_class(type)) {
        case H5T_INTEGER:
            return (H5Tget_sign(type) == H5T_SGN_NONE ? "uint" : "int") + std::to_string(bits);
        case H5T_FLOAT: return "float" + std::to_string(bits);
        case H5T_STRING:
            if (H5Tis_variable_str(type) > 0) return "string";
            return "string[" + std::to_string(H5Tget_size(type)) + "]";
        case H5T_COMPOUND: return "compound";
        case H5T_ENUM: return "enum";
        case H5T_ARRAY: return "array";
        case H5T_VLEN: return "vlen";
        case H5T_OPAQUE: return "opaque";
        case H5T_BITFIELD: return "bitfield";
        case H5T_REFERENCE: return "reference";
        case H5T_TIME: return "time";
        default: return "unknown";
    }
}

// Recurses through the base types until it meets a number: an array of enumerations over a 16-bit
// integer takes two steps down and reports that integer's order. Strings and compounds give an
// empty text.
std::string ByteOrder(hid_t type) {
    const H5T_class_t typeClass = H5Tget_class(type);
    // Enumerations, arrays and sequences have the byte order of the numbers they are made of.
    if (typeClass == H5T_ENUM || typeClass == H5T_ARRAY || (typeClass == H5T_VLEN && H5Tis_variable_str(type) <= 0)) {
        // H5Tget_super returns a new identifier that the caller must close; the Handle keeps it
        // open until the recursive call has finished with it.
        const hid_t base = H5Tget_super(type);
        if (base < 0) return {};
        Handle owned(base, H5Tclose);
        return ByteOrder(base);
    }
    if (typeClass != H5T_INTEGER && typeClass != H5T_FLOAT && typeClass != H5T_BITFIELD) return {};
    switch (H5Tget_order(type)) {
        case H5T_ORDER_LE: return "little-endian";
        case H5T_ORDER_BE: return "big-endian";
        default: return {};
    }
}

// `isNull` tells a null dataspace from a scalar, since both have rank 0 and return an empty
// vector.
std::vector<std::uint64_t> Extents(hid_t space, bool* isNull = nullptr, std::vector<std::uint64_t>* max = nullptr) {
    if (isNull) *isNull = H5Sget_simple_extent_type(space) == H5S_NULL;
    const int rank = H5Sget_simple_extent_ndims(space);
    // Rank 0 and a failed query (negative) both end here, before `max` is touched, so the caller's
    // vector keeps what it held.
    if (rank <= 0) return {};
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank)), maxDims(dims.size());
    Check(H5Sget_simple_extent_dims(space, dims.data(), maxDims.data()), "cannot read the extents");
    if (max) {
        max->clear();
        // HDF5's marker for an unlimited dimension is mapped to our own constant, so users of the
        // result need no HDF5 header.
        for (hsize_t m : maxDims) max->push_back(m == H5S_UNLIMITED ? kUnlimitedExtent : m);
    }
    return {dims.begin(), dims.end()};
}

// Reads `count` values of `type` with `read(memType, buffer)` (an attribute or a fill value).
template <typename Reader>
StoredValues ReadValues(hid_t type, std::uint64_t count, Reader read) {
    // `count` is set before any early return, so it tells how many elements are stored even when
    // none, or just the first few, are kept.
    StoredValues values;
    values.count = count;
    const TypeTraits traits = ReadTraits(type);
    const std::uint64_t size = traits.size == 0 ? 1 : traits.size;
    // Nothing to read: `kind` stays None here, even for a numeric type.
    if (count == 0) return values;
    // Read whole (HDF5 has no partial attribute read), then only the first values are kept.
    const std::uint64_t slot = std::max<std::uint64_t>(size, sizeof(double));
    // Numbers are widened to 8 bytes, so an int16 value is charged 8 bytes, not 2, while a
    // 100-byte string is charged 100. With 8-byte slots the limit is 64 MiB / 8 = 8388608 values.
    // Dividing the limit instead of multiplying the count avoids overflow when a file declares a
    // huge extent.
    if (count > kMaxReadAttributeBytes / slot) {
        values.skipped = true;
        return values;
    }
    // With 8-byte slots the threshold is 1 MiB / 8 = 131072 values: 200000 int16 values are all
    // read, then cut to 8, while 1000 are all kept.
    const bool large = count > kMaxAttributeBytes / slot;
    const std::size_t n = static_cast<std::size_t>(count);
    const std::size_t keep = large ? std::min(n, kMaxLargeAttributeValues) : n;
    switch (traits.typeClass) {
        case TypeClass::Integer:
            if (traits.isSigned) {
                values.kind = StoredValues::Kind::Integer;
                values.integers.resize(n);
                // The buffer must have room for all `n` values because HDF5 fills it whole; the
                // resize to `keep` can come only after the read.
                read(H5T_NATIVE_INT64, values.integers.data());
                values.integers.resize(keep);
            } else {
                values.kind = StoredValues::Kind::Unsigned;
                values.unsignedIntegers.resize(n);
                read(H5T_NATIVE_UINT64, values.unsignedIntegers.data());
                values.unsignedIntegers.resize(keep);
            }
            break;
        case TypeClass::Float:
            values.kind = StoredValues::Kind::Real;
            values.singlePrecision = traits.size == 4;
            values.reals.resize(n);
            read(H5T_NATIVE_DOUBLE, values.reals.data());
            values.reals.resize(keep);
            break;
        case TypeClass::String: {
            values.kind = StoredValues::Kind::Text;
            // The memory type is a copy of the stored string type, so length, padding and
            // character set agree and the bytes arrive unconverted.
            Handle memType(Check(H5Tcopy(type), "cannot copy the datatype"), H5Tclose);
            if (traits.isVariableString) {
                std::vector<char*> pointers(n, nullptr);
                read(memType.get(), pointers.data());
                for (std::size_t i = 0; i < keep; ++i) values.texts.emplace_back(pointers[i] ? pointers[i] : "");
                // HDF5 allocated each string separately, so all `n` pointers are released with its
                // own function, not just the `keep` that were copied.
                for (char* p : pointers) H5free_memory(p);
            } else {
                std::vector<char> bytes(n * traits.size);
                read(memType.get(), bytes.data());
                for (std::size_t i = 0; i < keep; ++i) {
                    const char* p = bytes.data() + i * traits.size;
                    // A fixed-length string may fill its slot without a terminator, so the search
                    // for a zero byte is bounded by the slot: "abc" in a 12-byte slot gives 3
                    // characters, a full slot gives 12.
                    values.texts.emplace_back(p, strnlen(p, traits.size));
                }
            }
            break;
        }
        // Nothing is read for other classes: `kind` stays None while `count` holds the number of
        // elements.
        case TypeClass::Other: break;
    }
    return values;
}

AttributeInfo ReadAttribute(hid_t attribute, const char* name) {
    AttributeInfo info;
    info.name = name;
    Handle type(Check(H5Aget_type(attribute), "cannot read the attribute's type"), H5Tclose);
    Handle space(Check(H5Aget_space(attribute), "cannot read the attribute's dataspace"), H5Sclose);
    info.traits = ReadTraits(type.get());
    info.typeName = TypeName(type.get());
    info.shape = Extents(space.get(), &info.nullSpace);
    // A null dataspace counts as 0 points and a scalar as 1; a negative result, meaning failure,
    // is turned into 0 below rather than cast to a huge unsigned count.
    const hssize_t points = info.nullSpace ? 0 : H5Sget_simple_extent_npoints(space.get());
    // Object references leave before ReadValues, which converts numbers and text; they are shown
    // by the names they lead to.
    if (IsObjectReferenceType(type.get())) {
        info.values = ReadReferenceNames(attribute, type.get(), points < 0 ? 0 : static_cast<std::uint64_t>(points));
        return info;
    }
    info.values = ReadValues(type.get(), points < 0 ? 0 : static_cast<std::uint64_t>(points),
                             [&](hid_t memType, void* buffer) {
                                 CheckStatus(H5Aread(attribute, memType, buffer), "cannot read the attribute");
                             });
    return info;
}

// Opening, naming or even listing an attribute makes HDF5 decode it whole: a copy of its values,
// and for one kept in the object's dense storage (a fractal heap) another of the heap object
// first. That costs about three times the attribute's size before any size could be checked.
// Attributes in the object header are under 64 KiB each; the dense storage's size is known
// without decoding anything, and bounds every attribute kept there.
struct DenseAttributes {
    std::uint64_t count = 0;  // attributes of the object, wherever kept
    std::uint64_t bytes = 0;  // the dense storage's heap
};

// On failure the zeros returned make AttributesOf take the plain walk, as for an object without
// dense storage. The error stack is cleared because the failure is not reported.
DenseAttributes DenseAttributesOf(hid_t object) {
    H5O_info_t info;
    if (H5Oget_info2(object, &info, H5O_INFO_NUM_ATTRS | H5O_INFO_META_SIZE) < 0) {
        H5Eclear2(H5E_DEFAULT);
        return {};
    }
    return {info.num_attrs, info.meta_size.attr.heap_size};
}

// What was left out: how many attributes, and the dense storage's bytes that hold them.
struct UnlistedAttributes {
    std::uint64_t count = 0;
    std::uint64_t storageBytes = 0;
};

// Stands in for an attribute whose name is known but whose contents failed to decode, so it still
// appears in the list.
AttributeInfo UnreadableAttribute(const char* name) {
    AttributeInfo unreadable;
    unreadable.name = name;
    unreadable.typeName = "unreadable";
    return unreadable;
}

// Passed to ListOne through HDF5's untyped data pointer. `out` is borrowed from the function
// running the walk and must outlive it.
struct Listing {
    std::vector<AttributeInfo>* out;
    hsize_t visited = 0;  // attributes the current iteration reached
};

// Callback of H5Aiterate2, where 0 means continue and a negative value aborts the walk. It returns
// 0 even for an unreadable attribute, so one bad attribute does not hide those after it.
herr_t ListOne(hid_t location, const char* name, const H5A_info_t*, void* data) {
    auto* listing = static_cast<Listing*>(data);
    // Counted before the open, so an attribute that fails to open still moves the resume position
    // in AttributesOneByOne.
    ++listing->visited;
    hid_t attribute = H5Aopen(location, name, H5P_DEFAULT);
    if (attribute < 0) {
        listing->out->push_back(UnreadableAttribute(name));
        H5Eclear2(H5E_DEFAULT);
        return 0;
    }
    Handle owned(attribute, H5Aclose);
    try {
        listing->out->push_back(ReadAttribute(attribute, name));
    } catch (const HdfError&) {
        // HdfError stops here because an exception must not unwind through the C frames of
        // H5Aiterate2.
        listing->out->push_back(UnreadableAttribute(name));
    }
    return 0;
}

// Dense storage too large to decode whole, where the allocator can refuse single requests: the
// attributes are visited in the name index's own order (HDF5 decodes none that it skips), under
// a ceiling of kMaxReadAttributeBytes per allocation. An attribute larger than that fails at its
// first allocation, before any of it is read, and is counted as not read; the walk resumes after
// it. Its name is inside what was not decoded. Any other failure is the storage's damage.
std::vector<AttributeInfo> AttributesOneByOne(hid_t object, const DenseAttributes& dense, UnlistedAttributes* unlisted) {
    std::vector<AttributeInfo> attributes;
    UnlistedAttributes left{0, dense.bytes};
    Listing listing{&attributes};
    // Each round either reaches the end and breaks, or moves `next` past one attribute that could
    // not be decoded, so the loop ends after at most `dense.count` rounds.
    for (hsize_t next = 0; next < dense.count;) {
        listing.visited = 0;
        hsize_t position = next;
        herr_t status = 0;
        // Drops refusals recorded earlier, so that the count taken after the walk concerns this
        // walk alone.
        TakeFailedAllocations();
        {
            // The inner block bounds the ceiling's lifetime: it covers the walk and is gone before
            // the results are handled.
            AllocationCeiling ceiling(kMaxReadAttributeBytes);
            status = H5Aiterate2(object, H5_INDEX_NAME, H5_ITER_NATIVE, &position, ListOne, &listing);
        }
        const FailedAllocations refused = TakeFailedAllocations();
        if (status >= 0) break;
        // A failure without a refused allocation is not about size; CheckStatus throws, and the
        // attributes gathered so far are dropped with it.
        if (refused.count == 0) CheckStatus(status, "cannot list the attributes");
        H5Eclear2(H5E_DEFAULT);
        ++left.count;
        // The attribute that stopped the walk never reached ListOne, hence the extra 1: starting
        // at 0 with 3 visited, the failure was at position 3 and the walk resumes at 4.
        next += listing.visited + 1;
    }
    // Name order, as HDF5 lists them otherwise (its names compare bytewise, as std::string does).
    std::sort(attributes.begin(), attributes.end(),
              [](const AttributeInfo& a, const AttributeInfo& b) { return a.name < b.name; });
    if (unlisted && left.count > 0) *unlisted = left;
    return attributes;
}

// Callers that pass no `unlisted` get the shorter list without notice that something was left out.
std::vector<AttributeInfo> AttributesOf(hid_t object, UnlistedAttributes* unlisted = nullptr) {
    std::vector<AttributeInfo> attributes;
    const DenseAttributes dense = DenseAttributesOf(object);
    if (dense.bytes > kMaxReadAttributeBytes) {
        if (FailedAllocationsWatched()) return AttributesOneByOne(object, dense, unlisted);
        if (unlisted) *unlisted = {dense.count, dense.bytes};  // none can be decoded safely here
        return attributes;
    }
    Listing listing{&attributes};
    hsize_t index = 0;
    CheckStatus(H5Aiterate2(object, H5_INDEX_NAME, H5_ITER_INC, &index, ListOne, &listing),
                "cannot list the attributes");
    return attributes;
}

// Starts from the element size, so an empty extent (a scalar) gives one element. The division
// tests for overflow before multiplying: for 2^40 x 2^20 elements of 16 bytes, 2^44 exceeds max /
// 2^20 = 2^44 - 1, so the maximum is returned.
std::uint64_t SaturatedProduct(const std::vector<std::uint64_t>& extent, std::uint64_t size) {
    std::uint64_t product = size;
    for (std::uint64_t e : extent) {
        if (e != 0 && product > std::numeric_limits<std::uint64_t>::max() / e) return std::numeric_limits<std::uint64_t>::max();
        product *= e;
    }
    return product;
}

void ReadFilters(hid_t plist, StorageInfo& storage) {
    const int count = H5Pget_nfilters(plist);
    for (int i = 0; i < count; ++i) {
        unsigned flags = 0, config = 0;
        // In and out: on entry the room in `values`, on return the filter's own number of
        // parameters.
        std::size_t valueCount = 16;
        std::vector<unsigned> values(valueCount);
        char name[256] = {};
        const H5Z_filter_t id =
            H5Pget_filter2(plist, static_cast<unsigned>(i), &flags, &valueCount, values.data(), sizeof name, name, &config);
        if (id < 0) continue;
        // The returned count may exceed the 16 slots offered, so it is capped; a smaller one trims
        // the unused zeros, leaving one value for deflate.
        values.resize(std::min<std::size_t>(valueCount, 16));
        FilterInfo filter;
        filter.id = static_cast<int>(id);
        filter.name = name[0] ? std::string(name) : FilterName(static_cast<int>(id), name);
        filter.parameters = std::move(values);
        filter.available = H5Zfilter_avail(id) > 0;
        storage.filters.push_back(std::move(filter));
    }
}

void ReadFillValue(hid_t plist, hid_t type, StorageInfo& storage) {
    H5D_fill_value_t state = H5D_FILL_VALUE_UNDEFINED;
    // When the state cannot be read, `fill` keeps its initial Undefined and the dataset is still
    // described.
    if (H5Pfill_value_defined(plist, &state) < 0) return;
    switch (state) {
        case H5D_FILL_VALUE_DEFAULT: storage.fill = StorageInfo::Fill::Default; break;
        case H5D_FILL_VALUE_USER_DEFINED: storage.fill = StorageInfo::Fill::UserDefined; break;
        default: storage.fill = StorageInfo::Fill::Undefined; return;
    }
    const H5T_class_t typeClass = H5Tget_class(type);
    if (typeClass != H5T_INTEGER && typeClass != H5T_FLOAT && typeClass != H5T_STRING) return;  // others: state only
    // A fill value is a single element, so it shares the attribute path and its size limits; a
    // failed read throws and ends the whole description.
    storage.fillValue = ReadValues(type, 1, [&](hid_t memType, void* buffer) {
        CheckStatus(H5Pget_fill_value(plist, memType, buffer), "cannot read the fill value");
    });
}

void DescribeDataset(hid_t dataset, ObjectDetails& details) {
    Handle type(Check(H5Dget_type(dataset), "cannot read the datatype"), H5Tclose);
    Handle space(Check(H5Dget_space(dataset), "cannot read the dataspace"), H5Sclose);
    Handle plist(Check(H5Dget_create_plist(dataset), "cannot read the creation properties"), H5Pclose);
    details.extent = Extents(space.get(), &details.nullSpace, &details.maxExtent);
    // Scalar and null dataspaces both get rank 0; `nullSpace` tells them apart.
    details.rank = static_cast<int>(details.extent.size());
    StorageInfo& storage = details.storage;
    storage.typeName = TypeName(type.get());
    storage.byteOrder = ByteOrder(type.get());
    switch (H5Pget_layout(plist.get())) {
        case H5D_COMPACT: storage.layout = StorageInfo::Layout::Compact; break;
        case H5D_CONTIGUOUS: storage.layout = StorageInfo::Layout::Contiguous; break;
        case H5D_CHUNKED: {
            storage.layout = StorageInfo::Layout::Chunked;
            // Asked with no room for dimensions, H5Pget_chunk returns just the rank, which sizes
            // the vector for the second call.
            const int rank = H5Pget_chunk(plist.get(), 0, nullptr);
            if (rank > 0) {
                std::vector<hsize_t> chunk(static_cast<std::size_t>(rank));
                H5Pget_chunk(plist.get(), rank, chunk.data());
                storage.chunk.assign(chunk.begin(), chunk.end());
            }
            break;
        }
        case H5D_VIRTUAL: storage.layout = StorageInfo::Layout::Virtual; break;
        default: break;
    }
    ReadFilters(plist.get(), storage);
    ReadFillValue(plist.get(), type.get(), storage);
    storage.storageBytes = H5Dget_storage_size(dataset);
    // Without this test a null dataspace, whose extent is empty like a scalar's, would be credited
    // with one element. A 100 x 200 float32 dataset gives 80000 bytes.
    const bool isNull = H5Sget_simple_extent_type(space.get()) == H5S_NULL;
    storage.dataBytes = isNull ? 0 : SaturatedProduct(details.extent, H5Tget_size(type.get()));
    // Clears what tolerated failures above, such as a skipped filter, left on the error stack, so
    // a later error does not carry their text.
    H5Eclear2(H5E_DEFAULT);
}

}  // namespace

std::vector<AttributeInfo> ReadAttributesAt(hid_t file, const std::string& objectPath) {
    Handle object(Check(H5Oopen(file, objectPath.c_str(), H5P_DEFAULT), "cannot open the object"), H5Oclose);
    return AttributesOf(object.get());
}

ObjectDetails DescribeAt(hid_t file, const std::string& objectPath) {
    Handle object(Check(H5Oopen(file, objectPath.c_str(), H5P_DEFAULT), "cannot open the object"), H5Oclose);
    ObjectDetails details;
    UnlistedAttributes unlisted;
    // Attributes are read before the kind is examined, as groups, datasets and named types can all
    // carry them.
    details.attributes = AttributesOf(object.get(), &unlisted);
    details.unlistedAttributes = unlisted.count;
    details.unlistedAttributeBytes = unlisted.storageBytes;
    switch (H5Iget_type(object.get())) {
        case H5I_GROUP: {
            details.kind = DetailKind::Group;
            H5G_info_t info;
            // If the query fails, `memberCount` stays 0 and the group is still described.
            if (H5Gget_info(object.get(), &info) >= 0) details.memberCount = info.nlinks;
            break;
        }
        case H5I_DATASET:
            details.kind = DetailKind::Dataset;
            DescribeDataset(object.get(), details);
            break;
        case H5I_DATATYPE: details.kind = DetailKind::NamedType; break;
        default: break;
    }
    return details;
}

}  // namespace kovis::hdf::detail
