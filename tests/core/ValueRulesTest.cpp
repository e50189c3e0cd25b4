// The value rules a dataset's attributes give (_Unsigned, _FillValue, missing_value, valid range)
// and the stretch statistics that leave those values out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/dataset/ValueRules.h"
#include "core/image/BandConversion.h"
#include "fixtures/NetcdfStyleFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using hdf::AttributeInfo;
using hdf::StoredValues;

// Builds a signed integer attribute. `size` is the stored width in bytes, and it matters to the
// `_Unsigned` cases: -1 stored in 1 byte is expected as 255 for 8-bit data, while -5 stored in 4
// bytes stays -5 for 16-bit data.
AttributeInfo Ints(const std::string& name, std::vector<std::int64_t> values, std::size_t size = 2) {
    AttributeInfo a;
    a.name = name;
    a.traits = {TypeClass::Integer, size, true};
    a.values.kind = StoredValues::Kind::Integer;
    // The count is taken before the values are moved out, because the size of the parameter can't
    // be relied on after the move.
    a.values.count = values.size();
    a.values.integers = std::move(values);
    return a;
}

AttributeInfo Reals(const std::string& name, std::vector<double> values) {
    AttributeInfo a;
    a.name = name;
    a.traits = {TypeClass::Float, 4};
    a.values.kind = StoredValues::Kind::Real;
    a.values.count = values.size();
    a.values.reals = std::move(values);
    return a;
}

// A text attribute counts as one value however long the string is; the length goes into the traits
// as the type's size.
AttributeInfo Text(const std::string& name, const std::string& text) {
    AttributeInfo a;
    a.name = name;
    a.traits = {TypeClass::String, text.size()};
    a.values.kind = StoredValues::Kind::Text;
    a.values.count = 1;
    a.values.texts = {text};
    return a;
}

// An absent limit is an infinity, so a case without a valid range expects -kInf..kInf, which no
// finite value falls outside.
constexpr double kInf = std::numeric_limits<double>::infinity();
const TypeTraits kInt8{TypeClass::Integer, 1, true};
const TypeTraits kInt16{TypeClass::Integer, 2, true};
const TypeTraits kUInt16{TypeClass::Integer, 2, false};
const TypeTraits kFloat{TypeClass::Float, 4};
const TypeTraits kText{TypeClass::String, 8};

// One row of the table: the attributes and element type going in, and the rules expected out.
// `unsignedData` tells whether signed data are to be read as unsigned, so it is false for data
// that were unsigned already, even with `_Unsigned` set to true.
struct RulesCase {
    const char* name;
    std::vector<AttributeInfo> attributes;
    TypeTraits data;
    bool unsignedData;
    std::vector<double> excluded;
    double validMin, validMax;
};

TEST(ValueRules, FromAttributes) {
    // The rows cover precedence and rejected input as well as plain values. With valid_range {0,
    // 10}, valid_min 2 and valid_max 8, the expected limits are 0 and 10; a valid_range holding
    // just 5 leaves both limits infinite.
    const RulesCase cases[] = {
        {"none", {Text("units", "K")}, kInt16, false, {}, -kInf, kInf},
        {"fill and missing", {Ints("_FillValue", {-999}), Ints("missing_value", {-1, -2})}, kInt16, false, {-999, -1, -2},
         -kInf, kInf},
        {"valid range in either order", {Ints("valid_range", {4500, -300})}, kInt16, false, {}, -300, 4500},
        {"the range wins over valid_min and valid_max", {Ints("valid_range", {0, 10}), Ints("valid_min", {2}), Ints("valid_max", {8})},
         kInt16, false, {}, 0, 10},
        {"a range of one value is ignored", {Ints("valid_range", {5})}, kInt16, false, {}, -kInf, kInf},
        {"_Unsigned true, fill -1 of the data's size is 255", {Text("_Unsigned", " TRUE "), Ints("_FillValue", {-1}, 1)}, kInt8,
         true, {255}, -kInf, kInf},
        {"_Unsigned false", {Text("_Unsigned", "false"), Ints("_FillValue", {-1}, 1)}, kInt8, false, {-1}, -kInf, kInf},
        {"_Unsigned on unsigned data changes nothing", {Text("_Unsigned", "true")}, kUInt16, false, {}, -kInf, kInf},
        {"_Unsigned keeps a wider attribute's sign", {Text("_Unsigned", "true"), Ints("valid_min", {-5}, 4)}, kInt16, true, {},
         -5, kInf},
        {"real fill, NaN fill ignored", {Reals("_FillValue", {1e20, std::nan("")})}, kFloat, false, {1e20}, -kInf, kInf},
        {"strings have no rules", {Ints("_FillValue", {0})}, kText, false, {}, -kInf, kInf},
    };
    for (const RulesCase& c : cases) {
        // Names the row in a failure message, since all rows share the same four checks.
        SCOPED_TRACE(c.name);
        ValueRules rules = ValueRulesFrom(c.attributes, c.data);
        EXPECT_EQ(rules.unsignedData, c.unsignedData);
        // Vectors compare element by element, so this also fixes the order: the fill value first,
        // then the missing values, as in {-999, -1, -2}.
        EXPECT_EQ(rules.exclusion.values, c.excluded);
        EXPECT_EQ(rules.exclusion.validMin, c.validMin);
        EXPECT_EQ(rules.exclusion.validMax, c.validMax);
    }
}

