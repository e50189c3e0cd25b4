// Files on a web server (HTTP byte ranges, as object stores serve them) read through every command
// as the same files on the local disk; a server that fails is named with what went wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CliRunner.h"
#include "fixtures/ChunkedFiles.h"
#include "fixtures/RangeServer.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;
using namespace fixtures;

class RemoteFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        auto demo = RunKovis({"demo", s_dir->path().string()});
        ASSERT_EQ(demo.status, 0) << demo.err;
        std::filesystem::create_directory(s_dir->path() / "bucket");
        std::filesystem::copy_file(s_dir->path() / "sample_granule.h5", s_dir->path() / "bucket" / "granule.h5");
        WriteDeflatePlane(s_dir->file("plane.h5"), 2048, 128, true);
        s_server = new RangeServer(s_dir->path().string());
    }
    static void TearDownTestSuite() {
        delete s_server;
        delete s_dir;
    }
    static std::string Local(const std::string& name) { return s_dir->file(name); }
    static std::string Url(const std::string& name) { return s_server->url(name); }
    static std::string Out(const std::string& name) { return s_dir->file("out-" + name); }
    static TempDir* s_dir;
    static RangeServer* s_server;
};
TempDir* RemoteFiles::s_dir = nullptr;
RangeServer* RemoteFiles::s_server = nullptr;

// Runs a command on the local file and on its URL (FILE stands for either); both outputs and the
// written file must be the same bytes, the path the output names aside.
void ExpectSameRemote(const std::vector<std::string>& args, const std::string& local, const std::string& url,
                      const std::string& output = {}) {
    for (const char* decoding : {"", "--in-process"}) {
        auto run = [&](const std::string& file, const std::string& suffix) {
            std::vector<std::string> full;
            if (*decoding) full.push_back(decoding);
            for (const std::string& a : args)
                full.push_back(a == "FILE" ? file : a == "OUT" ? output + suffix : a);
            return RunKovis(full, 60);
        };
        auto near = run(local, ".local"), far = run(url, ".remote");
        ASSERT_EQ(near.status, 0) << near.err;
        ASSERT_EQ(far.status, 0) << args[0] << " " << decoding << ": " << far.err;
        std::string expected = near.out;
        for (std::size_t at = expected.find(local); at != std::string::npos; at = expected.find(local, at + url.size()))
            expected.replace(at, local.size(), url);
        EXPECT_EQ(far.out, expected) << args[0] << " " << decoding;
        EXPECT_EQ(far.err, near.err) << args[0] << " " << decoding;
        if (!output.empty())
            EXPECT_EQ(ReadFileBytes(output + ".remote"), ReadFileBytes(output + ".local")) << args[0] << " " << decoding;
    }
}

TEST_F(RemoteFiles, EveryCommandReadsAUrlAsTheLocalFile) {
    const std::string granule = Local("sample_granule.h5"), granuleUrl = Url("sample_granule.h5");
    ExpectSameRemote({"ls", "FILE"}, granule, granuleUrl);
    ExpectSameRemote({"info", "FILE"}, granule, granuleUrl);
    ExpectSameRemote({"info", "FILE", "/Data/Radiance"}, granule, granuleUrl);
    ExpectSameRemote({"table", "FILE", "/Data/Radiance", "--plane", "3-2", "--size", "40,30", "-o", "OUT"}, granule,
                     granuleUrl, Out("table.csv"));
    ExpectSameRemote({"image", "FILE", "/Data/Radiance", "-o", "OUT"}, granule, granuleUrl, Out("image.bmp"));
    ExpectSameRemote({"composite", "FILE", "/Data/Radiance[0,*,*]", "/Data/Radiance[1,*,*]", "/Data/Radiance[2,*,*]",
                      "-o", "OUT"},
                     granule, granuleUrl, Out("composite.bmp"));
    ExpectSameRemote({"product", "FILE", "-o", "OUT", "--at", "420,520"}, Local("kwq_l1b_granule.h5"),
                     Url("kwq_l1b_granule.h5"), Out("product.bmp"));
}

TEST_F(RemoteFiles, AnS3PathReadsThroughTheConfiguredEndpoint) {
    setenv("AWS_ENDPOINT_URL", ("http://127.0.0.1:" + std::to_string(s_server->port())).c_str(), 1);
    auto remote = RunKovis({"ls", "s3://bucket/granule.h5"}, 60);
    unsetenv("AWS_ENDPOINT_URL");
    auto local = RunKovis({"ls", Local("bucket/granule.h5")});
    ASSERT_EQ(remote.status, 0) << remote.err;
    EXPECT_EQ(remote.out, local.out);
}

// A walk of the file and a small region of a large compressed plane cost a few requests: the block
// cache gathers the metadata, and the region fetches only the chunks it lies in.
TEST_F(RemoteFiles, AWalkAndASmallRegionTakeFewRequests) {
    s_server->reset();
    auto ls = RunKovis({"ls", Url("sample_granule.h5")}, 60);
    ASSERT_EQ(ls.status, 0) << ls.err;
    RangeServer::Counts walk = s_server->counts();
    EXPECT_LE(walk.requests, 6u);

    s_server->reset();
    auto table = RunKovis({"table", Url("plane.h5"), "/plane", "--start", "1000,1000", "--size", "8,8"}, 60);
    ASSERT_EQ(table.status, 0) << table.err;
    RangeServer::Counts region = s_server->counts();
    EXPECT_LE(region.requests, 8u);
    // 8 x 8 values lie in one 128 x 128 chunk (64 KiB before compression); the plane is 16 MiB.
    EXPECT_LT(region.bytes, std::uint64_t{2} << 20);
    auto local = RunKovis({"table", Local("plane.h5"), "/plane", "--start", "1000,1000", "--size", "8,8"});
    EXPECT_EQ(table.out, local.out);
}

TEST_F(RemoteFiles, AFailingServerIsNamedWithWhatItSaid) {
    struct Case {
        const char* name;
        std::string url;
        std::vector<std::string> options;
        const char* said;
    };
    TempDir closed;  // a port nothing listens on: the server's port once it is gone
    int freePort = 0;
    {
        RangeServer gone(closed.path().string());
        freePort = gone.port();
    }
    const Case cases[] = {
        {"missing", Url("no_such_granule.h5"), {}, "404"},
        {"forbidden", Url("__status/403/sample_granule.h5"), {}, "403"},
        {"refused", "http://127.0.0.1:" + std::to_string(freePort) + "/sample_granule.h5", {}, "refused"},
        {"silent", Url("__hang/sample_granule.h5"), {"--timeout", "2"}, "no progress for 2 s"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"ls", c.url});
        auto result = RunKovis(args, 60);
        EXPECT_EQ(result.status, 2) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.url), std::string::npos) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << c.name << ": " << result.err;
    }
}

}  // namespace
}  // namespace kovis
