/*
 * Checks how dataset elements become table cells and CSV bytes. A test file is opened and
 * inspected, a plane selection picks the region, ReadTableValues loads it, and CellFormatter or
 * TableCsvBytes turns the values into text. Other tests build one-cell tables in memory to compare
 * real formatting with printf, or check format strings, sample texts and the messages for refused
 * types. The table fixtures share one HDF5 file, written once for the suite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "core/dataset/PlaneSelection.h"
#include "fixtures/DatasetFiles.h"
#include "fixtures/TempDir.h"
#include "core/table/CellFormat.h"
#include "core/table/TableCsv.h"
#include "core/strings/StringTable.h"

namespace kovis {
namespace {

// Owns the temporary directory for the whole suite: made before the first test and deleted after
// the last. Tests that write into it must use file names of their own, as out.csv does.
class TableCells : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WriteTableFile(s_dir->file("table.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }

    // The whole 2-D dataset as a table, as the document reads it by default.
    static TableValues ReadWhole(const std::string& path) {
        hdf::HdfFile file = hdf::HdfFile::Open(s_dir->file("table.h5"));
        hdf::DatasetInfo info = file.Inspect(path);
        PlaneSelection plane = MakePlaneSelection(info.extent);
        // The order matters: the default region is set on the finished selection, and the counts
        // are worked out from that region before anything is read.
        SetDefaultRegion(plane);
        ComputeCounts(plane);
        return ReadTableValues(file, path, info, plane);
    }
    static std::vector<std::string> CellTexts(const std::string& path, NumberFormat format = {}) {
        TableValues values = ReadWhole(path);
        CellFormatter cells(values, format);
        std::vector<std::string> texts;
        // Row by row, so element (r, c) is at r * columns + c; in a table of 2 rows by 3 columns,
        // index 5 is the last cell.
        for (std::uint64_t r = 0; r < values.rows; ++r)
            for (std::uint64_t c = 0; c < values.columns; ++c) texts.push_back(cells.text(r, c));
        return texts;
    }
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* TableCells::s_dir = nullptr;

using Texts = std::vector<std::string>;

TEST_F(TableCells, EveryTypeWithTheDefaultFormat) {
    struct Row {
        const char* path;
        Texts texts;
    };
    // The default is a width of 8 with 3 decimals, and longer numbers run past the width uncut.
    // Strings padded with blanks keep them, while strings padded or ended by nulls stop at the
    // null.
    const Row rows[] = {
        {"/u8", {"       0", "       1", "     127", "     128", "     200", "     255"}},
        {"/i8", {"    -128", "      -1", "       0", "       1", "     100", "     127"}},
        {"/i16", {"  -32768", "    -300", "       0", "       7", "     300", "   32767"}},
        {"/u16", {"       0", "       1", "     255", "     256", "   40000", "   65535"}},
        {"/i32", {"-2147483648", "  -70000", "       0", "       1", "   70000", "2147483647"}},
        // Unsigned 32-bit values above 2^31 stay positive.
        {"/u32", {"       0", "       1", "2147483647", "2147483648", "4000000000", "4294967295"}},
        {"/i64", {"-9223372036854775808", "-5000000000", "       0", "       1", "5000000000", "9223372036854775807"}},
        {"/u64",
         {"       0", "       1", "4294967296", "9223372036854775808", "10000000000000000000", "18446744073709551615"}},
        {"/i24", {"-8388608", "      -1", "       0", "       1", "    1000", " 8388607"}},
        {"/f32", {"   1.500", "  -1.500", "   0.000", "12345.678", "  -0.062", "   0.000"}},
        {"/f64", {"   1.500", "  -2.250", "10000000000.000", "  -0.000", "   0.001", "123456789.000"}},
        {"/fixed", {"a", "bb", "ccc", "dddddd", "", "e f"}},
        {"/space", {"a     ", "bb    ", "ccc   ", "dddddd", "      ", "e f   "}},
        {"/nullterm", {"a", "bb", "ccc", "ddddd", "", "e f"}},
        {"/varlen", {"a", "bb", "a longer text", "", "日本語", "x"}},
    };
    for (const Row& row : rows) EXPECT_EQ(CellTexts(row.path), row.texts) << row.path;
}

TEST_F(TableCells, WidthDecimalsAndExponentForm) {
    // The three format numbers are width, decimals and style, where style 1 is the exponent form.
    // This text has nine characters, so a width of 8 adds no blanks.
    EXPECT_EQ(CellTexts("/f32", {8, 3, 1})[0], "1.500e+00");
    EXPECT_EQ(CellTexts("/f64", {12, 2, 1})[2], "    1.00e+10");
    EXPECT_EQ(CellTexts("/f64", {4, 0, 0})[0], "   2");  // 1.5 rounds to even, as printf does
    // The width is a minimum: five digits in a width of 3 are shown whole.
    EXPECT_EQ(CellTexts("/u16", {3, 3, 0})[5], "65535");
    EXPECT_EQ(CellTexts("/i8", {0, 3, 0})[0], "-128");
    EXPECT_EQ(CellTexts("/fixed", {20, 3, 0})[1], "bb");  // strings take no width
    // A mistyped huge width is limited, never allocated.
    EXPECT_EQ(CellTexts("/u8", {1 << 30, 3, 0})[0].size(), static_cast<std::size_t>(kMaxFormatDigits));
}

// CellFormatter must give the same characters as PrintfReal for each value and format tried,
// rounding, signs, infinities and NaN included.
TEST(CellFormat, FastRealsMatchPrintf) {
    std::mt19937_64 random(7);
    // Chosen for hard rounding: 2.5 is an exact tie at no decimals, 0.0015 lies slightly off its
    // decimal value in binary, and 999.9995 is at the edge of a carry into a fourth digit. The
    // smallest and largest doubles are here too.
    std::vector<double> values{0.0,    -0.0,    0.125,   0.375,   2.5,      -2.5,    1e22,   1e-300, 5e-324,
                               1.7976931348623157e308,   0.0005,  0.0015,   999.9995, 1e15,   -123.456};
    for (int i = 0; i < 3000; ++i) {
        // Random bits reach the whole exponent range, which random numbers from an interval would
        // not. Patterns that are infinite or NaN are dropped here, and one of each kind is added
        // after the loop.
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
        // A whole number from -1000000 to 999999 times a power of two from -30 to 9. Such
        // fractions often end exactly on a tie, as 5 * 2^-1 = 2.5 does.
        values.push_back(std::ldexp(static_cast<double>(random() % 2000000) - 1000000.0, static_cast<int>(random() % 40) - 30));
        // Takes the value just pushed and rounds it to single precision, giving the kind of double
        // a float dataset produces. That value is small enough for the cast to stay in range.
        values.push_back(static_cast<double>(static_cast<float>(values.back())));
    }
    values.push_back(std::numeric_limits<double>::infinity());
    values.push_back(-std::numeric_limits<double>::infinity());
    values.push_back(std::nan(""));
    for (double value : values) {
        for (auto [width, decimals, style] : {std::tuple{8, 3, 0}, {8, 3, 1}, {0, 0, 0}, {12, 6, 0}, {3, 17, 1},
                                              {20, 40, 0}, {5, 400, 0}}) {
            // A table of one cell, so the value takes the same path as data read from a file.
            TableValues one = TableValues::FromBytes(element::Float64, ClassKind::Real, 1, 1, &value, sizeof value);
            ASSERT_EQ(CellFormatter(one, {width, decimals, style}).text(0, 0),
                      PrintfReal(value, width, decimals, style == 1))
                << value << " " << width << "." << decimals << " " << style;
        }
    }
}

TEST(CellFormat, FormatsSamplesAndHeaders) {
    // Width applies to numbers only, decimals and style to reals only. The conversion letters
    // follow the element type: signed, unsigned or 64-bit.
    EXPECT_EQ(CellFormatText(element::Int16, ClassKind::Integer, {}), "%8d");
    EXPECT_EQ(CellFormatText(element::UInt32, ClassKind::Integer, {}), "%8u");
    EXPECT_EQ(CellFormatText(element::Int64, ClassKind::Integer, {10, 3, 0}), "%10lld");
    EXPECT_EQ(CellFormatText(element::Float32, ClassKind::Real, {8, 3, 0}), "%8.3f");
    EXPECT_EQ(CellFormatText(element::Float32, ClassKind::Real, {8, 3, 1}), "%8.3e");
    EXPECT_EQ(CellFormatText(element::StrNullPad, ClassKind::String, {}), "%s");
    // The integer sample is minus ten to the power of the width, two characters longer than the
    // width: 8 gives -100000000 and 1 gives -10.
    EXPECT_EQ(SampleCellText(ClassKind::Integer, {8, 3, 0}), "-100000000");
    EXPECT_EQ(SampleCellText(ClassKind::Integer, {1, 3, 0}), "-10");
    EXPECT_EQ(SampleCellText(ClassKind::Integer, {12, 3, 0}), "-1000000000000");
    EXPECT_EQ(SampleCellText(ClassKind::Real, {8, 3, 0}), "-10000.001");
    EXPECT_EQ(SampleCellText(ClassKind::Real, {8, 3, 1}), "-1.000e+04");
    EXPECT_EQ(SampleCellText(ClassKind::String, {12, 3, 0}), "AAAAAAAAAAAA");
    // Headers are filled with zeros to four digits; longer numbers are not cut.
    EXPECT_EQ(HeaderText(0), "0000");
    EXPECT_EQ(HeaderText(102), "0102");
    EXPECT_EQ(HeaderText(123456), "123456");
}

TEST_F(TableCells, CsvBytesOfRegionsAndStrings) {
    // The padding blanks of the cell format go into the file, and each row, the last included,
    // ends with a line feed.
    EXPECT_EQ(TableCsvBytes(ReadWhole("/u16"), {}), "       0,       1,     255\n     256,   40000,   65535\n");
    // A text cell holding a comma, a double quote or a line break is quoted, inner quotes doubled;
    // every other cell is written as it is shown (the leading blank stays, unquoted).
    EXPECT_EQ(TableCsvBytes(ReadWhole("/comma"), {}), "a,\"b,c\",d\n");
    // The last cell is a single double quote. It is doubled and then enclosed, which makes four.
    EXPECT_EQ(TableCsvBytes(ReadWhole("/quotes"), {}),
              "plain,\"say \"\"hi\"\"\",\"two\nlines\"\n\"cr\rend\", lead,\"\"\"\"\n");
    EXPECT_EQ(TableCsvBytes(ReadWhole("/fixedcomma"), {}), "\"x,y\",z\n");
    // The cell texts the table window shows stay unquoted.
    TableValues quotes = ReadWhole("/quotes");
    EXPECT_EQ(CellFormatter(quotes, {}).text(0, 1), "say \"hi\"");
    EXPECT_EQ(TableCsvBytes(ReadWhole("/space"), {}), "a     ,bb    ,ccc   \ndddddd,      ,e f   \n");

    // Plane 3-2 of the cube at index 1 of dimension 1, pixels from 1 by 2, lines 0..3 by 3.
    hdf::HdfFile file = hdf::HdfFile::Open(s_dir->file("table.h5"));
    hdf::DatasetInfo info = file.Inspect("/cube");
    PlaneSelection plane = MakePlaneSelection(info.extent);
    ASSERT_TRUE(ApplyRoles(plane, {1, -2, -1, -1, -1}));
    // The default region comes first because the fields set below replace parts of it. The counts
    // must be computed again after those changes.
    SetDefaultRegion(plane);
    plane.region.startPixel = 1;
    plane.region.sizePixel = 4;
    plane.region.stridePixel = 2;
    plane.region.sizeLine = 4;
    plane.region.strideLine = 3;
    ASSERT_TRUE(ComputeCounts(plane));
    TableValues values = ReadTableValues(file, "/cube", info, plane);
    EXPECT_EQ(values.columns, 2u);
    EXPECT_EQ(values.rows, 1u);
    // Column 1 of the table is pixel 1 + 1 * 2 = 3 of the dataset: the start plus the column times
    // the stride.
    EXPECT_EQ(values.pixelOf(1), 3u);
    EXPECT_EQ(TableCsvBytes(values, {6, 2, 0}), "101.25,103.25\n");

    // A dataset with one dimension is shown as a single column, so its only extent runs down the
    // lines.
    PlaneSelection column = MakePlaneSelection({2});
    EXPECT_EQ(column.width, 1u);
}

TEST_F(TableCells, SaveWritesTheBytesOrNothing) {
    TableValues values = ReadWhole("/i8");
    std::string path = s_dir->file("out.csv");
    ASSERT_TRUE(SaveTableCsv(path, values, {4, 0, 0}));
    // The width of 4 fits -128 exactly, and the shorter numbers are filled with blanks on the
    // left.
    EXPECT_EQ(fixtures::ReadFileBytes(path), "-128,  -1,   0\n   1, 100, 127\n");
    std::string error;
    // Saving does not create the parent directory: it returns false, fills in the error text and
    // leaves nothing behind.
    EXPECT_FALSE(SaveTableCsv(s_dir->file("missing/out.csv"), values, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(s_dir->file("missing")));
}

TEST_F(TableCells, UnsupportedClassesAndDefaults) {
    hdf::HdfFile file = hdf::HdfFile::Open(s_dir->file("table.h5"));
    // For a fixed-length string the digit count is its 6 characters; a real has no such length and
    // gives -1. A class message of 0 means that the table can show the type.
    EXPECT_EQ(DefaultDigitCount(file.Inspect("/fixed")), 6);
    EXPECT_EQ(DefaultDigitCount(file.Inspect("/f32")), -1);
    EXPECT_EQ(TableClassMessage(file.Inspect("/f32")), 0);
    EXPECT_EQ(TableClassMessage(file.Inspect("/varlen")), 0);
}

// A type the table cannot show is named by its HDF5 class, not by the code a compound or an
// enumeration happens to derive (signed byte).
TEST(TableTypes, RefusedClassesAreNamed) {
    // A directory of its own, since this test stands outside the fixture and needs a different
    // file.
    fixtures::TempDir dir;
    fixtures::WritePlaneFile(dir.file("planes.h5"));
    hdf::HdfFile file = hdf::HdfFile::Open(dir.file("planes.h5"));
    const std::pair<const char*, const char*> rows[] = {
        {"/compound", "表として表示できない型です[複合型]"},
        {"/enum", "表として表示できない型です[列挙型]"},
        {"/array", "表として表示できない型です[配列型]"},
    };
    for (auto [path, message] : rows) {
        hdf::DatasetInfo info = file.Inspect(path);
        // Stops at the first wrong number, because the text below is built on the assumption that
        // the type was refused.
        ASSERT_EQ(TableClassMessage(info), msg::kNotTableType) << path;
        EXPECT_EQ(FormatString(msg::kNotTableType, {DataTypeName(info.traits)}), message);
    }
    EXPECT_EQ(DataTypeName(file.Inspect("/column").traits), "符号付き２バイト整数");
    EXPECT_EQ(DataTypeName(file.Inspect("/textone").traits), "固定長文字列(空白埋め）");
}

}  // namespace
}  // namespace kovis
