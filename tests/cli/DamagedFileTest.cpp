// The command-line tool on damaged HDF5 files: every run ends by itself, with status 0 (what could
// be read) or 2 (the message), within the time limit; never by a signal.
#include <gtest/gtest.h>

#include <memory>

#include "CliRunner.h"
#include "fixtures/DamagedFiles.h"
#include "fixtures/DamagedSizeFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::CliResult;
using testing::RunKovis;

constexpr int kTimeLimitSeconds = 10;

class DamagedFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<fixtures::TempDir>();
        s_files = fixtures::WriteDamagedFiles(s_dir->path().string());
    }
    static void TearDownTestSuite() {
        s_files.clear();
        s_dir.reset();
    }

    // Runs `pattern` on every file ("FILE", "DATASET" and "OUT" stand for the file's path, its
    // dataset and an output in the test's directory), the decoder's watchdog below the time limit.
    static void ExpectCleanEnds(const std::vector<std::string>& pattern) {
        std::vector<std::vector<std::string>> runs;
        for (const fixtures::DamagedFile& file : s_files) {
            std::vector<std::string> args{"--timeout", "5"};
            for (const std::string& arg : pattern)
                args.push_back(arg == "FILE" ? file.path : arg == "DATASET" ? file.dataset
                               : arg == "OUT"  ? s_dir->file(file.name + ".bmp")
                                               : arg);
            runs.push_back(std::move(args));
        }
        std::vector<CliResult> results = testing::RunKovisMany(runs, kTimeLimitSeconds);
        for (std::size_t i = 0; i < s_files.size(); ++i) {
            const CliResult& result = results[i];
            const std::string& name = s_files[i].name;
            EXPECT_FALSE(result.timedOut) << name << ": still running after " << kTimeLimitSeconds << " s";
            EXPECT_EQ(result.signal, 0) << name << ": ended by signal " << result.signal << "\n" << result.err;
            EXPECT_TRUE(result.status == 0 || result.status == 2) << name << ": status " << result.status << "\n"
                                                                  << result.err;
        }
    }

    static std::unique_ptr<fixtures::TempDir> s_dir;
    static std::vector<fixtures::DamagedFile> s_files;
};
std::unique_ptr<fixtures::TempDir> DamagedFiles::s_dir;
std::vector<fixtures::DamagedFile> DamagedFiles::s_files;

TEST_F(DamagedFiles, TheCorpusDamagesEveryKindOfStructure) {
    for (const char* kind : {"-cut-", "-TREE-", "-HEAP-", "-SNOD-", "-OHDR-", "-FRHP-", "-BTHD-", "-GCOL-", "-header-",
                             "-extent-huge"}) {
        bool found = false;
        for (const auto& file : s_files) found = found || file.name.find(kind) != std::string::npos;
        EXPECT_TRUE(found) << "no damaged file of kind " << kind;
    }
}

TEST_F(DamagedFiles, IntactBasesReadCompletely) {
    for (const auto& file : s_files) {
        if (file.name.find("-intact") == std::string::npos || file.dataset != "/Data/Chunked") continue;
        SCOPED_TRACE(file.name);
        CliResult ls = RunKovis({"ls", file.path}, kTimeLimitSeconds);
        EXPECT_EQ(ls.status, 0) << ls.err;
        EXPECT_NE(ls.out.find("/Wide/set39\tdataset"), std::string::npos);
        CliResult table = RunKovis({"table", file.path, "/Data/Chunked", "--size", "2,1"}, kTimeLimitSeconds);
        EXPECT_EQ(table.status, 0) << table.err;
        EXPECT_EQ(table.out, "       0,       7\n");
    }
}

