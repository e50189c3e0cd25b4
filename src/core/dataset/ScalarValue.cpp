/*
 * Maps the HDF layer's one-element result onto ScalarValue, filling just the member that matches
 * its kind. HDF errors and exhausted memory both end as an empty optional, so the caller has one
 * case to handle.
 */
#include "core/dataset/ScalarValue.h"

#include <algorithm>
#include <new>

namespace kovis {
namespace {
// Larger than kMaxScalarText, so a text of 2000 bytes is still read and then shortened instead of
// refused.
constexpr std::size_t kMaxReadScalarText = std::size_t{64} << 10;
}

std::optional<ScalarValue> ReadScalarValue(const hdf::HdfFile& file, const std::string& objectPath) {
    try {
        // A text whose declared size is beyond any real one is not read at all (D28).
        hdf::OneValue one = file.ReadOneValue(objectPath, kMaxReadScalarText);
        if (one.textLeftOut) return std::nullopt;
        ScalarValue value;
        value.elementType = one.elementType;
        switch (one.kind) {
            case hdf::OneValue::Kind::Integer:
                value.kind = ScalarValue::Integer;
                value.integer = one.integer;
                break;
            case hdf::OneValue::Kind::Real:
                value.kind = ScalarValue::Real;
                value.real = one.real;
                break;
            case hdf::OneValue::Kind::Text:
                value.kind = ScalarValue::Text;
                // The cut counts bytes, so a multi-byte UTF-8 character at the limit can be split.
                value.text = one.text.substr(0, std::min(one.text.size(), kMaxScalarText));
                break;
            case hdf::OneValue::Kind::None: return std::nullopt;
        }
        return value;
    } catch (const hdf::HdfError&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace kovis
