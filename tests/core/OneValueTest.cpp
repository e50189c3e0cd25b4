// One-element reads (the values of `kovis ls` and the tree): every stored integer arrives
// sign- or zero-extended by its own type, reals exactly, whatever byte order and size the file
// stores them in.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "core/hdf/HdfFile.h"
#include "fixtures/CatalogueFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

// Both integer fields are checked for each dataset, because they must hold the same 64 bits, read
// once as signed and once as unsigned.
TEST(OneValue, IntegersKeepTheirTypesRangeAndSign) {
    fixtures::TempDir dir;
    fixtures::WriteOneValueExtremesFile(dir.file("v.h5"));
    hdf::HdfFile file = hdf::HdfFile::Open(dir.file("v.h5"));
    struct Case {
        const char* path;
        std::int64_t integer;
        std::uint64_t unsignedValue;
    };
    // The stored type decides the extension: -128 becomes 0xFFFFFFFFFFFFFF80 in the unsigned
    // field, while 255 stays 255 and does not turn into -1. The value -8388608 is -2^23, the
    // lowest that 24 bits can hold, so its sign must be taken from bit 23. The largest unsigned
    // 64-bit value has no signed equivalent and reads as -1.
    const Case cases[] = {
        {"/i8min", -128, static_cast<std::uint64_t>(std::int64_t{-128})},
        {"/u8max", 255, 255},
        {"/i16min", -32768, static_cast<std::uint64_t>(std::int64_t{-32768})},
        {"/u16max", 65535, 65535},
        {"/i32min", INT32_MIN, static_cast<std::uint64_t>(std::int64_t{INT32_MIN})},
        {"/u32max", UINT32_MAX, UINT32_MAX},
        {"/i64min", INT64_MIN, std::uint64_t{1} << 63},
        {"/u64max", -1, UINT64_MAX},
        {"/i32be", -123456789, static_cast<std::uint64_t>(std::int64_t{-123456789})},
        {"/u64be", static_cast<std::int64_t>(0xFEDCBA9876543210ull), 0xFEDCBA9876543210ull},
        {"/i24", -8388608, static_cast<std::uint64_t>(std::int64_t{-8388608})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        hdf::OneValue value = file.ReadOneValue(c.path);
        EXPECT_EQ(value.kind, hdf::OneValue::Kind::Integer);
        EXPECT_EQ(value.integer, c.integer);
        EXPECT_EQ(value.unsignedValue, c.unsignedValue);
    }
}

TEST(OneValue, RealsArriveExactly) {
    fixtures::TempDir dir;
    fixtures::WriteOneValueExtremesFile(dir.file("v.h5"));
    hdf::HdfFile file = hdf::HdfFile::Open(dir.file("v.h5"));
    // The expected values are floats widened to double, since 0.1f is not the double 0.1. Widening
    // is exact, so the comparison needs no tolerance. -1.0e300 is far outside the range of a float
    // and would be lost if it passed through one.
    const std::pair<const char*, double> cases[] = {
        {"/f32", static_cast<double>(0.1f)}, {"/f32be", static_cast<double>(-1.0e-30f)}, {"/f64", -1.0e300}};
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        hdf::OneValue value = file.ReadOneValue(path);
        EXPECT_EQ(value.kind, hdf::OneValue::Kind::Real);
        EXPECT_EQ(value.real, expected);
    }
}

}  // namespace
}  // namespace kovis
