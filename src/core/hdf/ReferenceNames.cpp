/*
 * Turns attribute values that are HDF5 object references into the paths of the objects they point
 * at. The reader relies on the type test having passed: whatever is not a plain object reference
 * it reads as variable-length sequences of them. Both branches resolve references through PathOf,
 * with the attribute as the location that tells HDF5 which file is meant. A failed name lookup
 * gives an empty text, while the status of each attribute read goes through CheckStatus.
 */
#include "core/hdf/ReferenceNames.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/hdf/Handle.h"
#include "core/hdf/HdfCall.h"

namespace kovis::hdf::detail {
namespace {

// A sequence holds one reference per attached scale; a file that claims more than this many is
// damaged or hostile, and the first ones say all a reader needs.
constexpr std::size_t kMaxReferencesPerValue = 16;
// Object paths longer than this are cut (they only label axes and attribute lines).
constexpr std::size_t kMaxPathBytes = 4096;

bool IsObjectReference(hid_t type) {
    return H5Tget_class(type) == H5T_REFERENCE && H5Tequal(type, H5T_STD_REF_OBJ) > 0;
}

std::string PathOf(hid_t location, const hobj_ref_t& reference) {
    static const hobj_ref_t nothing{};
    // An all-zero reference points at nothing, so it gets its empty text without a library call.
    if (std::memcmp(&reference, &nothing, sizeof reference) == 0) return {};
    std::vector<char> name(kMaxPathBytes + 1, '\0');
    const ssize_t length = H5Rget_name(location, H5R_OBJECT, &reference, name.data(), name.size());
    if (length <= 0) {
        H5Eclear2(H5E_DEFAULT);
        return {};
    }
    // H5Rget_name returns the full name length even when the buffer cut it: for a 5000-byte path,
    // only the 4096 bytes stored are copied.
    return std::string(name.data(), std::min<std::size_t>(static_cast<std::size_t>(length), kMaxPathBytes));
}

}  // namespace

bool IsObjectReferenceType(hid_t type) {
    if (IsObjectReference(type)) return true;
    if (H5Tget_class(type) != H5T_VLEN || H5Tis_variable_str(type) > 0) return false;
    const hid_t base = H5Tget_super(type);
    if (base < 0) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    // H5Tget_super opened a new type id, which the handle closes on return.
    Handle owned(base, H5Tclose);
    return IsObjectReference(base);
}

StoredValues ReadReferenceNames(hid_t attribute, hid_t type, std::uint64_t count) {
    StoredValues values;
    values.count = count;
    values.kind = StoredValues::Kind::Text;
    if (count == 0) return values;
    // Checked before allocating. The skipped result keeps its count but has no texts.
    if (count > kMaxAttributeBytes / sizeof(hvl_t)) {
        values.skipped = true;
        return values;
    }
    const std::size_t n = static_cast<std::size_t>(count);
    if (IsObjectReference(type)) {
        std::vector<hobj_ref_t> references(n);
        CheckStatus(H5Aread(attribute, H5T_STD_REF_OBJ, references.data()), "cannot read the attribute");
        for (const hobj_ref_t& reference : references) values.texts.push_back(PathOf(attribute, reference));
        return values;
    }
    Handle memoryType(Check(H5Tvlen_create(H5T_STD_REF_OBJ), "cannot make the reference type"), H5Tclose);
    Handle space(Check(H5Aget_space(attribute), "cannot read the attribute's dataspace"), H5Sclose);
    std::vector<hvl_t> sequences(n);
    CheckStatus(H5Aread(attribute, memoryType.get(), sequences.data()), "cannot read the attribute");
    for (const hvl_t& sequence : sequences) {
        std::string text;
        const auto* references = static_cast<const hobj_ref_t*>(sequence.p);
        // A null pointer counts as length 0, so an empty sequence still adds one empty text and
        // texts stay aligned with values.
        const std::size_t length = references ? std::min(sequence.len, kMaxReferencesPerValue) : 0;
        for (std::size_t i = 0; i < length; ++i) {
            if (i) text += ", ";
            text += PathOf(attribute, references[i]);
        }
        values.texts.push_back(std::move(text));
    }
    // H5Aread allocated the buffer behind each sequence; the vector frees only the descriptors, so
    // this must follow the last use of the references.
    H5Dvlen_reclaim(memoryType.get(), space.get(), H5P_DEFAULT, sequences.data());
    return values;
}

}  // namespace kovis::hdf::detail