TEST(ValueRules, ReadFromAFileChangesTheElementType) {
    fixtures::TempDir dir;
    fixtures::WriteNetcdfStyleFile(dir.file("g.h5"));
    hdf::HdfFile file = hdf::HdfFile::Open(dir.file("g.h5"));
    hdf::DatasetInfo counts = file.Inspect("/counts");
    EXPECT_EQ(counts.elementType, element::Int8);
    // `counts` is changed by the call: the same DatasetInfo says Int8 before and UInt8 after. Code
    // that picks a reader or buffer by element type has to do so after the rules are read.
    ValueRules rules = ReadValueRules(file, "/counts", counts);
    EXPECT_EQ(counts.elementType, element::UInt8);
    // 255 does not fit a signed byte, so the fill value is given in the unsigned reading, matching
    // the new element type.
    EXPECT_EQ(rules.exclusion.values, std::vector<double>{255});
    hdf::DatasetInfo sst = file.Inspect("/sst");
    // The counterpart without a type change: the element type stays Int16 and the negative fill
    // value and lower limit keep their signs.
    rules = ReadValueRules(file, "/sst", sst);
    EXPECT_EQ(sst.elementType, element::Int16);
    EXPECT_EQ(rules.exclusion.values, std::vector<double>{-32767});
    EXPECT_EQ(rules.exclusion.validMin, -300);
    EXPECT_EQ(rules.exclusion.validMax, 4500);
}

// The dataset's no data never enter the statistics; 0 and -9999 only with zero exclusion. A double fill
// value matches float data equal in single precision.
TEST(ValueRules, StatisticsLeaveTheMarkedValuesOut) {
    const std::vector<float> data = {1e20f, 2.0f, 0.0f, 5.0f, -9999.0f, 9.0f, 7.0f, 1e20f, 3.0f};
    ValueExclusion exclusion;
    exclusion.values = {1e20};  // double, not exactly the float 1e20f
    // validMin is left at its default, and -9999 still counts while zero exclusion is off. The six
    // samples left are then 2, 0, 5, -9999, 7 and 3.
    exclusion.validMax = 8.0;
    SampleStatistics off = GatherSampleStatistics(data.data(), 3, 3, false, &exclusion);
    EXPECT_EQ(off.n, 6);  // the dataset's no data are left out whether or not zero exclusion is on
    SampleStatistics on = GatherSampleStatistics(data.data(), 3, 3, true, &exclusion);
    EXPECT_EQ(on.n, 4);  // 2, 5, 7, 3: 0 and -9999 special, 1e20 fill, 9 beyond valid_max
    EXPECT_EQ(on.min, 2.0f);
    EXPECT_EQ(on.max, 7.0f);
    // Without an exclusion the two 1e20 samples and the 9 count again, which gives 9 - 2 = 7.
    SampleStatistics without = GatherSampleStatistics(data.data(), 3, 3, true);
    EXPECT_EQ(without.n, 7);  // only 0 and -9999 left out
    // Integer data compare exactly: 16777217 is not the fill 16777216 (equal as floats).
    const std::vector<std::int32_t> ints = {16777216, 16777217, 5};
    ValueExclusion intFill;
    // A float has 24 significant bits, so 16777217 would round to 16777216 and be dropped too,
    // leaving 1 sample instead of the expected 2.
    intFill.values = {16777216};
    EXPECT_EQ(GatherSampleStatistics(ints.data(), 3, 1, true, &intFill).n, 2);
}

}  // namespace
}  // namespace kovis
