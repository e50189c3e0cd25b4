/*
 * Checks the listing that the ls command prints, along with its exit status and error text. Each
 * test that lists a file creates it in its own temporary directory, runs the program and compares
 * the captured output; the memory test goes through a shell instead, so that it can set a limit
 * first. A record is one line of five tab-separated fields, starting with the indented label, the
 * path and the kind. Status 0 stands for a complete listing, and 2 for input that was refused or
 * listed only in part.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "CliRunner.h"
#include "fixtures/CatalogueFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;

TEST(KovisLs, PrintsTheCatalogueDepthFirst) {
    fixtures::TempDir dir;
    fixtures::WriteDataGlobalFile(dir.file("a.h5"));
    auto result = RunKovis({"ls", dir.file("a.h5")});
    EXPECT_EQ(result.status, 0) << result.err;
    // The whole text is compared, so order counts too: children come directly after their parent,
    // indented by two spaces, and before the parent's next sibling.
    EXPECT_EQ(result.out,
              "Data\tData\tgroup\t0\t1\n"
              "  Count BYTE [7]\t/Data/Count\tdataset\t3\t3\n"
              "  Radiance dim( 3 1000 2000 )\t/Data/Radiance\tdataset\t5\t4\n"
              "Global\tGlobal\tgroup\t0\t2\n");
    EXPECT_EQ(result.err, "");
}

// Links are listed with their targets and never followed; a walk that could not list everything
// prints what it could and ends with status 2, naming what is missing.
TEST(KovisLs, LinksAndLostParts) {
    fixtures::TempDir dir;
    fixtures::WriteLinksFile(dir.file("l.h5"));
    auto links = RunKovis({"ls", dir.file("l.h5")});
    EXPECT_EQ(links.status, 0) << links.err;
    // The second field is the path of the link itself, while the target appears only in the label.
    EXPECT_NE(links.out.find("  soft -> /A/B/values\t/A/soft\tsoft-link\t0\t0\n"), std::string::npos) << links.out;
    EXPECT_NE(links.out.find("dangling -> /nowhere\t/dangling\tbroken-soft-link\t0\t0\n"), std::string::npos);
    EXPECT_NE(links.out.find("  external -> missing.h5:/x\t/A/external\texternal-link\t0\t0\n"), std::string::npos);

    // 1002 asks for more depth than the walk lists. The run must still print 2 * 1000 + 1 = 2001
    // lines and report the remainder as a single lost part.
    fixtures::WriteDeepFile(dir.file("deep.h5"), 1002);
    auto deep = RunKovis({"ls", dir.file("deep.h5")}, 120);
    EXPECT_EQ(deep.status, 2) << deep.err.substr(0, 500);
    EXPECT_EQ(std::count(deep.out.begin(), deep.out.end(), '\n'), 2 * 1000 + 1);  // 1000 levels and a group
    EXPECT_NE(deep.err.find("1 part(s) of the file could not be listed"), std::string::npos) << deep.err.substr(0, 500);
}

TEST(KovisLs, UnopenableFileIsBadInput) {
    fixtures::TempDir dir;
    std::ofstream(dir.file("t.txt")) << "text";
    // A file that exists but is not HDF5 and a path that does not exist must begin with the same
    // message. Only the start is compared, which leaves the cause after it open.
    for (const std::string& path : {dir.file("t.txt"), dir.file("missing.h5")}) {
        auto result = RunKovis({"ls", path});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("HDFファイルオープンエラー\n" + path + ": cannot open the file", 0), 0u) << result.err;
    }
}

// Control characters in names and values never break a record's line or reach the terminal.
TEST(KovisLs, OneRecordIsOneLineWithControlsEscaped) {
    fixtures::TempDir dir;
    fixtures::WriteHostileNamesFile(dir.file("h.h5"));
    auto result = RunKovis({"ls", dir.file("h.h5")});
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    std::vector<std::string> records;
    for (std::string line; std::getline(lines, line);) {
        records.push_back(line);
        // Four tabs separate five fields. A raw tab in a name would raise this count, and a raw
        // newline would raise the number of records checked below.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
    }
    EXPECT_EQ(records.size(), 7u);
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.out.find('\x07'), std::string::npos);
    EXPECT_NE(result.out.find("esc\\x1b[31mred dim( 2 )\t/esc\\x1b[31mred\tdataset"), std::string::npos) << result.out;
    // A backslash in the value is doubled, so an escape such as \n can be told apart from a
    // backslash that was in the data.
    EXPECT_NE(result.out.find("text str [two\\nlines\\x1b]0;title\\x07 back\\\\slash]\t/text\t"), std::string::npos);
    EXPECT_NE(result.out.find("line\\nbreak\tline\\nbreak\tgroup"), std::string::npos);
    EXPECT_NE(result.out.find("  tab\\there long [7]\t/line\\nbreak/tab\\there\tdataset"), std::string::npos);
    EXPECT_NE(result.out.find("huge\t/huge\tdataset"), std::string::npos);
    // Bounds the output so that the huge value cannot be printed at its declared length.
    EXPECT_LT(result.out.size(), 2000u);
}

// A 1.6 KB file declaring a 4 GiB string lists under a 1 GiB address-space limit.
TEST(KovisLs, ADeclaredHugeValueNeedsNoMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#else
    fixtures::TempDir dir;
    fixtures::WriteHostileNamesFile(dir.file("h.h5"));
    // ulimit -v counts in KiB, so 1048576 is 1 GiB. exec replaces the shell with the program,
    // which makes the status its own, and 2>&1 puts its errors into the file shown on failure.
    std::string command = "ulimit -v 1048576; exec '" KOVIS_CLI_PATH "' ls '" + dir.file("h.h5") + "' > '" +
                          dir.file("out.txt") + "' 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << fixtures::ReadFileBytes(dir.file("out.txt"));
    EXPECT_NE(fixtures::ReadFileBytes(dir.file("out.txt")).find("huge\t/huge\tdataset"), std::string::npos);
#endif
}

TEST(KovisLs, HelpVersionAndUsage) {
    auto help = RunKovis({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("ls"), std::string::npos);
    auto version = RunKovis({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the prefix is fixed, so a new version number does not break the test.
    EXPECT_EQ(version.out.rfind("kovis ", 0), 0u);
    EXPECT_EQ(RunKovis({"ls", "--help"}).status, 0);
    EXPECT_EQ(RunKovis({"ls"}).status, 2);
    EXPECT_EQ(RunKovis({"no-such-command"}).status, 2);
}

}  // namespace
}  // namespace kovis
