#include "core/types/ElementType.h"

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

constexpr ElementInfo kElementTable[] = {
    {element::UInt8, 1, 60455, 0, 1},       {element::Int8, 1, 60454, 1, 0},
    {element::Float32, 4, 60452, 1, 3},     {element::Float64, 8, 60453, 1, 0},
    {element::Int8Alt, 1, 60454, 1, 0},     {element::UInt8Alt, 1, 60455, 0, 1},
    {element::Int16, 2, 60456, 1, 0},       {element::UInt16, 2, 60470, 1, 2},
    {element::Int32, 4, 60458, 1, 0},       {element::UInt32, 4, 60459, 1, 0},
    {element::Int64, -1, 60460, 1, 0},      {element::UInt64, -1, 60461, 1, 0},
    {element::StrNullTerm, -1, 60471, 0, 0}, {element::StrNullPad, -1, 60472, 0, 0},
    {element::StrSpacePad, -1, 60473, 0, 0},
};

const ElementInfo* Find(ElementType type) {
    for (const auto& info : kElementTable)
        if (info.code == type) return &info;
    return nullptr;
}

ElementType IntegerCode(std::size_t size, bool isSigned) {
    switch (size) {
        case 1: return isSigned ? element::Int8 : element::UInt8;
        case 2: return isSigned ? element::Int16 : element::UInt16;
        case 4: return isSigned ? element::Int32 : element::UInt32;
        default: return isSigned ? element::Int64 : element::UInt64;
    }
}

}  // namespace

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

int ElementSize(ElementType type) {
    const ElementInfo* info = Find(type);
    return info ? info->size : -1;
}

std::string ElementTypeName(ElementType type) {
    const ElementInfo* info = Find(type);
    return info ? LoadString(info->nameId) : std::string();
}

std::string DataTypeName(const TypeTraits& traits) {
    if (traits.typeClass != TypeClass::Other) return ElementTypeName(DeriveElementType(traits));
    switch (traits.otherClass) {
        case OtherClass::Time: return LoadString(60522);
        case OtherClass::Bitfield: return LoadString(60523);
        case OtherClass::Opaque: return LoadString(60524);
        case OtherClass::Compound: return LoadString(60525);
        case OtherClass::Reference: return LoadString(60526);
        case OtherClass::Enumeration: return LoadString(60527);
        case OtherClass::VariableLength: return LoadString(60528);
        case OtherClass::Array: return LoadString(60529);
        case OtherClass::None: break;
    }
    return LoadString(60530);
}

int NeedsStretch(ElementType type) {
    const ElementInfo* info = Find(type);
    return info ? info->needsStretch : -1;
}

int BandValueClass(ElementType type) {
    const ElementInfo* info = Find(type);
    return info ? info->valueClass : 0;
}

int BandValueClassNameId(int valueClass) {
    return (valueClass >= 0 && valueClass <= 3) ? 60228 + valueClass : 60228;
}

}  // namespace kovis
