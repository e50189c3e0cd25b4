#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/bands/BandSetDefinition.h"
#include "core/image/BmpReader.h"
#include "core/io/RegularFile.h"
#include "core/processing/FilterList.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

// Paths that are not text files to read: each must come back as a refusal with a reason, at
// once (no endless read of /dev/zero, no wait on a FIFO) and without an exception.
class NotAFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkfifo(m_dir.file("fifo").c_str(), 0600), 0);
        std::filesystem::create_directory(m_dir.path() / "folder");
        // A sparse file one byte over the text bound.
        fixtures::WriteFileBytes(m_dir.file("huge.dat"), "x");
        ASSERT_EQ(truncate(m_dir.file("huge.dat").c_str(), static_cast<off_t>(kMaxTextFileBytes + 1)), 0);
    }
    std::vector<std::string> paths() const {
        return {"/proc/self/mem", "/dev/zero", m_dir.file("fifo"), m_dir.file("folder"), m_dir.file("huge.dat"),
                m_dir.file("missing")};
    }
    fixtures::TempDir m_dir;
};

TEST_F(NotAFile, TextReadersRefuseWithAReason) {
    for (const std::string& path : paths()) {
        SCOPED_TRACE(path);
        std::string filterError, definitionError;
        EXPECT_FALSE(ReadFilterList(path, &filterError).has_value());
        EXPECT_FALSE(filterError.empty());
        EXPECT_FALSE(ReadBandSetDefinition(path, &definitionError).has_value());
        EXPECT_EQ(definitionError, filterError);
    }
}

TEST_F(NotAFile, BitmapReaderRefusesWithAReason) {
    for (const std::string& path : paths()) {
        SCOPED_TRACE(path);
        BandImage image;
        EXPECT_THROW(ReadBmp(path, image), BmpReadError);
    }
}

TEST(RegularFile, ReadsWholeFilesUpToTheBound) {
    fixtures::TempDir dir;
    fixtures::WriteFileBytes(dir.file("list.dat"), "mean,9,0,9,1,1,1,1,1,1,1,1,1\n");
    auto entries = ReadFilterList(dir.file("list.dat"));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 1u);
    std::string error;
    EXPECT_EQ(ReadRegularFile(dir.file("list.dat"), 29, &error).value_or("?"), "mean,9,0,9,1,1,1,1,1,1,1,1,1\n");
    EXPECT_FALSE(ReadRegularFile(dir.file("list.dat"), 28, &error).has_value());
    EXPECT_EQ(error, "larger than 28 bytes");
    fixtures::WriteFileBytes(dir.file("empty.dat"), "");
    EXPECT_EQ(ReadRegularFile(dir.file("empty.dat"), 10).value_or("?"), "");
}

}  // namespace
}  // namespace kovis
