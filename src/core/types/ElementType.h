#pragma once
#include <cstddef>
#include <string>

namespace kovis {

// The integer code of a dataset's element type. The numeric codes 3-27 are the HDF4 number-type
// codes; 51-53 are the viewer's own string codes. 20 and 21 are never derived but accepted
// everywhere as aliases of 4 and 3.
using ElementType = int;

namespace element {
constexpr ElementType UInt8 = 3;
constexpr ElementType Int8 = 4;
constexpr ElementType Float32 = 5;
constexpr ElementType Float64 = 6;
constexpr ElementType Int8Alt = 20;
constexpr ElementType UInt8Alt = 21;
constexpr ElementType Int16 = 22;
constexpr ElementType UInt16 = 23;
constexpr ElementType Int32 = 24;
constexpr ElementType UInt32 = 25;
constexpr ElementType Int64 = 26;
constexpr ElementType UInt64 = 27;
constexpr ElementType StrNullTerm = 51;
constexpr ElementType StrNullPad = 52;
constexpr ElementType StrSpacePad = 53;
}  // namespace element

// The facts about an HDF5 datatype that decide its code. Filled by the HDF5 layer.
enum class TypeClass { Integer, Float, String, Other };
enum class StringPad { NullTerm, NullPad, SpacePad, Other };
// The HDF5 class of a datatype that is none of TypeClass's first three, so messages can name it.
enum class OtherClass { None, Time, Bitfield, Opaque, Compound, Reference, Enumeration, VariableLength, Array };

struct TypeTraits {
    TypeClass typeClass = TypeClass::Other;
    std::size_t size = 0;      // stored size of one element, bytes
    bool isSigned = false;     // integers: anything but "no sign" counts as signed
    StringPad pad = StringPad::Other;
    bool isVariableString = false;
    OtherClass otherClass = OtherClass::None;  // for TypeClass::Other
};

ElementType DeriveElementType(const TypeTraits& traits);

// Bytes of one element in an image read buffer; -1 when the code cannot be read into an image.
int ElementSize(ElementType type);
// Display name from the string table; empty outside the table.
std::string ElementTypeName(ElementType type);
// The name a message gives a dataset's type: the element type's display name for integers, reals
// and strings, the HDF5 class ("複合型", "列挙型"...) for the others, whose code says nothing.
std::string DataTypeName(const TypeTraits& traits);
// 0: values can be shown as they are; 1: they need a stretch; -1: unknown code.
int NeedsStretch(ElementType type);
// 0 unused, 1 unsigned byte, 2 unsigned 16-bit, 3 4-byte real.
int BandValueClass(ElementType type);
// String number of a band value class name (60228..60231).
int BandValueClassNameId(int valueClass);

}  // namespace kovis
