/*
 * Builds the ValueModel of a dataset from its attributes and applies it to single elements.
 * ReadValueModel gathers the attributes and a possible netCDF default fill, ValueModelFrom turns
 * them into no-data marks, bounds, scale and precision, and the model's methods then work from raw
 * bytes to stored value to physical value or text. The signedness has to be settled first, because
 * the marks and bounds are converted to the same stored domain in which IsNoData compares them.
 * Scaling is applied only after that, for display.
 */
#include "core/values/ValueModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/values/NumberText.h"

namespace kovis::values {
namespace {

using hdf::AttributeInfo;
using hdf::StoredValues;

// Names match exactly, including case. The result points into the vector, so it holds only while
// the vector lives unchanged.
const AttributeInfo* Find(const std::vector<AttributeInfo>& attributes, const char* name) {
    auto it = std::find_if(attributes.begin(), attributes.end(), [&](const AttributeInfo& a) { return a.name == name; });
    return it == attributes.end() ? nullptr : &*it;
}

// Only the first text counts, with white space removed and case ignored: " True" is true, while a
// numeric 1 is not. The lambdas take unsigned char because isspace and tolower are undefined for
// negative char values.
bool IsTrue(const AttributeInfo& attribute) {
    if (attribute.values.kind != StoredValues::Kind::Text || attribute.values.texts.empty()) return false;
    std::string text = attribute.values.texts.front();
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "true";
}

// The numbers of an attribute. Signed integers of the data's size become unsigned when the data
// are (a byte _FillValue of -1 on unsigned bytes means 255). NaN stays.
std::vector<double> Numbers(const AttributeInfo& attribute, bool unsignedData, std::size_t dataSize) {
    const StoredValues& v = attribute.values;
    std::vector<double> out;
    switch (v.kind) {
        case StoredValues::Kind::Integer:
            for (std::int64_t i : v.integers) {
                // 64-bit integers above 2^53 are rounded here, but LoadStored converts elements to
                // double in the same way, so an equal fill value still compares equal.
                double value = static_cast<double>(i);
                // Reinterprets the two's complement bits by adding 2^(8 * size): a 1-byte -1
                // becomes -1 + 256 = 255, a 2-byte -2 becomes 65534. An attribute of another size
                // is a plain number and keeps its sign.
                if (unsignedData && i < 0 && attribute.traits.size == dataSize && dataSize <= 8)
                    value += std::ldexp(1.0, static_cast<int>(8 * dataSize));
                out.push_back(value);
            }
            break;
        case StoredValues::Kind::Unsigned:
            for (std::uint64_t u : v.unsignedIntegers) out.push_back(static_cast<double>(u));
            break;
        case StoredValues::Kind::Real:
            for (double d : v.reals) out.push_back(d);
            break;
        // Other kinds, text among them, give an empty list, which the callers treat as if the
        // attribute were absent.
        default: break;
    }
    return out;
}

// Integer data can never equal a fraction or lie beyond their type: such an attribute is not a
// value of the data (netCDF tools leave it out), so it is left out here too.
std::vector<double> ComparableWithData(std::vector<double> numbers, const hdf::DatasetInfo& info) {
    if (info.traits.typeClass != TypeClass::Integer) return numbers;
    // For integer data this drops 0.5, NaN and the infinities, so an attribute can come out
    // shorter or empty. Real data returned above keep their NaN, which later sets nanIsNoData.
    std::erase_if(numbers, [](double v) { return !std::isfinite(v) || v != std::trunc(v); });
    return numbers;
}

// numpy's type of `data * scale + offset` (the attribute scalars are cast to the array's kind):
// small integers and floats stay single with float attributes; anything else is double.
Precision PhysicalPrecision(const hdf::DatasetInfo& info, const AttributeInfo* scale, const AttributeInfo* offset) {
    const bool realData = info.traits.typeClass == TypeClass::Float;
    if (realData) return info.traits.size == 4 ? Precision::Single : Precision::Double;
    // A float has 24 significant bits: integers of 1 or 2 bytes fit exactly, 4-byte ones do not.
    if (info.traits.size > 2) return Precision::Double;
    // The first operation decides: an integer array with a float scalar becomes that float.
    const AttributeInfo* first = scale ? scale : offset;
    // When both attributes are present, the scale alone decides and the offset's own precision is
    // not consulted. At least one pointer must be non-null; ValueModelFrom ensures this by calling
    // only when the model is scaled.
    return first->values.kind == StoredValues::Kind::Real && first->values.singlePrecision ? Precision::Single
                                                                                          : Precision::Double;
}

std::optional<double> FirstNumber(const AttributeInfo* attribute) {
    if (!attribute) return std::nullopt;
    // Passing false and 0 turns the unsigned reinterpretation off: a scale_factor of -1 is a real
    // -1 even on unsigned data. A NaN or infinite first number counts as no attribute.
    std::vector<double> numbers = Numbers(*attribute, false, 0);
    if (numbers.empty() || !std::isfinite(numbers.front())) return std::nullopt;
    return numbers.front();
}

// Copies instead of casting the pointer, since an element inside a byte buffer need not be aligned
// for T. The caller guarantees sizeof(T) readable bytes at p.
template <typename T>
T LoadAs(const std::byte* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

// The size never changes, so the same bytes can be read under the new type. Reals and types that
// are already unsigned pass through.
ElementType UnsignedType(ElementType type) {
    switch (type) {
        case element::Int8:
        case element::Int8Alt: return element::UInt8;
        case element::Int16: return element::UInt16;
        case element::Int32: return element::UInt32;
        case element::Int64: return element::UInt64;
        default: return type;
    }
}

// 64-bit integers lose digits beyond 2^53: 9007199254740993 comes back as 9007199254740992. That
// is enough for comparing and scaling, while ElementText reads such elements directly to print
// them exactly.
double LoadStored(const std::byte* p, ElementType type) {
    switch (type) {
        case element::UInt8:
        case element::UInt8Alt: return LoadAs<std::uint8_t>(p);
        case element::Int8:
        case element::Int8Alt: return LoadAs<std::int8_t>(p);
        case element::Int16: return LoadAs<std::int16_t>(p);
        case element::UInt16: return LoadAs<std::uint16_t>(p);
        case element::Int32: return LoadAs<std::int32_t>(p);
        case element::UInt32: return LoadAs<std::uint32_t>(p);
        case element::Int64: return static_cast<double>(LoadAs<std::int64_t>(p));
        case element::UInt64: return static_cast<double>(LoadAs<std::uint64_t>(p));
        case element::Float32: return LoadAs<float>(p);
        case element::Float64: return LoadAs<double>(p);
        default: return std::nan("");
    }
}

double NetcdfDefaultFill(ElementType type) {
    switch (type) {
        case element::Int8:
        case element::Int8Alt: return -127;
        case element::UInt8:
        case element::UInt8Alt: return 255;
        case element::Int16: return -32767;
        case element::UInt16: return 65535;
        case element::Int32: return -2147483647.0;
        case element::UInt32: return 4294967295.0;
        case element::Int64: return -9223372036854775806.0;
        case element::UInt64: return 18446744073709551614.0;
        // The f suffix rounds the constant to single precision before widening, exactly as
        // LoadStored widens a float element. The double constant below would differ from it in the
        // last digits and not compare equal.
        case element::Float32: return static_cast<double>(9.9692099683868690e+36f);
        case element::Float64: return 9.9692099683868690e+36;
        default: return std::nan("");
    }
}

bool ValueModel::IsNoData(double stored) const {
    // NaN equals nothing and lies neither inside nor outside bounds, so it is decided by the flag
    // alone and never reaches the value and range test.
    if (std::isnan(stored)) return nanIsNoData;
    return noData.excludes(stored, storedType == element::Float32);
}

double ValueModel::Physical(double stored) const {
    if (!scaled) return stored;
    if (precision == Precision::Single) {
        // Each operation works on floats and rounds to float, because the precision of the steps
        // shows in the result: 4570 times 0.01f gives 45.7 here, but about 45.699999 when the same
        // float factor is multiplied in double. An absent factor or offset is skipped.
        float x = static_cast<float>(stored);
        if (hasScale) x = x * static_cast<float>(scale);
        if (hasOffset) x = x + static_cast<float>(offset);
        return static_cast<double>(x);
    }
    double x = stored;
    if (hasScale) x = x * scale;
    if (hasOffset) x = x + offset;
    return x;
}

double ValueModel::Load(const std::byte* element) const { return LoadStored(element, storedType); }

std::string ValueModel::ElementText(const std::byte* p, bool raw) const {
    if (scaled && !raw) {
        const double value = Physical(Load(p));
        // Physical returns a single-precision result widened to double, so casting back loses
        // nothing and gives the short float text "45.7" instead of the long digits of its double.
        return precision == Precision::Single ? ShortestText(static_cast<float>(value)) : ShortestText(value);
    }
    // The 64-bit integers are read from the bytes and not through Load, which would round them
    // beyond 2^53. Raw requests and unscaled models both arrive here.
    switch (storedType) {
        case element::Int64: return IntegerText(LoadAs<std::int64_t>(p));
        case element::UInt64: return IntegerText(LoadAs<std::uint64_t>(p));
        case element::Float32: return ShortestText(LoadAs<float>(p));
        case element::Float64: return ShortestText(LoadAs<double>(p));
        default: {
            // What is left are integers of at most 4 bytes, which a double holds exactly, and
            // codes that are not numbers, for which Load gives NaN and the text is empty.
            const double value = Load(p);
            return std::isnan(value) ? std::string() : IntegerText(static_cast<std::int64_t>(value));
        }
    }
}

ValueModel ValueModelFrom(const std::vector<AttributeInfo>& attributes, const hdf::DatasetInfo& info,
                          std::optional<double> defaultFill) {
    ValueModel model;
    model.storedType = info.elementType;
    const TypeTraits& data = info.traits;
    model.numeric = data.typeClass == TypeClass::Integer || data.typeClass == TypeClass::Float;
    if (!model.numeric) return model;
    // The flag is looked at only for signed integers. It must be settled before the numbers lambda
    // below is used, since that reads model.unsignedData to convert negative marks and bounds.
    if (data.typeClass == TypeClass::Integer && data.isSigned)
        if (const AttributeInfo* flag = Find(attributes, "_Unsigned")) model.unsignedData = IsTrue(*flag);
    if (model.unsignedData) model.storedType = UnsignedType(info.elementType);

    auto numbers = [&](const char* name) {
        const AttributeInfo* a = Find(attributes, name);
        return a ? ComparableWithData(Numbers(*a, model.unsignedData, data.size), info) : std::vector<double>{};
    };
    // Presence decides, not usability: a _FillValue of 0.5 on integer data yields no mark but
    // still keeps the default fill out.
    bool hasFill = Find(attributes, "_FillValue") != nullptr;
    std::vector<double> marks = numbers("_FillValue");
    // The default comes from the type before _Unsigned, for example -32767 for 16-bit integers,
    // which no element read as 0 to 65535 can equal.
    if (!hasFill && defaultFill && !model.unsignedData) marks.push_back(*defaultFill);
    for (double v : numbers("missing_value")) marks.push_back(v);
    for (double v : marks) {
        // NaN has to become a flag, because a comparison against a stored NaN mark could never
        // succeed.
        if (std::isnan(v)) model.nanIsNoData = true;
        else model.noData.values.push_back(v);
    }
    const std::vector<double> range = numbers("valid_range");
    // Needs exactly two numbers, in either order: {100, 0} gives the bounds 0 to 100. If one was
    // dropped as not comparable, the range is ignored and valid_min and valid_max are consulted,
    // each on its own.
    if (range.size() == 2 && !std::isnan(range[0]) && !std::isnan(range[1])) {
        model.noData.validMin = std::min(range[0], range[1]);
        model.noData.validMax = std::max(range[0], range[1]);
    } else {
        if (const std::vector<double> low = numbers("valid_min"); !low.empty() && !std::isnan(low.front()))
            model.noData.validMin = low.front();
        if (const std::vector<double> high = numbers("valid_max"); !high.empty() && !std::isnan(high.front()))
            model.noData.validMax = high.front();
    }

    const AttributeInfo* scale = Find(attributes, "scale_factor");
    const AttributeInfo* offset = Find(attributes, "add_offset");
    const std::optional<double> scaleValue = FirstNumber(scale);
    const std::optional<double> offsetValue = FirstNumber(offset);
    model.hasScale = scaleValue.has_value();
    model.hasOffset = offsetValue.has_value();
    model.scale = scaleValue.value_or(1.0);
    model.offset = offsetValue.value_or(0.0);
    // A scale of 1 with an offset of 0 leaves the stored values (and their type) as they are.
    model.scaled = (model.hasScale && model.scale != 1.0) || (model.hasOffset && model.offset != 0.0);
    // Attributes without a usable number are passed as null so that they cannot decide the
    // precision. An unscaled model keeps Precision::Stored.
    if (model.scaled)
        model.precision = PhysicalPrecision(info, model.hasScale ? scale : nullptr, model.hasOffset ? offset : nullptr);
    if (const AttributeInfo* units = Find(attributes, "units");
        units && units->values.kind == StoredValues::Kind::Text && !units->values.texts.empty())
        model.units = units->values.texts.front();
    return model;
}

ValueModel ReadValueModel(const hdf::HdfFile& file, const std::string& datasetPath, hdf::DatasetInfo& info) {
    // Attributes only refine the values: a dataset whose attributes cannot be listed still shows.
    std::vector<AttributeInfo> attributes;
    // Stays empty when a read below throws. Attributes already assigned survive a failure in the
    // root or in Describe, so the model then lacks only the default fill.
    std::optional<double> defaultFill;
    try {
        attributes = file.ReadAttributes(datasetPath);
        const bool numeric = info.traits.typeClass == TypeClass::Integer || info.traits.typeClass == TypeClass::Float;
        // The root is read only when a default fill could matter, which spares a second read for
        // datasets that declare their own.
        if (numeric && !Find(attributes, "_FillValue")) {
            const std::vector<AttributeInfo> root = file.ReadAttributes("/");
            if (Find(root, "_NCProperties")) {
                // Bytes have a default fill only while filling is on (the dataset has a fill value).
                const bool bytes = info.traits.size == 1 && info.traits.typeClass == TypeClass::Integer;
                // The short circuit limits the Describe call to one-byte integers; wider types
                // take the default without it.
                if (!bytes || file.Describe(datasetPath).storage.fill == hdf::StorageInfo::Fill::UserDefined)
                    defaultFill = NetcdfDefaultFill(info.elementType);
            }
        }
    } catch (const hdf::HdfError&) {
    }
    ValueModel model = ValueModelFrom(attributes, info, defaultFill);
    // Done after the model is built, because ValueModelFrom and the default fill both start from
    // the type as inspected. The traits in info stay as they were.
    info.elementType = model.storedType;
    return model;
}

}  // namespace kovis::values
