// Files outside the opened one are read only when they are regular files inside its folder or a
// folder the user allowed: external raw storage, external links and virtual dataset sources, both
// in this process and in the decoder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "core/catalogue/ObjectCatalogue.h"
#include "core/hdf/Decoding.h"
#include "core/hdf/H5Writer.h"
#include "core/hdf/HdfFile.h"
#include "fixtures/ExternalFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

namespace fs = std::filesystem;

// Runs each test once per way of decoding. Opened files go in data/, and elsewhere/ stands for a
// folder outside it that is refused until a test passes it to use().
class ExternalAccess : public ::testing::TestWithParam<hdf::Decoding> {
protected:
    void SetUp() override {
        fs::create_directories(m_dir.path() / "data");
        fs::create_directories(m_dir.path() / "elsewhere");
        // The two files hold different numbers, so the text from read() tells which of them was
        // read.
        fixtures::WriteRawInt32(file("data/values.raw"), {1, 2, 3, 4});
        fixtures::WriteRawInt32(file("elsewhere/values.raw"), {5, 6, 7, 8});
        use({});
    }
    // The decoding choice is set globally and outlives the fixture, so it is put back for the
    // tests that follow.
    void TearDown() override { hdf::SetDecoding(hdf::Decoding::InProcess); }

    // Hands over complete new settings, so `allowed` is the whole list and not an addition to an
    // earlier one. read() opens its file anew each time and so works under the latest call.
    void use(std::vector<std::string> allowed) {
        hdf::DecoderSettings settings;
        settings.memoryLimit = hdf::DefaultMemoryLimit();
        settings.allowedExternalFolders = std::move(allowed);
        hdf::SetDecoding(GetParam(), settings);
    }
    std::string file(const std::string& name) const { return m_dir.file(name); }

    // The four values of `dataset`, or the failure's text.
    std::string read(const std::string& path, const std::string& dataset) {
        // Open stands inside the try as well, so a refusal comes back as text whether it is raised
        // on opening or on reading.
        try {
            std::int32_t values[4] = {};
            hdf::HdfFile::Open(path).ReadRegion(dataset, hdf::Hyperslab{{0}, {4}, {1}}, values, sizeof values);
            std::ostringstream out;
            // A space follows every value, the last one too, hence the trailing space in the
            // expected texts.
            for (std::int32_t v : values) out << v << ' ';
            return out.str();
        } catch (const hdf::HdfError& error) {
            // Message and error stack are joined so that the tests can search for a reason without
            // knowing which of the two carries it.
            return std::string(error.what()) + "\n" + error.errorStack();
        }
    }

    fixtures::TempDir m_dir;
};

TEST_P(ExternalAccess, RawStorageInsideTheFilesFolderIsRead) {
    // The name is relative: it resolves against the file's folder, not the working directory.
    fixtures::WriteExternalStorageFile(file("data/a.h5"), "values.raw", 4);
    EXPECT_EQ(read(file("data/a.h5"), "/ext"), "1 2 3 4 ");
    // An absolute name is accepted too, as long as it leads into the file's own folder.
    fixtures::WriteExternalStorageFile(file("data/b.h5"), file("data/values.raw"), 4);
    EXPECT_EQ(read(file("data/b.h5"), "/ext"), "1 2 3 4 ");
}

