// Physical values and no data on the command line: `kovis table` (and --raw), `kovis stats`,
// the no-data colour of `kovis image`, and the table's fallback to exponent form.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <map>
#include <sstream>

#include "CliRunner.h"
#include "fixtures/CfValueFiles.h"
#include "fixtures/DatasetFiles.h"
#include "fixtures/NetcdfStyleFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;

class KovisValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WriteCfValueFile(s_dir->file("cf.h5"));
        fixtures::WriteNetcdfStyleFile(s_dir->file("g.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Cf() { return s_dir->file("cf.h5"); }
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* KovisValues::s_dir = nullptr;

std::vector<std::string> Cells(const std::string& csv) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : csv) {
        if (c == ',' || c == '\n') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

TEST_F(KovisValues, TableShowsPhysicalValuesAndEmptyNoData) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"/scaled"}, "  45.700,,   0.120\n   0.000,   0.010,  -0.010\n"},
        {{"/scaled", "--raw"}, "    4570,    -999,      12\n       0,       1,      -1\n"},
        // 33934 x 0.5 - 5000 does not fit "%8.3f": exponent form with the digits it needs.
        {{"/packed"}, "1.1967e+04,-4.9500e+03\n"},
        {{"/packed", "--raw"}, "   33934,     100\n"},
        {{"/u8", "--raw"}, "     255,       1\n"},
        {{"/u16"}, "   65535,       1\n"},
        {{"/u32"}, "4294967295,       1\n"},
        {{"/u64"}, "18446744073709551615,       1\n"},
        {{"/ranged"}, ",   2.000,   3.000,\n"},
        {{"/ranged", "--raw"}, "   1.000,   2.000,   3.000,   4.000\n"},
        // A chosen format is kept, even where it loses the values.
        {{"/tiny", "--size", "2,1", "--decimals", "3"}, "   0.000,   0.000\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"table", Cf()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args[2]);
        auto result = RunKovis(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

// Values from 1e-12 and from 1e-30 to 1e30 fall back to exponent form with enough digits that
// every cell reads back to the stored value.
TEST_F(KovisValues, SmallAndLargeMagnitudesReadBack) {
    auto tiny = RunKovis({"table", Cf(), "/tiny"});
    ASSERT_EQ(tiny.status, 0) << tiny.err;
    std::vector<std::string> cells = Cells(tiny.out);
    ASSERT_EQ(cells.size(), 20u);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(std::strtof(cells[static_cast<std::size_t>(k)].c_str(), nullptr), 1e-12f + static_cast<float>(k) * 2e-9f)
            << cells[static_cast<std::size_t>(k)];
    auto wide = RunKovis({"table", Cf(), "/wide"});
    ASSERT_EQ(wide.status, 0) << wide.err;
    cells = Cells(wide.out);
    ASSERT_EQ(cells.size(), 61u);
    for (int e = -30; e <= 30; ++e)
        EXPECT_EQ(std::strtod(cells[static_cast<std::size_t>(e + 30)].c_str(), nullptr), std::pow(10.0, e));
}

std::map<std::string, std::string> StatsLines(const std::string& out) {
    std::map<std::string, std::string> lines;
    std::istringstream in(out);
    std::string name, value;
    while (in >> name >> value) lines[name] = value;
    return lines;
}

TEST_F(KovisValues, StatsOfPhysicalValuesLeaveNoDataOut) {
    auto result = RunKovis({"stats", Cf(), "/scaled"});
    ASSERT_EQ(result.status, 0) << result.err;
    auto lines = StatsLines(result.out);
    EXPECT_EQ(result.out.substr(0, result.out.find("min")), "count 5\nnodata 1\n");
    EXPECT_EQ(lines["min"], "-0.01");
    EXPECT_EQ(lines["max"], "45.7");
    const double values[] = {45.7f, 0.12f, 0.0f, 0.01f, -0.01f};
    double mean = 0, squares = 0;
    for (double v : values) mean += v / 5;
    for (double v : values) squares += (v - mean) * (v - mean) / 5;
    EXPECT_NEAR(std::strtod(lines["mean"].c_str(), nullptr), mean, 1e-12);
    EXPECT_NEAR(std::strtod(lines["std"].c_str(), nullptr), std::sqrt(squares), 1e-12);
    EXPECT_EQ(std::strtod(lines["median"].c_str(), nullptr), static_cast<double>(0.01f));

    result = RunKovis({"stats", Cf(), "/scaled", "--raw"});
    lines = StatsLines(result.out);
    EXPECT_EQ(result.out.substr(0, result.out.find("std")), "count 5\nnodata 1\nmin -1\nmax 4570\nmean 916.4\n");
    EXPECT_NEAR(std::strtod(lines["std"].c_str(), nullptr), 1826.8060214483637, 1e-9);  // numpy's std
    EXPECT_EQ(lines["median"], "1");
    // An even count takes the mean of the two middle values; the region options apply.
    result = RunKovis({"stats", Cf(), "/ranged"});
    EXPECT_EQ(result.out, "count 2\nnodata 2\nmin 2\nmax 3\nmean 2.5\nstd 0.5\nmedian 2.5\n");
    result = RunKovis({"stats", Cf(), "/scaled", "--raw", "--start", "1,1", "--size", "2,1"});
    EXPECT_EQ(StatsLines(result.out)["count"], "2");
    EXPECT_EQ(StatsLines(result.out)["max"], "1");  // 1 and -1
    // Nothing valid: the figures are not numbers.
    result = RunKovis({"stats", Cf(), "/ranged", "--size", "1,1"});
    EXPECT_EQ(result.out, "count 0\nnodata 1\nmin nan\nmax nan\nmean nan\nstd nan\nmedian nan\n");
}

TEST_F(KovisValues, StatsRefusals) {
    fixtures::TempDir dir;
    fixtures::WriteTableFile(dir.file("t.h5"));
    auto result = RunKovis({"stats", dir.file("t.h5"), "/comma"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err, "");
    result = RunKovis({"stats", Cf(), "/nothing"});
    EXPECT_EQ(result.status, 2);
    result = RunKovis({"stats", Cf()});
    EXPECT_EQ(result.status, 2);
}

// No-data pixels take the no-data colour (the default, or --nodata-colour); others do not.
TEST_F(KovisValues, ImagePaintsNoDataInItsOwnColour) {
    const std::string out = s_dir->file("nodata.bmp");
    for (const auto& [option, colour] : {std::pair<std::string, std::string>{"", std::string("\x78\x00\xa0", 3)},
                                         {"--nodata-colour=1,2,3", std::string("\x03\x02\x01", 3)}}) {
        std::vector<std::string> args = {"image", Cf(), "/scaled", "-o", out};
        if (!option.empty()) args.push_back(option);
        auto result = RunKovis(args);
        ASSERT_EQ(result.status, 0) << result.err;
        std::ifstream in(out, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 3 x 2 picture, bottom-up rows of 12 bytes after the 54-byte header: line 0 is the second row.
        ASSERT_EQ(bytes.size(), 54u + 24u);
        EXPECT_EQ(bytes.substr(54 + 12 + 3, 3), colour) << option;
        EXPECT_NE(bytes.substr(54 + 12, 3), colour) << option;
    }
    for (const char* bad : {"1,2", "1,2,256", "a,b,c", "1,2,3,"}) {
        auto result = RunKovis({"image", Cf(), "/scaled", "-o", out, "--nodata-colour", bad});
        EXPECT_EQ(result.status, 2) << bad;
    }
}

}  // namespace
}  // namespace kovis
