// Datasets compressed by Debian's HDF5 filter plugins read as the uncompressed copy of the same
// values (and as h5py reads them); a filter without a plugin is named; the environment's plugin
// path is never followed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "CliRunner.h"
#include "fixtures/PluginFiles.h"
#include "fixtures/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
// This program writes the plugin datasets itself, so it loads the plugins too (see SetUpTestSuite).
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

namespace kovis {
namespace {

using testing::RunKovis;
using namespace fixtures;

class PluginFilters : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        WritePluginFile(s_dir->file("plugins.h5"));
        // Under the address sanitizer: the plugins allocate in their constructors when HDF5 loads
        // them and are unloaded before the leak check, which then sees a two-frame stack in no
        // module. A full unwind finds the loader's frames, which tests/lsan.supp names.
        const char* options = std::getenv("ASAN_OPTIONS");
        s_asanOptions = options ? options : "";
        setenv("ASAN_OPTIONS", (s_asanOptions + ":fast_unwind_on_malloc=0").c_str(), 1);
    }
    static void TearDownTestSuite() {
        setenv("ASAN_OPTIONS", s_asanOptions.c_str(), 1);
        delete s_dir;
    }
    static inline std::string s_asanOptions;
    static std::string File() { return s_dir->file("plugins.h5"); }
    static TempDir* s_dir;
};
TempDir* PluginFilters::s_dir = nullptr;

// The table of every value with all digits, so any difference in a value shows.
std::vector<std::string> TableArgs(const std::string& file, const std::string& dataset) {
    return {"table", file, dataset, "--exponent", "--decimals", "9"};
}

TEST_F(PluginFilters, EveryPluginDatasetReadsAsThePlainCopy) {
    for (const char* decoding : {"", "--in-process"}) {
        auto plain = RunKovis(TableArgs(File(), "/plain"));
        ASSERT_EQ(plain.status, 0) << plain.err;
        for (const PluginDataset& dataset : PluginDatasets()) {
            std::vector<std::string> args = TableArgs(File(), dataset.path);
            if (*decoding) args.insert(args.begin(), decoding);
            auto read = RunKovis(args);
            EXPECT_EQ(read.status, 0) << dataset.path << " " << decoding << ": " << read.err;
            EXPECT_EQ(read.out, plain.out) << dataset.path << " " << decoding;
        }
    }
}

TEST_F(PluginFilters, InfoNamesEachFilterAndItsPlugin) {
    for (const PluginDataset& dataset : PluginDatasets()) {
        auto info = RunKovis({"info", File(), dataset.path});
        ASSERT_EQ(info.status, 0) << info.err;
        const std::string filter = "filter " + std::to_string(dataset.filter) + " (";
        const std::size_t at = info.out.find(filter);
        ASSERT_NE(at, std::string::npos) << info.out;
        EXPECT_NE(info.out.find(") [available]", at), std::string::npos) << info.out;
    }
    auto missing = RunKovis({"info", File(), "/missing"});
    ASSERT_EQ(missing.status, 0) << missing.err;
    EXPECT_NE(missing.out.find("  Filters: filter 40000 (kovis identity test filter) [plugin missing]\n"),
              std::string::npos)
        << missing.out;
}

TEST_F(PluginFilters, AMissingPluginIsNamedWhenTheDataAreRead) {
    for (const std::vector<std::string>& args :
         {TableArgs(File(), "/missing"), {"image", File(), "/missing", "-o", s_dir->file("missing.bmp")}}) {
        for (const char* decoding : {"", "--in-process"}) {
            std::vector<std::string> run = args;
            if (*decoding) run.insert(run.begin(), decoding);
            auto read = RunKovis(run);
            EXPECT_NE(read.status, 0) << args[0] << " " << decoding;
            EXPECT_NE(read.err.find("filter 40000 (kovis identity test filter) is not available: its plugin is missing"),
                      std::string::npos)
                << args[0] << " " << decoding << ": " << read.err;
        }
    }
}

TEST_F(PluginFilters, ThePluginPathOfTheEnvironmentIsNotFollowed) {
    // HDF5 would take this path instead of its own folder, and find no plugin there.
    TempDir empty;
    setenv("HDF5_PLUGIN_PATH", empty.path().c_str(), 1);
    auto env = RunKovis(TableArgs(File(), "/lz4"));
    auto inProcess = RunKovis({"--in-process", "table", File(), "/lz4", "--exponent", "--decimals", "9"});
    auto withFolder = RunKovis({"--plugin-folder", empty.path().string(), "table", File(), "/lz4", "--exponent",
                                "--decimals", "9"});
    unsetenv("HDF5_PLUGIN_PATH");
    auto plain = RunKovis(TableArgs(File(), "/plain"));
    for (const auto* result : {&env, &inProcess, &withFolder}) {
        EXPECT_EQ(result->status, 0) << result->err;
        EXPECT_EQ(result->out, plain.out);
    }
}

// h5py, with the same plugins, reads every dataset as the plain one: the two programs agree.
TEST_F(PluginFilters, H5pyReadsTheSameValues) {
    std::string script = "import h5py, numpy, sys\n"
                         "f = h5py.File(sys.argv[1], 'r')\n"
                         "plain = f['/plain'][...]\n"
                         "for name in sys.argv[2:]:\n"
                         "    assert numpy.array_equal(f[name][...], plain), name\n"
                         "print('same')\n";
    TempDir dir;
    const std::string path = dir.file("compare.py");
    WriteFileBytes(path, script);
    std::string command = "env -u HDF5_PLUGIN_PATH /usr/bin/python3 " + path + " " + File();
    for (const PluginDataset& dataset : PluginDatasets()) command += " " + dataset.path;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_EQ(out, "same\n");
}

}  // namespace
}  // namespace kovis