TEST_P(ExternalAccess, RawStorageElsewhereIsRefusedNamingItUntilAllowed) {
    // Opening a FIFO for reading normally blocks until a writer appears, so the refusal has to
    // come from the file's kind before any open; otherwise this test would hang.
    ASSERT_EQ(mkfifo(file("data/fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        // The name as written into the HDF5 file; relative ones start from data/, where x.h5 lies.
        std::string stored;
        const char* expected;  // part of the refusal
    } cases[] = {
        {"outside", "../elsewhere/values.raw", "lies outside the folder of"},
        {"system file", "/etc/passwd", "lies outside the folder of"},
        {"device", "/dev/zero", "is not a regular file"},
        {"FIFO", "fifo", "is not a regular file"},
        {"missing", "nothing.raw", "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteExternalStorageFile(file("data/x.h5"), c.stored, 4);
        const std::string text = read(file("data/x.h5"), "/ext");
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        // Text of this form is what entries of the system file look like, so its absence shows
        // that the refusal does not quote the contents.
        EXPECT_EQ(text.find("root:"), std::string::npos);
    }
    fixtures::WriteExternalStorageFile(file("data/x.h5"), "../elsewhere/values.raw", 4);
    // The refusal also tells the user which option would permit the read.
    EXPECT_NE(read(file("data/x.h5"), "/ext").find("--allow-external"), std::string::npos);
    // The same x.h5 is now read without being rewritten: only the settings decide.
    use({file("elsewhere")});
    EXPECT_EQ(read(file("data/x.h5"), "/ext"), "5 6 7 8 ");
}

TEST_P(ExternalAccess, ExternalLinksAndVirtualSourcesFollowTheSameRule) {
    {
        // The braces end the writer's life before the file is copied.
        hdf::H5Writer w(file("elsewhere/target.h5"));
        w.dataset("/v", hdf::StoredType::Int32, {4}, std::vector<std::int32_t>{9, 8, 7, 6});
    }
    // Both copies hold the same values, so here it is the refusal, not the numbers, that separates
    // the near file from the far one.
    fs::copy_file(file("elsewhere/target.h5"), file("data/target.h5"));
    fixtures::WriteExternalLinkFile(file("data/near.h5"), "target.h5", "/v");
    EXPECT_EQ(read(file("data/near.h5"), "/link"), "9 8 7 6 ");
    fixtures::WriteExternalLinkFile(file("data/far.h5"), "../elsewhere/target.h5", "/v");
    const std::string refused = read(file("data/far.h5"), "/link");
    // The message must name the linked file, so that the user knows which folder to allow.
    EXPECT_NE(refused.find("elsewhere/target.h5 lies outside the folder of"), std::string::npos) << refused;

    fixtures::WriteVirtualFile(file("data/vnear.h5"), "target.h5", "/v", 4);
    EXPECT_EQ(read(file("data/vnear.h5"), "/vds"), "9 8 7 6 ");
    fixtures::WriteVirtualFile(file("data/vfar.h5"), file("elsewhere/target.h5"), "/v", 4);
    const std::string virtualRefused = read(file("data/vfar.h5"), "/vds");
    EXPECT_NE(virtualRefused.find("lies outside the folder of"), std::string::npos) << virtualRefused;

    // One allowed folder opens the way for links and virtual sources alike.
    use({file("elsewhere")});
    EXPECT_EQ(read(file("data/far.h5"), "/link"), "9 8 7 6 ");
    EXPECT_EQ(read(file("data/vfar.h5"), "/vds"), "9 8 7 6 ");
}

// The walk reads nothing outside the file: a one-value dataset kept elsewhere shows its bare name.
TEST_P(ExternalAccess, TheWalkReadsNoExternalValue) {
    fixtures::WriteExternalStorageFile(file("data/one.h5"), "/etc/passwd", 1);
    std::ostringstream errors;
    WalkResult walk = WalkFile(file("data/one.h5"), errors);
    ASSERT_TRUE(walk.opened);
    ASSERT_EQ(walk.catalogue.m_roots.size(), 1u);
    EXPECT_EQ(walk.catalogue.m_roots[0]->m_strText, "ext");
    // Leaving the value unread is not a failure, so nothing is reported.
    EXPECT_EQ(errors.str(), "");
}

INSTANTIATE_TEST_SUITE_P(BothWays, ExternalAccess,
                         ::testing::Values(hdf::Decoding::InProcess, hdf::Decoding::DecoderProcess),
                         [](const auto& info) {
                             return info.param == hdf::Decoding::InProcess ? "InProcess" : "Decoder";
                         });

}  // namespace
}  // namespace kovis