// A plane wider than a region can be says so when no size was typed, and a typed part of it reads.
TEST_F(DamagedFiles, APlaneBeyondTheRegionLimitAsksForAPart) {
    for (const auto& file : s_files) {
        if (file.name.find("-intact") == std::string::npos || file.dataset != "/Data/Chunked") continue;
        SCOPED_TRACE(file.name);
        CliResult whole = RunKovis({"table", file.path, "/Data/Huge"}, kTimeLimitSeconds);
        EXPECT_EQ(whole.status, 2);
        EXPECT_EQ(whole.err, "the plane of 1099511627776 x 1099511627776 values is too large for one region; choose a "
                             "part of it with --start and --size: --size pixel 0 から 4294967295 までの整数を入力してください。\n");
        CliResult typed = RunKovis({"table", file.path, "/Data/Huge", "--size", "4294967296,1"}, kTimeLimitSeconds);
        EXPECT_EQ(typed.status, 2);
        EXPECT_EQ(typed.err, "正の整数を入力してください。\n");  // typed: beyond a field's range
        CliResult part = RunKovis({"table", file.path, "/Data/Huge", "--start", "4294967000,7", "--size", "2,1"},
                                  kTimeLimitSeconds);
        EXPECT_EQ(part.status, 0) << part.err;
        EXPECT_EQ(part.out, "   0.000,   0.000\n");
    }
}

TEST_F(DamagedFiles, ListingEndsCleanly) { ExpectCleanEnds({"ls", "FILE"}); }

TEST_F(DamagedFiles, TableEndsCleanly) { ExpectCleanEnds({"table", "FILE", "DATASET"}); }

TEST_F(DamagedFiles, ImageEndsCleanly) { ExpectCleanEnds({"image", "FILE", "DATASET", "-o", "OUT"}); }

// A damaged size is the file's fault, told with HDF5's reason; only a refused allocation within
// the machine's means is the decoder's memory cap.
TEST(DamagedSizes, AreReportedAsDamageNotAsTheMemoryCap) {
    fixtures::TempDir dir;
    const fixtures::DamagedSizeFiles files = fixtures::WriteDamagedSizeFiles(dir.path().string());
    const std::string hugeEnum = files.hugeEnum, overlong = files.overlongAttribute;
    struct Case {
        std::vector<std::string> args;
        std::string begins;    // the first line(s) of standard error
        std::string contains;  // the detail
        bool needsTheRecord;   // only the decoder's own allocator knows the refused size
    };
    const std::string damaged = "(the object is damaged: HDF5 asked for 281470681677825 bytes at once, more than this "
                                "machine's memory; memory allocation failed)";
    const Case cases[] = {
        {{"--memory-limit", "256", "table", hugeEnum, "/e"}, "HDFファイルオープンエラー\n" + hugeEnum + ": /e: ",
         "cannot open the dataset " + damaged, true},
        {{"--memory-limit", "256", "info", hugeEnum, "/e"}, "kovis info: " + hugeEnum + ": /e: ",
         "cannot open the object " + damaged, true},
        {{"--memory-limit", "256", "info", overlong, "/d"}, "kovis info: " + overlong + ": /d: ",
         "(data size exceeds buffer size)", false},
        // Stopped at the first allocation past what a chunk of 8 KiB can need, not after 256 MiB.
        {{"--memory-limit", "256", "table", files.deflateBomb, "/b"},
         "HDFファイルオープンエラー\n" + files.deflateBomb + ": /b: ",
         "cannot read the dataset (the stored data are damaged: decoding them asked for ", true},
        {{"--memory-limit", "256", "stats", files.deflateBomb, "/b"},
         "HDFファイルオープンエラー\n" + files.deflateBomb + ": /b: ",
         " bytes they can need; memory allocation failed for deflate uncompression)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[2] + " " + c.args[4]);
#if defined(__SANITIZE_ADDRESS__)
        if (c.needsTheRecord) continue;  // the sanitizer's allocator keeps no record of refusals
#endif
        const CliResult result = RunKovis(c.args, kTimeLimitSeconds);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.err.rfind(c.begins, 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.contains), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("memory limit"), std::string::npos) << result.err;
    }
}

// A damaged object's name reaches the warning escaped, HDF5's stack included: no escape sequence
// or bell from the file gets to the terminal.
TEST(DamagedSizes, WalkWarningsEscapeNamesFromTheFile) {
    fixtures::TempDir dir;
    const std::string file = fixtures::WriteDamagedSizeFiles(dir.path().string()).escapedDamage;
    const CliResult result = RunKovis({"ls", file}, kTimeLimitSeconds);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("/ok\tdataset"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.rfind("kovis: " + file + ": /bad\\x1b[2J\\x07: ", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\x07'), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kovis
