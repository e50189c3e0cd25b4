/*
 * Provokes failures of the HDF5 layer on a small plane file and compares what the thrown HdfError
 * reports with the expected file, object, description and library stack. The fixture writes the
 * file anew for each test, and Caught turns a throwing call into an error value that can be
 * examined afterwards. The later tests check that one failure leaves nothing behind for the next
 * call and that repeated text reads keep giving the same result.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "core/hdf/HdfFile.h"
#include "fixtures/DatasetFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using fixtures::TempDir;

// Every failure of the HDF5 layer names the file and the object, says what failed, and carries
// the library's error stack when HDF5 itself refused.
class HdfErrors : public ::testing::Test {
protected:
    void SetUp() override { fixtures::WritePlaneFile(path); }
    // Must stay declared before path, whose initialiser calls dir.file().
    TempDir dir;
    std::string path = dir.file("plane.h5");
};

// Returns a copy of the error, so it outlives the handler. If nothing is thrown, the test is
// marked failed but goes on with a placeholder error; an exception of another type passes through
// to the test framework.
hdf::HdfError Caught(const std::function<void()>& call) {
    try {
        call();
    } catch (const hdf::HdfError& error) {
        return error;
    }
    ADD_FAILURE() << "no HdfError";
    return hdf::HdfError("none");
}

// The third list holds a 1 for each entry of start. Empty lists give a slab without dimensions, as
// the read of /longtext uses.
hdf::Hyperslab Slab(std::vector<std::uint64_t> start, std::vector<std::uint64_t> count) {
    return {start, count, std::vector<std::uint64_t>(start.size(), 1)};
}

TEST_F(HdfErrors, NameTheFileAndTheObject) {
    hdf::HdfFile file = hdf::HdfFile::Open(path);
    std::vector<double> buffer(24);
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string object;
        std::string description;
        bool libraryStack;  // HDF5 refused (its stack follows) or the layer did
    };
    // /matrix is 4 x 6, so a region starting at row 3 with 2 rows ends at row 5, one too far. The
    // layer finds that itself, hence no library stack.
    const std::vector<Case> cases = {
        {"missing dataset", [&] { file.Inspect("/missing"); }, "/missing", "cannot open the dataset", true},
        {"missing group", [&] { file.ListGroup("/nowhere"); }, "/nowhere", "cannot open the group", true},
        {"identity", [&] { file.Identity("/gone"); }, "/gone", "cannot identify the object", true},
        {"beyond the extent",
         [&] { file.ReadRegion("/matrix", Slab({3, 0}, {2, 6}), buffer.data(), buffer.size() * 8); }, "/matrix",
         "the region reaches beyond the dataset", false},
        {"compound", [&] { file.ReadRegion("/compound", Slab({0, 0}, {2, 2}), buffer.data(), 8 * 24); },
         "/compound", "the dataset is not numeric", false},
        {"not strings", [&] { file.ReadStrings("/matrix", Slab({0, 0}, {1, 1})); }, "/matrix",
         "the dataset does not hold strings", false},
        {"not one value", [&] { file.ReadOneValue("/pair"); }, "/pair", "the dataset does not hold exactly one value",
         false},
        {"one value of a missing dataset", [&] { file.ReadOneValue("/absent"); }, "/absent",
         "cannot open the dataset", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hdf::HdfError error = Caught(c.call);
        EXPECT_EQ(error.file(), path);
        EXPECT_EQ(error.object(), c.object);
        EXPECT_EQ(error.description(), c.description);
        EXPECT_EQ(std::string(error.what()), path + ": " + c.object + ": " + c.description);
        // Checked both ways: a refusal by the layer itself must not carry an HDF5 stack either.
        EXPECT_EQ(error.errorStack().find("HDF5-DIAG") != std::string::npos, c.libraryStack) << error.errorStack();
    }
}

TEST_F(HdfErrors, OpenNamesTheFile) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Open
    // reads it.
    std::ofstream(dir.file("text.h5")) << "not an HDF5 file\n";
    for (const std::string& bad : {dir.file("text.h5"), dir.file("missing.h5")}) {
        hdf::HdfError error = Caught([&] { hdf::HdfFile::Open(bad); });
        EXPECT_EQ(std::string(error.what()), bad + ": cannot open the file");
        EXPECT_NE(error.errorStack().find("HDF5-DIAG"), std::string::npos);
    }
}

TEST_F(HdfErrors, AFailureDoesNotLeaveItsStackToTheNext) {
    hdf::HdfFile file = hdf::HdfFile::Open(path);
    Caught([&] { file.Inspect("/missing"); });
    hdf::HdfError second = Caught([&] { file.Inspect("/other"); });
    EXPECT_EQ(second.errorStack().find("/missing"), std::string::npos) << second.errorStack();
    // A good call in between still works.
    EXPECT_EQ(file.Inspect("/matrix").extent, (std::vector<std::uint64_t>{4, 6}));
}

TEST_F(HdfErrors, VariableLengthTextsSurviveRepeatedReads) {
    // The texts HDF5 allocates are given back each time (the sanitizer build sees any leak).
    hdf::HdfFile file = hdf::HdfFile::Open(path);
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> texts = file.ReadStrings("/longtext", Slab({}, {}));
        // Fatal on purpose: texts[0] below needs an element.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], std::string(600, 'x'));
    }
}

}  // namespace
}  // namespace kovis
