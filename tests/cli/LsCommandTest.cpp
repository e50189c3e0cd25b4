#include <gtest/gtest.h>

#include <fstream>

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
    EXPECT_EQ(result.out,
              "Data\tData\tgroup\t0\t1\n"
              "  Count BYTE [7]\t/Data/Count\tdataset\t3\t3\n"
              "  Radiance dim( 3 1000 2000 )\t/Data/Radiance\tdataset\t5\t4\n"
              "Global\tGlobal\tgroup\t0\t2\n");
    EXPECT_EQ(result.err, "");
}

TEST(KovisLs, UnopenableFileIsBadInput) {
    fixtures::TempDir dir;
    std::ofstream(dir.file("t.txt")) << "text";
    for (const std::string& path : {dir.file("t.txt"), dir.file("missing.h5")}) {
        auto result = RunKovis({"ls", path});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "HDFファイルオープンエラー\n");
    }
}

TEST(KovisLs, HelpVersionAndUsage) {
    auto help = RunKovis({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("ls"), std::string::npos);
    auto version = RunKovis({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kovis ", 0), 0u);
    EXPECT_EQ(RunKovis({"ls", "--help"}).status, 0);
    EXPECT_EQ(RunKovis({"ls"}).status, 2);
    EXPECT_EQ(RunKovis({"no-such-command"}).status, 2);
}

}  // namespace
}  // namespace kovis
