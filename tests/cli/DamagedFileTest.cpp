// The command-line tool on damaged HDF5 files: every run ends by itself, with status 0 (what could
// be read) or 2 (the message), within the time limit; never by a signal.
#include <gtest/gtest.h>

#include <memory>

#include "CliRunner.h"
#include "fixtures/DamagedFiles.h"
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

TEST_F(DamagedFiles, ListingEndsCleanly) { ExpectCleanEnds({"ls", "FILE"}); }

TEST_F(DamagedFiles, TableEndsCleanly) { ExpectCleanEnds({"table", "FILE", "DATASET"}); }

TEST_F(DamagedFiles, ImageEndsCleanly) { ExpectCleanEnds({"image", "FILE", "DATASET", "-o", "OUT"}); }

}  // namespace
}  // namespace kovis
