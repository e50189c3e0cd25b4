// Files that another program holds open for writing read as they stand: HDF5's file lock does not
// refuse a reader, and a file written in single-writer/multiple-reader mode shows its extents as
// they are at each run while it grows.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "fixtures/InUseFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;
using namespace fixtures;

// The line of /series in `kovis ls` ("series dim( N )...").
std::string SeriesRecord(const std::string& listing) {
    const std::size_t at = listing.find("series");
    return at == std::string::npos ? listing : listing.substr(at, listing.find('\t', at) - at);
}

TEST(FilesInUse, AFileHeldForWritingReads) {
    TempDir dir;
    HeldFile held(dir.file("held.h5"), false, 40);
    for (const char* decoding : {"", "--in-process"}) {
        std::vector<std::string> args = {"table", dir.file("held.h5"), "/series", "--size", "1,40"};
        if (*decoding) args.insert(args.begin(), decoding);
        auto read = RunKovis(args);
        ASSERT_EQ(read.status, 0) << decoding << ": " << read.err;
        EXPECT_EQ(read.out.substr(0, 17), "   0.000\n   1.000") << read.out;
    }
}

TEST(FilesInUse, AGrowingSwmrFileShowsItsExtentAtEachRun) {
    TempDir dir;
    HeldFile growing(dir.file("growing.h5"), true, 16);
    for (std::uint64_t step = 0; step < 3; ++step) {
        for (const char* decoding : {"", "--in-process"}) {
            std::vector<std::string> args = {"ls", dir.file("growing.h5")};
            if (*decoding) args.insert(args.begin(), decoding);
            auto listing = RunKovis(args);
            ASSERT_EQ(listing.status, 0) << decoding << ": " << listing.err;
            EXPECT_EQ(SeriesRecord(listing.out), "series dim( " + std::to_string(growing.size()) + " )") << listing.out;
            // The newest values read too.
            auto last = RunKovis({"table", dir.file("growing.h5"), "/series", "--start",
                                  "0," + std::to_string(growing.size() - 1), "--size", "1,1"});
            ASSERT_EQ(last.status, 0) << last.err;
            EXPECT_EQ(std::stod(last.out), static_cast<double>(growing.size() - 1)) << last.out;
        }
        growing.append(24);
    }
}

}  // namespace
}  // namespace kovis
