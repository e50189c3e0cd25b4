/*
 * Runs `kovis table` with many argument lists and compares exit status, standard output and
 * standard error with literal expected text. The suite writes two HDF5 files once into a shared
 * temporary directory, and its tests only read them, so their order does not matter. Expected
 * cells follow from simple fill rules in the data, so a wrong axis, cut or stride shows up as a
 * wrong number. Successful runs are checked for their exact CSV bytes, and refused ones for status
 * 2, an empty output and the message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "fixtures/DatasetFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;

class KovisTable : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so writing the HDF5 files is not repeated for
    // each test. Planes() and Table() dereference s_dir and work only between this call and
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WritePlaneFile(s_dir->file("planes.h5"));
        fixtures::WriteTableFile(s_dir->file("table.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Planes() { return s_dir->file("planes.h5"); }
    static std::string Table() { return s_dir->file("table.h5"); }
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* KovisTable::s_dir = nullptr;

TEST_F(KovisTable, PlaneSliceAndRegionOfACube) {
    // Plane 3-2 cut at index 2 of dimension 1: lines 10, 13 and pixels 5, 9, 13.
    auto result = RunKovis({"table", Planes(), "/cube", "--plane", "3-2", "--slice", "1=2", "--start", "5,10",
                            "--size", "12,6", "--stride", "4,3", "--digits", "6"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, " 21005, 21009, 21013\n 21305, 21309, 21313\n");
    EXPECT_EQ(result.err, "");

    // Plane 2-1 (dimension 2 across, dimension 1 down) cut at column 7 of dimension 3.
    result = RunKovis({"table", Planes(), "/cube", "--plane=2-1", "--slice=3=7", "--size=3,3", "--digits=1"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "7,107,207\n10007,10107,10207\n20007,20107,20207\n");
}

TEST_F(KovisTable, DefaultsAreTheDialogs) {
    // Rank 3 without options: the last two dimensions, cut at 0; 8 digits.
    auto result = RunKovis({"table", Planes(), "/cube", "--size", "2,2"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "       0,       1\n     100,     101\n");
    // Rank 1: one column of 100 lines.
    result = RunKovis({"table", Planes(), "/column"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 100);
    // Two rows of eight characters and a newline each make the 18 characters compared.
    EXPECT_EQ(result.out.substr(0, 18), "       0\n      -1\n");
    // Rank 0: its one value.
    result = RunKovis({"table", Planes(), "/scalar"});
    EXPECT_EQ(result.out, "      42\n");
    // Strings start at their stored size; reals at 8.3.
    result = RunKovis({"table", Table(), "/comma"});
    EXPECT_EQ(result.out, "a,\"b,c\",d\n");
    result = RunKovis({"table", Table(), "/quotes"});
    // A comma, a quote, a line feed or a carriage return puts a cell in quotes, and inner quotes
    // are doubled. A leading blank alone does not, so " lead" stays bare.
    EXPECT_EQ(result.out, "plain,\"say \"\"hi\"\"\",\"two\nlines\"\n\"cr\rend\", lead,\"\"\"\"\n");
    result = RunKovis({"table", Table(), "/f32", "--size", "2,1"});
    EXPECT_EQ(result.out, "   1.500,  -1.500\n");
    result = RunKovis({"table", Table(), "/f32", "--size", "2,1", "--exponent", "--decimals", "2", "--digits", "10"});
    EXPECT_EQ(result.out, "  1.50e+00, -1.50e+00\n");
    result = RunKovis({"table", Table(), "/u32"});
    // Values above 2147483647 must print as unsigned, and ten digits overrun the default width of
    // 8 without being cut.
    EXPECT_EQ(result.out, "       0,       1,2147483647\n2147483648,4000000000,4294967295\n");
}

TEST_F(KovisTable, FileOutputIsTheSameBytes) {
    fixtures::TempDir out;
    auto toStdout = RunKovis({"table", Table(), "/cube", "--plane", "3-1", "--slice", "2=3"});
    auto toFile = RunKovis({"table", Table(), "/cube", "--plane", "3-1", "--slice", "2=3", "-o", out.file("t.csv")});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(fixtures::ReadFileBytes(out.file("t.csv")), toStdout.out);
    // Three cells of eight characters and a comma each are 27 characters.
    EXPECT_EQ(toStdout.out.substr(0, 27), "  30.250,  31.250,  32.250,");

    // The parent directories do not exist. A failed write exits with 1, apart from the 2 for bad
    // input, and must not create "no" on the way.
    auto unwritable = RunKovis({"table", Table(), "/u8", "-o", out.file("no/such/dir.csv")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_FALSE(unwritable.err.empty());
    EXPECT_FALSE(std::filesystem::exists(out.file("no")));
}

// A one-dimensional dataset has one column: its pixel region is start 0, size 1, stride 1.
// Anything else is refused before reading, so no cell ever shows memory the read did not fill.
TEST_F(KovisTable, OneDimensionalDatasetsHaveOneColumn) {
    const std::string oneOnly = "1 から 1 までの整数を入力してください。\n";
    struct Row {
        std::string dataset;
        std::vector<std::string> options;
        std::string message;
    };
    // The first number of each pair is the pixel and the second the line. The line numbers here
    // are acceptable, so the refusal comes from the pixel number alone, whose range has shrunk to
    // a single value.
    const Row refused[] = {
        {"/column", {"--size", "4,6"}, oneOnly},
        {"/column", {"--size", "0,6"}, oneOnly},
        {"/column", {"--stride", "2,1"}, oneOnly},
        {"/column", {"--start", "3,0"}, "0 から 0 までの整数を入力してください。\n"},
        {"/textcolumn", {"--size", "20,20"}, oneOnly},
    };
    for (const Row& row : refused) {
        std::vector<std::string> args{"table", Planes(), row.dataset};
        args.insert(args.end(), row.options.begin(), row.options.end());
        auto result = RunKovis(args);
        EXPECT_EQ(result.status, 2) << row.dataset << " " << row.options[1];
        EXPECT_EQ(result.err, row.message) << row.dataset << " " << row.options[1];
        EXPECT_EQ(result.out, "");
    }
    auto lines = RunKovis({"table", Planes(), "/column", "--size", "1,6", "--start", "0,2", "--stride", "1,2"});
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, "      -2\n      -4\n      -6\n");
    auto texts = RunKovis({"table", Planes(), "/textcolumn", "--size", "1,3", "--start", "0,27"});
    ASSERT_EQ(texts.status, 0) << texts.err;
    EXPECT_EQ(texts.out, "t27\nt28\nt29\n");
}

TEST_F(KovisTable, BadInputPrintsTheMessageAndExits2) {
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    // Each row breaks one rule. Dimension 1 of /cube accepts index 2 above but not 3, and /matrix
    // has no dimension left to cut. In the last rows the range depends on the other values:
    // starting at pixel 4 of 6 leaves a size of at most 2.
    const Row rows[] = {
        {{Planes(), "/six"}, "次元数は５次元までです"},
        {{Planes(), "/cube", "--slice", "1=3"}, "断面次元の指定が不正です"},
        {{Planes(), "/cube", "--slice", "1=-1"}, "断面次元の指定が不正です"},
        {{Planes(), "/cube", "--slice", "3=0"}, "断面次元の指定が不正です"},  // dimension 3 is the pixel axis
        {{Planes(), "/cube", "--plane", "2-3"}, "断面次元の指定が不正です"},
        {{Planes(), "/matrix", "--slice", "1=0"}, "断面次元の指定が不正です"},
        {{Planes(), "/cube", "--slice", "1=x"}, "整数を入力してください。"},
        {{Planes(), "/compound"}, "表として表示できない型です[複合型]"},
        {{Planes(), "/enum"}, "表として表示できない型です[列挙型]"},
        {{Planes(), "/array"}, "表として表示できない型です[配列型]"},
        {{Planes(), "/matrix", "--stride", "0,1"}, "1 から 4294967295 までの整数を入力してください。"},
        {{Planes(), "/matrix", "--start", "-1,0"}, "正の整数を入力してください。"},
        {{Planes(), "/matrix", "--size", "3"}, "正の整数を入力してください。"},
        {{Planes(), "/matrix", "--digits", "x"}, "正の整数を入力してください。"},
        // Beyond the plane: refused before reading, naming the value to change and its range.
        {{Planes(), "/matrix", "--start", "4,0"},
         "the region reaches beyond the plane of 6 x 4 values: --size pixel 0 から 2 までの整数を入力してください。"},
        {{Planes(), "/matrix", "--start", "0,4", "--size", "6,1"},
         "the region reaches beyond the plane of 6 x 4 values: --start line 0 から 3 までの整数を入力してください。"},
        {{Planes(), "/matrix", "--size", "6,5"},
         "the region reaches beyond the plane of 6 x 4 values: --size line 0 から 4 までの整数を入力してください。"},
    };
    // HDF5's refusals name the file, the object and the library's reason on a line of their own.
    auto missing = RunKovis({"table", Planes(), "/missing"});
    EXPECT_EQ(missing.status, 2);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text after the bracket is HDF5's own reason and is left unpinned.
    EXPECT_EQ(missing.err.rfind("HDFファイルオープンエラー\n" + Planes() + ": /missing: cannot open the dataset (", 0), 0u)
        << missing.err;
    auto absent = RunKovis({"table", s_dir->file("none.h5"), "/cube"});
    EXPECT_EQ(absent.status, 2);
    EXPECT_EQ(absent.err.rfind("HDFファイルオープンエラー\n" + s_dir->file("none.h5") + ": cannot open the file", 0), 0u)
        << absent.err;
    for (const Row& row : rows) {
        std::vector<std::string> args{"table"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        auto result = RunKovis(args);
        EXPECT_EQ(result.status, 2) << row.args.back();
        EXPECT_EQ(result.err, row.message + "\n") << row.args.back();
        EXPECT_EQ(result.out, "") << row.args.back();
    }
    auto usage = RunKovis({"table", Planes()});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage: kovis table"), std::string::npos);
    EXPECT_EQ(RunKovis({"table", Planes(), "/cube", "--bogus"}).status, 2);
    // An option that ends the argument list without its value is refused like an unknown one.
    EXPECT_EQ(RunKovis({"table", Planes(), "/cube", "--stride"}).status, 2);
}

}  // namespace
}  // namespace kovis
