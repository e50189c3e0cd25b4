// Many kovis runs at once, as an archive is processed with GNU parallel or a job array: each run
// gives the bytes it gives alone, runs writing the same output leave one complete output and no
// temporary file, and runs over one remote file do not disturb each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "CliRunner.h"
#include "fixtures/RangeServer.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;
using testing::RunKovisMany;
using namespace fixtures;

std::set<std::string> Names(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(ConcurrentRuns, EachRunGivesWhatItGivesAlone) {
    TempDir dir;
    ASSERT_EQ(RunKovis({"demo", dir.path().string()}).status, 0);
    const std::string granule = dir.file("sample_granule.h5");
    TempDir out;
    // Alone, one after the other.
    struct Job {
        std::vector<std::string> args;  // "OUT" stands for the output file
        std::string name;
    };
    const std::vector<Job> jobs = {
        {{"image", granule, "/Data/Radiance", "--slice", "1=0", "-o", "OUT"}, "band0.bmp"},
        {{"image", granule, "/Data/Radiance", "--slice", "1=2", "--rainbow", "-o", "OUT"}, "band2.bmp"},
        {{"table", granule, "/Data/Quality", "--size", "64,48", "-o", "OUT"}, "quality.csv"},
        {{"product", dir.file("kwq_l1b_granule.h5"), "-o", "OUT"}, "product.bmp"},
    };
    auto withOutput = [](std::vector<std::string> args, const std::string& path) {
        for (std::string& a : args)
            if (a == "OUT") a = path;
        return args;
    };
    std::map<std::string, std::string> alone;
    for (const Job& job : jobs) {
        const std::string path = out.file("alone-" + job.name);
        auto run = RunKovis(withOutput(job.args, path));
        ASSERT_EQ(run.status, 0) << run.err;
        alone[job.name] = ReadFileBytes(path);
    }
    // Together: every job eight times, four to its own output and four to one shared output.
    TempDir together;
    std::vector<std::vector<std::string>> runs;
    for (int copy = 0; copy < 8; ++copy)
        for (const Job& job : jobs)
            runs.push_back(withOutput(job.args, copy < 4 ? together.file(std::to_string(copy) + "-" + job.name)
                                                         : together.file("shared-" + job.name)));
    for (const auto& result : RunKovisMany(runs, 120, 8)) EXPECT_EQ(result.status, 0) << result.err;
    std::set<std::string> expected;
    for (const Job& job : jobs) {
        expected.insert("shared-" + job.name);
        EXPECT_EQ(ReadFileBytes(together.file("shared-" + job.name)), alone[job.name]) << job.name;
        for (int copy = 0; copy < 4; ++copy) {
            const std::string name = std::to_string(copy) + "-" + job.name;
            expected.insert(name);
            EXPECT_EQ(ReadFileBytes(together.file(name)), alone[job.name]) << name;
        }
    }
    // Nothing else: no temporary file of any run is left behind.
    EXPECT_EQ(Names(together.path()), expected);
}

TEST(ConcurrentRuns, RunsOverOneRemoteFileAgree) {
    TempDir dir;
    ASSERT_EQ(RunKovis({"demo", dir.path().string()}).status, 0);
    RangeServer server(dir.path().string());
    auto alone = RunKovis({"ls", dir.file("sample_granule.h5")});
    ASSERT_EQ(alone.status, 0) << alone.err;
    std::vector<std::vector<std::string>> runs(12, {"ls", server.url("sample_granule.h5")});
    for (const auto& result : RunKovisMany(runs, 120, 6)) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, alone.out);
    }
}

}  // namespace
}  // namespace kovis
