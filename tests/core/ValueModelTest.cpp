// The value model: what a stored element means (netCDF/CF attributes), and number texts that
// read back. The expected physical values are what netCDF4-python's masked and scaled reading gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/values/NumberText.h"
#include "core/values/ValueModel.h"
#include "fixtures/CfValueFiles.h"
#include "fixtures/NetcdfStyleFiles.h"
#include "fixtures/TempDir.h"

namespace kovis::values {
namespace {

using hdf::AttributeInfo;
using hdf::StoredValues;

// A signed integer attribute, two bytes wide unless told otherwise.
AttributeInfo Ints(const std::string& name, std::vector<std::int64_t> v, std::size_t size = 2) {
    AttributeInfo a;
    a.name = name;
    a.traits = {TypeClass::Integer, size, true};
    a.values.kind = StoredValues::Kind::Integer;
    // Must come before the move below, after which v no longer holds its elements.
    a.values.count = v.size();
    a.values.integers = std::move(v);
    return a;
}

// The values are kept as doubles either way. The flag sets both the stored size and the precision
// mark, from which the model decides whether to compute in single or double.
AttributeInfo Reals(const std::string& name, std::vector<double> v, bool single) {
    AttributeInfo a;
    a.name = name;
    a.traits = {TypeClass::Float, single ? 4u : 8u};
    a.values.kind = StoredValues::Kind::Real;
    a.values.singlePrecision = single;
    a.values.count = v.size();
    a.values.reals = std::move(v);
    return a;
}

AttributeInfo Text(const std::string& name, const std::string& text) {
    AttributeInfo a;
    a.name = name;
    a.traits = {TypeClass::String, text.size()};
    a.values.kind = StoredValues::Kind::Text;
    a.values.count = 1;
    a.values.texts = {text};
    return a;
}

// Describes a dataset of one element without a file. The element type is derived from the traits,
// so the two cannot disagree.
hdf::DatasetInfo Data(TypeClass typeClass, std::size_t size, bool isSigned = true) {
    hdf::DatasetInfo info;
    info.rank = 1;
    info.extent = {1};
    info.traits = {typeClass, size, isSigned};
    info.elementType = DeriveElementType(info.traits);
    return info;
}

// Passes the value to the model as raw bytes, the way an element read from a file arrives. T must
// have the size and kind of the type the model was made for, since ElementText gets no length.
template <typename T>
std::string TextOf(const ValueModel& model, T stored, bool raw = false) {
    std::byte bytes[sizeof(T)];
    std::memcpy(bytes, &stored, sizeof(T));
    return model.ElementText(bytes, raw);
}

// Each row: attributes on a dataset, one stored element, and what is shown (netCDF4-python 1.6.2
// with numpy 1.24 prints the same values; "" = masked).
TEST(ValueModel, PhysicalTextsAndNoData) {
    const auto i16 = Data(TypeClass::Integer, 2);
    const auto i32 = Data(TypeClass::Integer, 4);
    const auto f32 = Data(TypeClass::Float, 4);
    struct Case {
        const char* name;
        std::vector<AttributeInfo> attributes;
        hdf::DatasetInfo data;
        // A double holds every int16, int32 and float exactly, so one field serves all the types.
        double stored;
        const char* shown;  // nullptr: no data
        Precision precision;
    };
    // The scale's precision matters together with the data type: 4570 * 0.01f rounds to 45.7 in
    // single precision, but an int32 may not fit a float, so the product is taken in double and
    // the error of 0.01f shows as 45.6999989785254. Fills and valid ranges are compared before
    // scaling: 50 lies inside 0 to 100 although it is shown as 500. A fill of 2.5 must not be cut
    // to 2.
    const Case cases[] = {
        {"float scale on int16 is single: 4570 x 0.01f", {Reals("scale_factor", {0.01f}, true)}, i16, 4570, "45.7", Precision::Single},
        {"double scale on int16 is double", {Reals("scale_factor", {0.01}, false)}, i16, 4570, "45.7", Precision::Double},
        {"float scale on int32 is double", {Reals("scale_factor", {0.01f}, true)}, i32, 4570, "45.6999989785254",
         Precision::Double},
        {"scale and offset", {Reals("scale_factor", {0.5}, false), Reals("add_offset", {-10}, false)}, i16, 3, "-8.5",
         Precision::Double},
        {"scale 1 and offset 0 change nothing", {Reals("scale_factor", {1}, true), Reals("add_offset", {0}, true)}, i16, 7,
         "7", Precision::Stored},
        {"offset alone", {Reals("add_offset", {273.15f}, true)}, i16, 10, "283.15", Precision::Single},
        {"fill is no data", {Ints("_FillValue", {-999})}, i16, -999, nullptr, Precision::Stored},
        {"missing values are no data", {Ints("missing_value", {1, 2})}, i16, 2, nullptr, Precision::Stored},
        {"below valid_min", {Ints("valid_min", {0})}, i16, -1, nullptr, Precision::Stored},
        {"valid range wins over valid_min", {Ints("valid_range", {-5, 5}), Ints("valid_min", {10})}, i16, 0, "0",
         Precision::Stored},
        {"valid range compares stored values", {Ints("valid_range", {0, 100}), Reals("scale_factor", {10}, false)}, i16, 50,
         "500", Precision::Double},
        {"a fractional fill never matches integers", {Reals("_FillValue", {2.5}, false), Ints("valid_max", {100})}, i16, 2, "2",
         Precision::Stored},
        {"double fill on float data matches in single precision", {Reals("_FillValue", {0.1}, false)}, f32, 0.1f, nullptr,
         Precision::Stored},
        {"NaN fill masks NaN", {Reals("_FillValue", {std::nan("")}, true)}, f32, std::nan(""), nullptr, Precision::Stored},
        {"NaN without a NaN fill is a value", {}, f32, std::nan(""), "nan", Precision::Stored},
        {"small magnitudes keep their digits", {}, f32, 1.5e-12f, "1.5e-12", Precision::Stored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueModel model = ValueModelFrom(c.attributes, c.data);
        EXPECT_EQ(model.precision, c.precision);
        EXPECT_EQ(model.IsNoData(c.stored), c.shown == nullptr);
        if (!c.shown) continue;
        // Converts back to the dataset's own type. Float is tested first because it has four
        // bytes, like int32, and size alone could not tell them apart.
        std::string text = c.data.traits.typeClass == TypeClass::Float ? TextOf(model, static_cast<float>(c.stored))
                           : c.data.traits.size == 2 ? TextOf(model, static_cast<std::int16_t>(c.stored))
                                                     : TextOf(model, static_cast<std::int32_t>(c.stored));
        EXPECT_EQ(text, c.shown);
    }
}

TEST(ValueModel, RawShowsTheStoredValueAndUnitsAreKept) {
    ValueModel model = ValueModelFrom({Reals("scale_factor", {0.01f}, true), Text("units", "degree_C")},
                                      Data(TypeClass::Integer, 2));
    EXPECT_TRUE(model.scaled);
    EXPECT_EQ(model.units, "degree_C");
    EXPECT_EQ(TextOf(model, std::int16_t{4570}, true), "4570");
    EXPECT_EQ(model.Shown(4570, true), 4570);
    // Shown returns a double that carries a single precision result, so the comparison is made in
    // float.
    EXPECT_FLOAT_EQ(static_cast<float>(model.Shown(4570, false)), 45.7f);
}

TEST(ValueModel, WithoutAttributesValuesAreStored) {
    ValueModel model = ValueModelFrom({Text("long_name", "x")}, Data(TypeClass::Integer, 2));
    EXPECT_FALSE(model.scaled);
    EXPECT_FALSE(model.HasNoData());
    // -32767 is netCDF's default fill for 16-bit integers. It stays an ordinary value here,
    // because nothing tells the model that the data comes from a netCDF file.
    EXPECT_EQ(model.Physical(-32767), -32767);
    EXPECT_FALSE(model.IsNoData(-32767));
    EXPECT_EQ(TextOf(model, std::int16_t{-32767}), "-32767");
}

// Every integer width marked _Unsigned: the bits read unsigned, texts and fills included.
TEST(ValueModel, UnsignedEveryIntegerWidthFromAFile) {
    fixtures::TempDir dir;
    const std::string path = dir.file("cf.h5");
    fixtures::WriteCfValueFile(path);
    hdf::HdfFile file = hdf::HdfFile::Open(path);
    struct Row {
        const char* path;
        ElementType type;
        const char* top;
    };
    for (const Row& row : {Row{"/u8", element::UInt8, "255"}, Row{"/u16", element::UInt16, "65535"},
                           Row{"/u16be", element::UInt16, "65535"}, Row{"/u32", element::UInt32, "4294967295"},
                           Row{"/u64", element::UInt64, "18446744073709551615"}}) {
        SCOPED_TRACE(row.path);
        hdf::DatasetInfo info = file.Inspect(row.path);
        ValueModel model = ReadValueModel(file, row.path, info);
        EXPECT_EQ(info.elementType, row.type);
        // Room for two elements of the widest type, 8 bytes each. The slab reads two elements, and
        // the checks below use the first.
        std::vector<std::byte> bytes(16);
        hdf::Hyperslab slab{{0, 0}, {1, 2}, {1, 1}};
        file.ReadRegion(row.path, slab, bytes.data(), bytes.size());
        EXPECT_EQ(model.ElementText(bytes.data(), false), row.top);
        // The number must be unsigned as well as the text: with all bits set, a signed reading
        // would give -1.
        EXPECT_GT(model.Load(bytes.data()), 0);
    }
    hdf::DatasetInfo info = file.Inspect("/u16be");
    ValueModel model = ReadValueModel(file, "/u16be", info);
    // The bits of 65534 are -2 when read as signed, so the no-data value has to be reinterpreted
    // together with the data.
    EXPECT_TRUE(model.IsNoData(65534));
    EXPECT_FALSE(model.IsNoData(65535));
}

// A netCDF-4 variable without _FillValue has the netCDF default fill as no data; an HDF5 file
// that is not netCDF does not.
TEST(ValueModel, NetcdfDefaultFillOnlyInNetcdfFiles) {
    fixtures::TempDir dir;
    for (bool netcdf : {true, false}) {
        SCOPED_TRACE(netcdf);
        const std::string path = dir.file(netcdf ? "n.nc" : "h.h5");
        fixtures::WriteDefaultFillFile(path, netcdf);
        hdf::HdfFile file = hdf::HdfFile::Open(path);
        hdf::DatasetInfo info = file.Inspect("/f");
        ValueModel model = ReadValueModel(file, "/f", info);
        // The literal is a float that is then widened, so it equals a stored float fill exactly;
        // the same digits written as a double would not.
        EXPECT_EQ(model.IsNoData(static_cast<double>(9.96921e36f)), netcdf);
        EXPECT_FALSE(model.IsNoData(1.0));
    }
}

TEST(ValueModel, FixtureGranule) {
    fixtures::TempDir dir;
    fixtures::WriteNetcdfStyleFile(dir.file("g.h5"));
    hdf::HdfFile file = hdf::HdfFile::Open(dir.file("g.h5"));
    hdf::DatasetInfo sst = file.Inspect("/sst");
    ValueModel model = ReadValueModel(file, "/sst", sst);
    EXPECT_EQ(model.units, "degree_C");
    EXPECT_TRUE(model.IsNoData(fixtures::kSstFill));
    // The limits are in stored units, so 5000 is compared as it is, before the scale that turns
    // 2999 into 29.99.
    EXPECT_TRUE(model.IsNoData(5000));  // beyond valid_range
    EXPECT_EQ(TextOf(model, std::int16_t{2999}), "29.99");
}

// Shortest texts read back exactly, over magnitudes from 1e-30 to 1e30, in both precisions.
TEST(NumberText, ShortestTextsReadBack) {
    // These exponents keep the float copies finite and clear of subnormals, so both precisions can
    // be read back at full accuracy.
    for (int e = -30; e <= 30; ++e) {
        for (double m : {1.0, 1.2345678901234567, 9.87654321, 3.0 / 7.0}) {
            const double d = m * std::pow(10.0, e);
            const std::string dt = ShortestText(d);
            EXPECT_EQ(std::strtod(dt.c_str(), nullptr), d) << dt;
            const float f = static_cast<float>(d);
            const std::string ft = ShortestText(f);
            EXPECT_EQ(std::strtof(ft.c_str(), nullptr), f) << ft;
            // Nine significant digits are enough for any float: with a point and an exponent such
            // as e-30 that makes 14 characters.
            EXPECT_LE(ft.size(), 15u) << ft;
        }
    }
    // The float must not be widened first: as a double, 45.7f would need a text near 45.70000076.
    EXPECT_EQ(ShortestText(45.7f), "45.7");
    EXPECT_EQ(ShortestText(1e-12), "1e-12");
    EXPECT_EQ(ShortestText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(ShortestText(0.0), "0");
}

}  // namespace
}  // namespace kovis::values
