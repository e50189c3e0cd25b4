/*
 * Checks what the commands may write to and what is left behind when they cannot. An output that
 * is also an input has to be refused with the input's bytes unchanged, so those tests read the
 * file before and after the runs. Other tests send output to a FIFO, a directory, devices and
 * standard output, and compare streamed bytes with those of a plain run or a saved file. The last
 * two make writing fail, through a missing folder and a file size limit, and look for the system's
 * reason.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "CliRunner.h"
#include "fixtures/BitmapFiles.h"
#include "fixtures/DatasetFiles.h"
#include "fixtures/ProductFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadFileBytes;
using testing::RunKovis;

// An output that is the input, by any of its names, is refused and the input stays as it was.
TEST(KovisOutputs, TheInputFileIsNeverTheOutput) {
    fixtures::TempDir dir;
    fixtures::WriteTableFile(dir.file("table.h5"));
    // The link's target is relative to the folder of the link, so it resolves wherever the test
    // runs. Comparing path texts would not show that both names are one file.
    fs::create_symlink("table.h5", dir.path() / "alias.h5");
    std::string before = ReadFileBytes(dir.file("table.h5"));
    for (std::string output : {dir.file("table.h5"), dir.file("alias.h5")}) {
        SCOPED_TRACE(output);
        auto table = RunKovis({"table", dir.file("table.h5"), "/u8", "-o", output});
        EXPECT_EQ(table.status, 1);
        EXPECT_NE(table.err.find("the output is the input file"), std::string::npos) << table.err;
        auto image = RunKovis({"image", dir.file("table.h5"), "/u8", "-o", output});
        EXPECT_EQ(image.status, 1);
        EXPECT_NE(image.err.find("the output is the input file"), std::string::npos) << image.err;
    }
    // Compared once after four runs, two commands under two names; a change by any of them would
    // show here.
    EXPECT_EQ(ReadFileBytes(dir.file("table.h5")), before);

    fixtures::WriteRandomBitmap(dir.file("in.bmp"), 4, 3, 1);
    std::string bitmap = ReadFileBytes(dir.file("in.bmp"));
    // The processing commands take the output as their second path and not through -o, so this is
    // a separate way to name the input twice.
    auto median = RunKovis({"median", dir.file("in.bmp"), dir.file("in.bmp")});
    EXPECT_EQ(median.status, 1);
    EXPECT_NE(median.err.find("the output is the input file"), std::string::npos) << median.err;
    EXPECT_EQ(ReadFileBytes(dir.file("in.bmp")), bitmap);

    // A filter list is an input too.
    fixtures::WriteFileBytes(dir.file("list.dat"), "blur,9,0,9,1,1,1,1,1,1,1,1,1\n");
    // The output differs from the picture but is the list. The extra "/./" makes the two path
    // texts differ although they lead to the same file.
    auto filter = RunKovis({"filter", dir.file("in.bmp"), dir.file("list.dat"), "--list", dir.path().string() + "/./list.dat"});
    EXPECT_EQ(filter.status, 1);
    EXPECT_NE(filter.err.find("the output is the input file"), std::string::npos) << filter.err;
    EXPECT_EQ(ReadFileBytes(dir.file("list.dat")), "blur,9,0,9,1,1,1,1,1,1,1,1,1\n");

    fixtures::WriteGranule(dir.file("granule.h5"), fixtures::MakeL1BGranule());
    std::string granule = ReadFileBytes(dir.file("granule.h5"));
    auto product = RunKovis({"product", dir.file("granule.h5"), "-o", dir.file("granule.h5")});
    EXPECT_EQ(product.status, 1);
    EXPECT_NE(product.err.find("the output is the input file"), std::string::npos) << product.err;
    EXPECT_EQ(ReadFileBytes(dir.file("granule.h5")), granule);
}

// A directory, or a FIFO nothing reads, as output is refused; a device and "/dev/stdout" are
// written as streams; "-" streams to standard output.
TEST(KovisOutputs, OnlyRegularFilesAreReplacedAndDevicesAreStreams) {
    fixtures::TempDir dir;
    fixtures::WriteTableFile(dir.file("table.h5"));
    // No process reads from this FIFO. A blocking open for writing would wait for a reader, so the
    // command has to end by itself with an error.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (std::string output : {dir.file("fifo"), dir.path().string()}) {
        SCOPED_TRACE(output);
        auto result = RunKovis({"table", dir.file("table.h5"), "/u8", "-o", output});
        EXPECT_EQ(result.status, 1);
        // The reasons for a FIFO and a directory may differ, so only the word common to both
        // messages is checked.
        EXPECT_NE(result.err.find("cannot "), std::string::npos) << result.err;
    }
    // Replacing the output by a finished regular file would have removed the FIFO; it must still
    // be one.
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
    auto discarded = RunKovis({"table", dir.file("table.h5"), "/u8", "-o", "/dev/null"});
    EXPECT_EQ(discarded.status, 0) << discarded.err;
    auto stdoutPath = RunKovis({"table", dir.file("table.h5"), "/u8", "-o", "/dev/stdout"});
    EXPECT_EQ(stdoutPath.status, 0) << stdoutPath.err;
    // In the child process this path is its own standard output, so the captured text must equal
    // that of a run without -o.
    EXPECT_EQ(stdoutPath.out, RunKovis({"table", dir.file("table.h5"), "/u8"}).out);

    auto streamed = RunKovis({"table", dir.file("table.h5"), "/u8", "-o", "-"});
    auto plain = RunKovis({"table", dir.file("table.h5"), "/u8"});
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    EXPECT_EQ(streamed.out, plain.out);

    auto picture = RunKovis({"image", dir.file("table.h5"), "/u8", "-o", "-"});
    ASSERT_EQ(picture.status, 0) << picture.err;
    auto saved = RunKovis({"image", dir.file("table.h5"), "/u8", "-o", dir.file("u8.bmp")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    // A picture is binary data, so a single extra byte on standard output, such as a status line,
    // would break this comparison.
    EXPECT_EQ(picture.out, ReadFileBytes(dir.file("u8.bmp")));
}

// A processing command that cannot write names the reason, not only the file.
TEST(KovisOutputs, AWriteFailureNamesItsReason) {
    fixtures::TempDir dir;
    fixtures::WriteRandomBitmap(dir.file("in.bmp"), 4, 3, 1);
    // The folder "missing" does not exist and the command is not expected to create it.
    auto result = RunKovis({"median", dir.file("in.bmp"), dir.file("missing/out.bmp")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("No such file or directory"), std::string::npos) << result.err;
}

// The demo folder on a disk that fills up: no truncated granule, the system's reason on the error
// stream. (A file size limit stands in for the full disk.)
TEST(KovisOutputs, DemoOnAFullDiskLeavesNoTruncatedFile) {
    fixtures::TempDir dir;
    // Going over the limit normally kills the process with SIGXFSZ. The trap ignores the signal,
    // which stays ignored across exec, so the write fails with an error the program can report.
    // POSIX counts the limit in 512-byte blocks: 512 * 512 is 256 KiB per file. With exec the
    // shell is replaced, so the status is that of kovis itself.
    std::string command = "trap '' XFSZ; ulimit -f 512; exec '" KOVIS_CLI_PATH "' demo '" + dir.file("demo") + "' 2> '" +
                          dir.file("err.txt") + "'";
    int status = std::system(command.c_str());
    // The exit status has a meaning only if the process ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string err = ReadFileBytes(dir.file("err.txt"));
    EXPECT_NE(err.find("sample_granule.h5: cannot write the file: File too large"), std::string::npos) << err;
    // is_empty() throws if the folder does not exist, so the folder must have been made and hold
    // nothing, neither part of a granule nor a temporary file.
    EXPECT_TRUE(fs::is_empty(dir.path() / "demo"));
}

}  // namespace
}  // namespace kovis
