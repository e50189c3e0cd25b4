/*
 * Maps HDF5 type traits to the program's element codes and looks up what is known about each code.
 * DeriveElementType picks the code; the small query functions then search one constant table for
 * its size, name or class, each with its own answer for an unknown code. DataTypeName joins the
 * two and adds names for the classes that have no code of their own.
 */
#include "core/types/ElementType.h"

#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis {
namespace {

struct ElementInfo {
    ElementType code;
    int size;
    int nameId;
    int needsStretch;
    int valueClass;
};

// Rows are found by code, so their order is free. A size of -1 means no size is given here, as for
// strings and 64-bit integers. The Alt codes have rows of their own that repeat the values of the
// plain 8-bit types.
constexpr ElementInfo kElementTable[] = {
    {element::UInt8, 1, msg::kTypeUInt8, 0, 1},
    {element::Int8, 1, msg::kTypeInt8, 1, 0},
    {element::Float32, 4, msg::kTypeFloat32, 1, 3},
    {element::Float64, 8, msg::kTypeFloat64, 1, 0},
    {element::Int8Alt, 1, msg::kTypeInt8, 1, 0},
    {element::UInt8Alt, 1, msg::kTypeUInt8, 0, 1},
    {element::Int16, 2, msg::kTypeInt16, 1, 0},
    {element::UInt16, 2, msg::kTypeUInt16, 1, 2},
    {element::Int32, 4, msg::kTypeInt32, 1, 0},
    {element::UInt32, 4, msg::kTypeUInt32, 1, 0},
    {element::Int64, -1, msg::kTypeInt64, 1, 0},
    {element::UInt64, -1, msg::kTypeUInt64, 1, 0},
    {element::StrNullTerm, -1, msg::kTypeStringNullTerm, 0, 0},
    {element::StrNullPad, -1, msg::kTypeStringNullPad, 0, 0},
    {element::StrSpacePad, -1, msg::kTypeStringSpacePad, 0, 0},
};

// Returns null for a code without a row, and each caller turns that into its own default.
const ElementInfo* Find(ElementType type) {
    for (const auto& info : kElementTable)
        if (info.code == type) return &info;
    return nullptr;
}

// Sizes other than 1, 2 and 4 are all treated as 64-bit.
ElementType IntegerCode(std::size_t size, bool isSigned) {
    switch (size) {
        case 1: return isSigned ? element::Int8 : element::UInt8;
        case 2: return isSigned ? element::Int16 : element::UInt16;
        case 4: return isSigned ? element::Int32 : element::UInt32;
        default: return isSigned ? element::Int64 : element::UInt64;
    }
}

}  // namespace

// The Alt codes are never produced here. Int8 is also the answer for classes without a code, so
// the result alone does not prove that the data are 8-bit integers; check `typeClass` as well.
ElementType DeriveElementType(const TypeTraits& traits) {
    switch (traits.typeClass) {
        case TypeClass::Integer: return IntegerCode(traits.size, traits.isSigned);
        case TypeClass::Float: return traits.size == 4 ? element::Float32 : element::Float64;
        case TypeClass::String:
            switch (traits.pad) {
                case StringPad::NullTerm: return element::StrNullTerm;
                case StringPad::NullPad: return element::StrNullPad;
                case StringPad::SpacePad: return element::StrSpacePad;
                default: return element::Int8;
            }
        case TypeClass::Other: break;
    }
    // Compound, enumeration, bit field, opaque, reference, array, variable-length, time.
    return element::Int8;
}

// -1 covers both an unknown code and a type listed without a size, so test the result before
// multiplying by it.
int ElementSize(ElementType type) {
    const ElementInfo* info = Find(type);
    return info ? info->size : -1;
}

std::string ElementTypeName(ElementType type) {
    const ElementInfo* info = Find(type);
    return info ? LoadString(info->nameId) : std::string();
}

std::string DataTypeName(const TypeTraits& traits) {
    // Classes under Other must not go through DeriveElementType: it would answer Int8, and a
    // compound type would be named as an 8-bit integer.
    if (traits.typeClass != TypeClass::Other) return ElementTypeName(DeriveElementType(traits));
    switch (traits.otherClass) {
        case OtherClass::Time: return LoadString(msg::kTypeClassTime);
        case OtherClass::Bitfield: return LoadString(msg::kTypeClassBitfield);
        case OtherClass::Opaque: return LoadString(msg::kTypeClassOpaque);
        case OtherClass::Compound: return LoadString(msg::kTypeClassCompound);
        case OtherClass::Reference: return LoadString(msg::kTypeClassReference);
        case OtherClass::Enumeration: return LoadString(msg::kTypeClassEnumeration);
        case OtherClass::VariableLength: return LoadString(msg::kTypeClassVariableLength);
        case OtherClass::Array: return LoadString(msg::kTypeClassArray);
        case OtherClass::None: break;
    }
    return LoadString(msg::kTypeClassUnknown);
}

// Three answers are possible: 0, 1, or -1 for an unknown code. Used as a plain condition, -1 would
// count as yes.
int NeedsStretch(ElementType type) {
    const ElementInfo* info = Find(type);
    return info ? info->needsStretch : -1;
}

// An unknown code gives 0, the same as many listed types, so the two cannot be told apart here.
int BandValueClass(ElementType type) {
    const ElementInfo* info = Find(type);
    return info ? info->valueClass : 0;
}

int BandValueClassNameId(int valueClass) {
    // The class is added to the first message number, so the four messages must stay consecutive
    // and in class order: UInt16 has class 2 and gets kValueClassUnused + 2. Anything outside 0..3
    // falls back to the first.
    return (valueClass >= 0 && valueClass <= 3) ? msg::kValueClassUnused + valueClass : msg::kValueClassUnused;
}

}  // namespace kovis
