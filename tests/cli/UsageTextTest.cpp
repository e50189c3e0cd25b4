// The help of `kovis` and of every subcommand, byte for byte as pinned in tests/cli/help/, and the
// exact texts of the usage faults the option parser reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliRunner.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;

// The directory comes from the macro KOVIS_CLI_HELP_DIR, which the build has to define. An
// intended change to a help text needs the matching pinned file changed with it, since a single
// differing byte fails.
TEST(KovisUsage, HelpTextsAreThePinnedOnes) {
    const std::string dir = KOVIS_CLI_HELP_DIR;
    EXPECT_EQ(RunKovis({"--help"}).out, fixtures::ReadFileBytes(dir + "/kovis.txt"));
    for (const char* command :
         {"ls", "table", "image", "composite", "product", "stretch", "filter", "median", "ratio", "demo", "info", "stats",
          "profile"}) {
        const std::string pinned = fixtures::ReadFileBytes(dir + "/" + command + ".txt");
        // An empty pinned file would equal the output of a command that printed nothing, so it
        // stops the test here.
        ASSERT_FALSE(pinned.empty()) << command;
        for (const char* flag : {"--help", "-h"}) {
            auto help = RunKovis({command, flag});
            EXPECT_EQ(help.status, 0) << command;
            EXPECT_EQ(help.out, pinned) << command << " " << flag;
            EXPECT_EQ(help.err, "") << command;
        }
    }
}

// The input path names no existing file, yet the expected text is the usage fault alone. Arguments
// therefore have to be checked before the file is opened.
TEST(KovisUsage, FaultsNameTheArgumentAndShowTheUsage) {
    const std::string file = "/nonexistent/in.h5";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // These lines are shared by the cases below. The image and composite faults end with one more
    // empty line, while those of table and product do not, hence the extra newline added in some
    // rows.
    const std::string tableUsage = "usage: kovis table FILE DATASET [options] [-o OUT.csv]\n";
    const std::string imageUsage = "usage: kovis image FILE DATASET [options] -o OUT.bmp\n";
    const std::string compositeUsage = "usage: kovis composite FILE RED GREEN BLUE [options] -o OUT.bmp\n";
    const std::string productUsage = "usage: kovis product FILE -o OUT.bmp [--at X,Y]...\n";
    // Where a row holds two faults, it pins which one is reported. Parsing runs from left to
    // right, so "--at 1 --zz" complains of --at, while a good "--at=1,2" lets --zz through to be
    // named. A bad option also comes before a missing -o, as in the row with --stretch. Flags that
    // take no value, such as --exponent, become unknown options when written with "=1".
    const std::vector<Case> cases = {
        {{"table", file}, "kovis table: expected FILE and DATASET\n" + tableUsage},
        {{"table", file, "d", "--bogus"}, "kovis table: unknown option --bogus\n" + tableUsage},
        {{"table", file, "d", "--start"}, "kovis table: option --start needs a value\n" + tableUsage},
        {{"table", file, "d", "--exponent=1"}, "kovis table: unknown option --exponent=1\n" + tableUsage},
        {{"image", file, "d"}, "kovis image: -o OUT.bmp is required\n" + imageUsage + "\n"},
        {{"image", file, "d", "-o", "x", "--rainbow=1"}, "kovis image: unknown option --rainbow=1\n" + imageUsage + "\n"},
        {{"image", file, "d", "--stretch"}, "kovis image: option --stretch needs a value\n" + imageUsage + "\n"},
        {{"composite", file, "r", "g", "b", "--rainbow"},
         "kovis composite: unknown option --rainbow\n" + compositeUsage + "\n"},
        {{"composite", file, "r", "g", "b", "--slice=1=0", "-o", "x"},
         "kovis composite: the band texts choose the planes: \"PATH[*,*,INDEX]\" instead of --plane and "
         "--slice\n" +
             compositeUsage + "\n"},
        {{"product", file, "-o"}, "kovis product: -o needs a value\n" + productUsage},
        {{"product", file, "--at", "1", "--zz"},
         "kovis product: --at takes a picture position X,Y (two integers): 1\n" + productUsage},
        {{"product", file, "-o", "x", "--at=1,2", "--zz"}, "kovis product: unknown option --zz\n" + productUsage},
        // The processing commands take "-x" as a file name: only "--" starts their options.
        {{"median", "a", "b", "-x"}, "kovis median: expected IN.bmp and OUT.bmp\n"},
        {{"median", "a", "b", "--x"}, "kovis median: unknown option --x\n"},
        {{"stretch", "a", "b", "--range"}, "kovis stretch: option --range needs a value\n"},
        {{"stretch", "a", "b", "--auto=1"}, "kovis stretch: unknown option --auto=1\n"},
        {{"filter", "a", "b", "--kernel", "1", "--index", "2"}, "kovis filter: --index goes with --list\n"},
        {{"ratio", "a", "b", "--b=X"}, "kovis ratio: --a and --b take R, G or B\n"},
        {{"ratio", "a", "b", "--c", "R"}, "kovis ratio: unknown option --c\n"},
        {{"ls"}, "usage: kovis ls FILE\n"},
        // The decoder options before the command, either spelling of their value.
        {{"--timeout", "x", "ls"}, "kovis: --timeout takes a whole number\n"},
        {{"--in-process", "--memory-limit"}, "kovis: --memory-limit takes a whole number\n"},
        {{"--timeout=5", "--in-process", "ls"}, "usage: kovis ls FILE\n"},
        {{"demo", "a", "b"}, "usage: kovis demo DIR\n"},
    };
    for (const Case& c : cases) {
        // The joined arguments serve only as the failure message, to tell which row of the table
        // failed.
        std::string line;
        for (const auto& arg : c.args) line += arg + " ";
        auto result = RunKovis(c.args);
        EXPECT_EQ(result.status, 2) << line;
        EXPECT_EQ(result.err, c.err) << line;
        // Faults go to standard error only, so output piped to another program stays empty.
        EXPECT_EQ(result.out, "") << line;
    }
}

}  // namespace
}  // namespace kovis
