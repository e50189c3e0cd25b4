#include "core/dataset/ValueRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kovis {
namespace {

using hdf::AttributeInfo;
using hdf::StoredValues;

const AttributeInfo* Find(const std::vector<AttributeInfo>& attributes, const char* name) {
    auto it = std::find_if(attributes.begin(), attributes.end(), [&](const AttributeInfo& a) { return a.name == name; });
    return it == attributes.end() ? nullptr : &*it;
}

bool IsTrue(const AttributeInfo& attribute) {
    if (attribute.values.kind != StoredValues::Kind::Text || attribute.values.texts.empty()) return false;
    std::string text = attribute.values.texts.front();
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "true";
}

// The numbers of an attribute. Signed integers of the data's size become unsigned when the data
// are (a byte _FillValue of -1 on unsigned bytes means 255).
std::vector<double> Numbers(const AttributeInfo& attribute, bool unsignedData, std::size_t dataSize) {
    const StoredValues& v = attribute.values;
    std::vector<double> out;
    switch (v.kind) {
        case StoredValues::Kind::Integer:
            for (std::int64_t i : v.integers) {
                double value = static_cast<double>(i);
                if (unsignedData && i < 0 && attribute.traits.size == dataSize && dataSize < 8)
                    value += std::ldexp(1.0, static_cast<int>(8 * dataSize));
                out.push_back(value);
            }
            break;
        case StoredValues::Kind::Unsigned:
            for (std::uint64_t u : v.unsignedIntegers) out.push_back(static_cast<double>(u));
            break;
        case StoredValues::Kind::Real:
            for (double d : v.reals)
                if (!std::isnan(d)) out.push_back(d);
            break;
        default: break;
    }
    return out;
}

}  // namespace

ElementType UnsignedElementType(ElementType type) {
    switch (type) {
        case element::Int8:
        case element::Int8Alt: return element::UInt8;
        case element::Int16: return element::UInt16;
        case element::Int32: return element::UInt32;
        case element::Int64: return element::UInt64;
        default: return type;
    }
}

ValueRules ValueRulesFrom(const std::vector<AttributeInfo>& attributes, const TypeTraits& data) {
    ValueRules rules;
    if (data.typeClass == TypeClass::Integer && data.isSigned)
        if (const AttributeInfo* flag = Find(attributes, "_Unsigned")) rules.unsignedData = IsTrue(*flag);
    const bool numeric = data.typeClass == TypeClass::Integer || data.typeClass == TypeClass::Float;
    if (!numeric) return rules;
    auto numbers = [&](const char* name) {
        const AttributeInfo* a = Find(attributes, name);
        return a ? Numbers(*a, rules.unsignedData, data.size) : std::vector<double>{};
    };
    for (const char* name : {"_FillValue", "missing_value"})
        for (double v : numbers(name)) rules.exclusion.values.push_back(v);
    const std::vector<double> range = numbers("valid_range");
    if (range.size() == 2) {
        rules.exclusion.validMin = std::min(range[0], range[1]);
        rules.exclusion.validMax = std::max(range[0], range[1]);
    }
    if (const std::vector<double> low = numbers("valid_min"); !low.empty()) rules.exclusion.validMin = low.front();
    if (const std::vector<double> high = numbers("valid_max"); !high.empty()) rules.exclusion.validMax = high.front();
    return rules;
}

ValueRules ReadValueRules(const hdf::HdfFile& file, const std::string& datasetPath, hdf::DatasetInfo& info) {
    // Attributes only refine the picture: a dataset whose attributes cannot be listed still shows.
    std::vector<hdf::AttributeInfo> attributes;
    try {
        attributes = file.ReadAttributes(datasetPath);
    } catch (const hdf::HdfError&) {
    }
    ValueRules rules = ValueRulesFrom(attributes, info.traits);
    if (rules.unsignedData) info.elementType = UnsignedElementType(info.elementType);
    return rules;
}

}  // namespace kovis
