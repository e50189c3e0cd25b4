#include "core/stats/PhysicalValues.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/dataset/RegionReader.h"

namespace kovis {
namespace {

const hdf::AttributeInfo* Find(const std::vector<hdf::AttributeInfo>& attributes, const char* name) {
    for (const hdf::AttributeInfo& a : attributes)
        if (a.name == name) return &a;
    return nullptr;
}

// The first number of a numeric attribute.
bool FirstNumber(const hdf::AttributeInfo* attribute, double& value) {
    if (!attribute) return false;
    const hdf::StoredValues& v = attribute->values;
    switch (v.kind) {
        case hdf::StoredValues::Kind::Integer:
            if (v.integers.empty()) return false;
            value = static_cast<double>(v.integers.front());
            return true;
        case hdf::StoredValues::Kind::Unsigned:
            if (v.unsignedIntegers.empty()) return false;
            value = static_cast<double>(v.unsignedIntegers.front());
            return true;
        case hdf::StoredValues::Kind::Real:
            if (v.reals.empty() || !std::isfinite(v.reals.front())) return false;
            value = v.reals.front();
            return true;
        default: return false;
    }
}

template <typename T>
double Load(const std::byte* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return static_cast<double>(value);
}

// The stored value of one element as a double, by its memory type.
double StoredValue(const std::byte* p, TypeClass typeClass, std::size_t size, bool isUnsigned) {
    if (typeClass == TypeClass::Float) return size == 4 ? Load<float>(p) : Load<double>(p);
    switch (size) {
        case 1: return isUnsigned ? Load<std::uint8_t>(p) : Load<std::int8_t>(p);
        case 2: return isUnsigned ? Load<std::uint16_t>(p) : Load<std::int16_t>(p);
        case 4: return isUnsigned ? Load<std::uint32_t>(p) : Load<std::int32_t>(p);
        default: return isUnsigned ? Load<std::uint64_t>(p) : Load<std::int64_t>(p);
    }
}

}  // namespace

PhysicalValues PhysicalValues::From(const std::vector<hdf::AttributeInfo>& attributes, const hdf::DatasetInfo& info,
                                    bool raw) {
    PhysicalValues values;
    values.m_rules = ValueRulesFrom(attributes, info.traits);
    values.m_traits = info.traits;
    values.m_memorySize = RegionElementSize(info);
    values.m_unsigned = info.traits.typeClass == TypeClass::Integer && (!info.traits.isSigned || values.m_rules.unsignedData);
    if (!raw) {
        FirstNumber(Find(attributes, "scale_factor"), values.m_scale);
        FirstNumber(Find(attributes, "add_offset"), values.m_offset);
    }
    values.m_single = info.traits.typeClass == TypeClass::Float && values.m_memorySize == 4 && !values.scaled();
    if (const hdf::AttributeInfo* units = Find(attributes, "units");
        units && units->values.kind == hdf::StoredValues::Kind::Text && !units->values.texts.empty())
        values.m_units = units->values.texts.front();
    return values;
}

PhysicalValues PhysicalValues::Read(const hdf::HdfFile& file, const std::string& datasetPath,
                                    const hdf::DatasetInfo& info, bool raw) {
    std::vector<hdf::AttributeInfo> attributes;
    try {
        attributes = file.ReadAttributes(datasetPath);
    } catch (const hdf::HdfError&) {
    }
    return From(attributes, info, raw);
}

void PhysicalValues::Convert(const std::byte* buffer, std::size_t count, double* out) const {
    const bool single = m_traits.typeClass == TypeClass::Float && m_memorySize == 4;
    const bool exclusion = !m_rules.exclusion.empty();
    for (std::size_t i = 0; i < count; ++i) {
        const double stored = StoredValue(buffer + i * m_memorySize, m_traits.typeClass, m_memorySize, m_unsigned);
        if (!std::isfinite(stored) || (exclusion && m_rules.exclusion.excludes(stored, single))) {
            out[i] = std::nan("");
            continue;
        }
        const double value = stored * m_scale + m_offset;
        out[i] = std::isfinite(value) ? value : std::nan("");
    }
}

}  // namespace kovis
