#include "core/dataset/ScalarValue.h"

#include <algorithm>

namespace kovis {

std::optional<ScalarValue> ReadScalarValue(const hdf::HdfFile& file, const std::string& objectPath) {
    try {
        hdf::OneValue one = file.ReadOneValue(objectPath);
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
                value.text = one.text.substr(0, std::min(one.text.size(), kMaxScalarText));
                break;
            case hdf::OneValue::Kind::None: return std::nullopt;
        }
        return value;
    } catch (const hdf::HdfError&) {
        return std::nullopt;
    }
}

}  // namespace kovis
