/*
 * Builds the short texts appended to a dataset's name. Each non-empty result starts with a space,
 * so pieces can be joined directly, and an empty one adds nothing. No state is kept between calls.
 */
#include "core/catalogue/ObjectText.h"

#include <cstdio>

namespace kovis {

// An empty extent gives " dim( )".
std::string DimensionText(const std::vector<std::uint64_t>& extent) {
    std::string text = " dim(";
    for (std::uint64_t e : extent) text += " " + std::to_string(e);
    return text + " )";
}

namespace {
std::string Format(const char* format, double value) {
    // The longest finite double under %f has a sign, 309 digits, a point and 6 decimals, 317
    // characters, so 512 bytes hold it without truncation.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
}  // namespace

std::string ValueSuffix(const hdf::OneValue& value) {
    using Kind = hdf::OneValue::Kind;
    switch (value.kind) {
        case Kind::Integer:
            switch (value.elementType) {
                case element::UInt8: return " BYTE [" + std::to_string(value.unsignedValue) + "]";
                case element::Int8: return " char [" + std::to_string(value.integer) + "]";
                case element::Int16: return " short [" + std::to_string(value.integer) + "]";
                case element::UInt16: return " WORD [" + std::to_string(value.unsignedValue) + "]";
                case element::Int32: return " long [" + std::to_string(value.integer) + "]";
                // Unsigned 32-bit values print as unsigned, so values above 2^31 stay right.
                case element::UInt32: return " DWORD [" + std::to_string(value.unsignedValue) + "]";
                // Integers of the remaining element types show no suffix.
                default: return {};
            }
        case Kind::Real:
            // Real values of an element type other than Float32 are labelled double.
            return value.elementType == element::Float32 ? " float [" + Format("%f", value.real) + "]"
                                                         : " double [" + Format("%lf", value.real) + "]";
        case Kind::Text: return " str [" + value.text + "]";
        case Kind::None: break;
    }
    return {};
}

}  // namespace kovis
