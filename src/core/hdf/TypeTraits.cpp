/*
 * Condenses an HDF5 type into a TypeTraits value by querying the library for its size and class.
 * Integers, floats and strings get a type class of their own, with sign or padding details where
 * they apply. The remaining classes share TypeClass::Other, and otherClass tells them apart.
 */
#include "core/hdf/HdfCall.h"

namespace kovis::hdf::detail {
namespace {

OtherClass OtherClassOf(H5T_class_t typeClass) {
    switch (typeClass) {
        case H5T_TIME: return OtherClass::Time;
        case H5T_BITFIELD: return OtherClass::Bitfield;
        case H5T_OPAQUE: return OtherClass::Opaque;
        case H5T_COMPOUND: return OtherClass::Compound;
        case H5T_REFERENCE: return OtherClass::Reference;
        case H5T_ENUM: return OtherClass::Enumeration;
        case H5T_VLEN: return OtherClass::VariableLength;
        case H5T_ARRAY: return OtherClass::Array;
        default: return OtherClass::None;
    }
}

}  // namespace

TypeTraits ReadTraits(hid_t type) {
    TypeTraits traits;
    // For a variable-length string this is the size of a pointer, not of the text.
    traits.size = H5Tget_size(type);
    switch (H5Tget_class(type)) {
        case H5T_INTEGER:
            traits.typeClass = TypeClass::Integer;
            traits.isSigned = H5Tget_sign(type) != H5T_SGN_NONE;
            break;
        case H5T_FLOAT: traits.typeClass = TypeClass::Float; break;
        case H5T_STRING: {
            traits.typeClass = TypeClass::String;
            // The query returns a negative number on failure, which the comparison turns into
            // false.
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
    // Integers, floats and strings fall to the default there and get OtherClass::None.
    traits.otherClass = OtherClassOf(H5Tget_class(type));
    return traits;
}

}  // namespace kovis::hdf::detail
