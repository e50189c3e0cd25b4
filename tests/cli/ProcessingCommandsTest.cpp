/*
 * Runs the median, stretch, filter and ratio commands on a random bitmap and compares the files
 * they write, byte for byte, with the result of calling the core processing functions directly.
 * The fixture writes the input before each test, Run() puts the input and output paths into the
 * command line, and SavedAfter() builds the expected bytes from that same input. Tests of refusals
 * call RunKovis() themselves, because Run() expects success. They look for status 2 when options
 * or inputs are refused and status 1 when the output cannot be written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "CliRunner.h"
#include "fixtures/BitmapFiles.h"
#include "fixtures/TempDir.h"
#include "core/image/BmpReader.h"
#include "core/processing/BandRatio.h"
#include "core/processing/Convolution.h"
#include "core/processing/FilterList.h"
#include "core/processing/MedianFilter.h"
#include "core/processing/StretchTables.h"

namespace kovis {
namespace {

using testing::RunKovis;

// What the image window saves after an operation on the picture of `input`: the picture is the
// undo picture, the display picture its copy, the operation writes the display from the undo.
std::string SavedAfter(const std::string& input, const std::function<void(const BandImage&, BandImage&)>& operation) {
    BandImage undo, display;
    ReadBmp(input, undo);
    // Copied before the operation runs, so the display already has the picture's size and values,
    // and whatever an operation leaves alone stays as in the input.
    display.CopyFrom(undo);
    operation(undo, display);
    return display.BmpBytes();
}

class ProcessingCommands : public ::testing::Test {
protected:
    // Neither 37 nor 23 is a multiple of four, so the 24-bit rows need padding: 37 pixels take 111
    // bytes and are padded to 112. The byte comparisons therefore cover the padding too.
    void SetUp() override { inputBytes = fixtures::WriteRandomBitmap(in, 37, 23, 5); }
    // Runs kovis and returns OUT's bytes, expecting success.
    std::string Run(std::vector<std::string> args) {
        // The paths go right after the command's name: {"stretch", "--auto"} becomes stretch IN
        // OUT --auto. The list must hold at least the command.
        args.insert(args.begin() + 1, {in, out});
        auto result = RunKovis(args);
        // EXPECT and not ASSERT, because the fatal form works only in functions that return void.
        EXPECT_EQ(result.status, 0) << result.err;
        // Runs within one test share the same output path, so the bytes are read back before the
        // next run overwrites them.
        return fixtures::ReadFileBytes(out);
    }
    // Must stay ahead of the two paths: members are initialized in the order of declaration, and
    // both paths are made from this folder.
    fixtures::TempDir dir;
    std::string in = dir.file("in.bmp"), out = dir.file("out.bmp");
    std::string inputBytes;
};

TEST_F(ProcessingCommands, MedianWritesWhatTheWindowSaves) {
    EXPECT_EQ(Run({"median"}), SavedAfter(in, [](const BandImage& u, BandImage& d) { MedianFilter(u.plane(), d.plane()); }));
}

TEST_F(ProcessingCommands, StretchRangesAutoAndEqualize) {
    EXPECT_EQ(Run({"stretch"}), inputBytes);  // OK on the identity ranges
    // The four numbers are the lower and upper input limits, then the lower and upper output
    // limits. Green gets an input range of no width (100 to 100) and red a reversed one (200 down
    // to 50). Blue is not named and keeps its defaults. The two spellings, with a space and with
    // an equals sign, are both used.
    std::string ranged = Run({"stretch", "--range", "G:100,100,0,255", "--range=R:200,50,10,250"});
    EXPECT_EQ(ranged, SavedAfter(in, [](const BandImage& u, BandImage& d) {
                  StretchRanges r;
                  r.inputLower[1] = r.inputUpper[1] = 100;
                  r.inputLower[2] = 200, r.inputUpper[2] = 50, r.outputLower[2] = 10, r.outputUpper[2] = 250;
                  ApplyLut(u.plane(), d.plane(), LinearTables(r));
              }));
    EXPECT_EQ(Run({"stretch", "--auto", "--except0"}), SavedAfter(in, [](const BandImage& u, BandImage& d) {
                  StretchRanges r;
                  // The flag true corresponds to --except0. The ranges come from the input picture
                  // and have to be filled in before LinearTables() turns them into tables.
                  SetThreeSigmaRanges(u.plane(), true, r);
                  ApplyLut(u.plane(), d.plane(), LinearTables(r));
              }));
    EXPECT_EQ(Run({"stretch", "--equalize"}), SavedAfter(in, [](const BandImage& u, BandImage& d) {
                  ApplyLut(u.plane(), d.plane(), EqualizationTables(u.plane()));
              }));
}

TEST_F(ProcessingCommands, FilterFromAListOrATypedKernel) {
    // A list line holds the name, scale, offset, number of coefficients and the coefficients. The
    // comment line does not count, so identity is index 0 and edge index 1. The edge line has an
    // empty field between 1 and 128 that is passed over: the scale is 1 and the offset 128.
    fixtures::WriteFileBytes(dir.file("filter.dat"),
                             "# filters\nidentity,1,0,9,0,0,0,0,1,0,0,0,0\nedge,1,,128,9,-1,-1,-1,-1,8,-1,-1,-1,-1\n");
    EXPECT_EQ(Run({"filter", "--list", dir.file("filter.dat"), "--index", "1"}),
              SavedAfter(in, [](const BandImage& u, BandImage& d) {
                  FilterSettings s;
                  // The offset comes before the scale here, the reverse of their order in a list
                  // line.
                  SetThreeByThree(s, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 128, 1);
                  Convolve(u.plane(), d.plane(), s);
              }));
    EXPECT_EQ(Run({"filter", "--list", dir.file("filter.dat")}), inputBytes);  // index 0: identity
    std::vector<std::string> five(25, "1");
    std::string kernel;
    // The comma is added only once the text holds something, so 25 ones give no leading comma. The
    // command has no size option here: 25 numbers make a 5 x 5 kernel.
    for (const auto& k : five) kernel += (kernel.empty() ? "" : ",") + k;
    EXPECT_EQ(Run({"filter", "--kernel", kernel, "--scale", "25", "--offset=-3"}),
              SavedAfter(in, [](const BandImage& u, BandImage& d) {
                  FilterSettings s;
                  std::array<std::int32_t, 25> ones;
                  ones.fill(1);
                  SetFiveByFive(s, ones, -3, 25);
                  Convolve(u.plane(), d.plane(), s);
              }));
}

TEST_F(ProcessingCommands, RatioMapsTheRadioLabelsToChannels) {
    // The option --b names the second operand, while the value B names a colour: "--a B --b R"
    // sets channelA to 0 and channelB to 2.
    EXPECT_EQ(Run({"ratio", "--a", "B", "--b", "R", "--formula", "7", "--display", "5"}),
              SavedAfter(in, [](const BandImage& u, BandImage& d) {
                  RatioSettings s;
                  s.channelA = 0;  // "B": the blue byte
                  s.channelB = 2;  // "R": the red byte
                  s.formula = 7;
                  s.display = 5;
                  ComputeBandRatio(u.plane(), d.plane(), s);
              }));
    // Channels and display are left out on both sides, so this also holds the command's defaults
    // to those of RatioSettings. The value 0.5 is exact in a float, so parsing the text cannot
    // round it differently.
    EXPECT_EQ(Run({"ratio", "--formula", "11", "--val", "0.5"}), SavedAfter(in, [](const BandImage& u, BandImage& d) {
                  RatioSettings s;
                  s.formula = 11;
                  s.val = 0.5f;
                  ComputeBandRatio(u.plane(), d.plane(), s);
              }));
    // A formula with no defined result is no failure: the status is 0, a note goes to the error
    // stream and the output is a copy of the input, replacing what the previous run wrote.
    auto undefined = RunKovis({"ratio", in, out, "--formula", "13", "--val", "0"});
    EXPECT_EQ(undefined.status, 0);
    EXPECT_NE(undefined.err.find("unchanged"), std::string::npos);
    EXPECT_EQ(fixtures::ReadFileBytes(out), inputBytes);
}

TEST_F(ProcessingCommands, BadOptionsAreRefused) {
    // Besides unknown names and values, these cover incomplete input (three numbers for a range,
    // eight coefficients, an option with no value) and choices that exclude each other, such as
    // --auto with --equalize or --list with --kernel. Formula 13 is accepted in the ratio test, so
    // 14 lies just above it.
    const std::vector<std::vector<std::string>> cases = {
        {"median", "--fast"},
        {"stretch", "--range", "X:0,255,0,255"},
        {"stretch", "--range", "B:0,255,0"},
        {"stretch", "--auto", "--equalize"},
        {"stretch", "--auto", "--range", "B:0,255,0,255"},
        {"filter"},
        {"filter", "--kernel", "1,1,1,1,1,1,1,1"},
        {"filter", "--list", "/no/such/filter.dat"},
        {"filter", "--list", "x", "--kernel", "1,1,1,1,1,1,1,1,1"},
        {"ratio", "--a", "X"},
        {"ratio", "--formula", "14"},
        {"ratio", "--display", "7"},
        {"ratio", "--val", "abc"},
        {"ratio", "--formula"},
    };
    for (auto args : cases) {
        args.insert(args.begin() + 1, {in, out});
        auto result = RunKovis(args);
        EXPECT_EQ(result.status, 2) << args[0] << " " << args.back();
        EXPECT_NE(result.err.find("kovis " + args[0] + ": "), std::string::npos) << result.err;
    }
    // The dialogs' own prompts for values they refuse.
    auto range = RunKovis({"stretch", in, out, "--range", "B:0,256,0,255"});
    EXPECT_EQ(range.status, 2);
    // The whole error stream is compared: the prompt stands alone, without the "kovis stretch: "
    // prefix of the cases above. 256 is one above the highest value allowed.
    EXPECT_EQ(range.err, "0 から 255 までの整数を入力してください。\n");
    auto notInteger = RunKovis({"filter", in, out, "--kernel", "1,1,1,1,x,1,1,1,1"});
    // The kernel has nine entries, so the letter is what is refused and not the count.
    EXPECT_EQ(notInteger.err, "整数を入力してください。\n");
    auto zeroScale = RunKovis({"filter", in, out, "--kernel", "1,1,1,1,1,1,1,1,1", "--scale", "0"});
    EXPECT_EQ(zeroScale.status, 2);
    // With one filter in the list only index 0 exists; index 1 equals the count and is the first
    // one out of range.
    fixtures::WriteFileBytes(dir.file("one.dat"), "only,1,0,9,0,0,0,0,1,0,0,0,0\n");
    auto index = RunKovis({"filter", in, out, "--list", dir.file("one.dat"), "--index", "1"});
    EXPECT_EQ(index.status, 2);
    EXPECT_NE(index.err.find("holds 1 filters"), std::string::npos);
}

// Inputs that are not files to read are refused at once with a reason and exit status 2: no
// abort on /proc/self/mem, no endless read of /dev/zero, no wait on a FIFO.
TEST_F(ProcessingCommands, InputsThatAreNotRegularFilesAreRefused) {
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would wait
    // forever.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (std::string path : {std::string("/proc/self/mem"), std::string("/dev/zero"), dir.file("fifo")}) {
        SCOPED_TRACE(path);
        auto list = RunKovis({"filter", in, out, "--list", path});
        EXPECT_EQ(list.status, 2);
        EXPECT_NE(list.err.find("cannot read the filter list " + path + ": "), std::string::npos) << list.err;
        auto picture = RunKovis({"median", path, out});
        EXPECT_EQ(picture.status, 2);
        EXPECT_NE(picture.err.find(path + ": "), std::string::npos) << picture.err;
    }
}

TEST_F(ProcessingCommands, InputsThatAreNot24BitBitmapsAndUnwritableOutputs) {
    // 4 x 3 pixels of 8 bits take 12 bytes, with no row padding, so the pixel data are complete
    // and only the depth is refused.
    fixtures::WriteFileBytes(dir.file("grey.bmp"), fixtures::MakeBmpBytes({4, 3, 8, 0, 40, 1}, std::string(12, '\0')));
    auto grey = RunKovis({"median", dir.file("grey.bmp"), out});
    EXPECT_EQ(grey.status, 2);
    EXPECT_NE(grey.err.find("only 24-bit BMP files can be processed"), std::string::npos) << grey.err;
    auto missing = RunKovis({"stretch", dir.file("missing.bmp"), out});
    EXPECT_EQ(missing.status, 2);
    auto unwritable = RunKovis({"median", in, dir.file("no/such/dir/out.bmp")});
    // Status 1 and not 2: the arguments and the input were accepted, and only writing failed.
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("を保存できませんでした。"), std::string::npos) << unwritable.err;
    EXPECT_NE(unwritable.err.find("No such file or directory"), std::string::npos) << unwritable.err;
    for (const char* command : {"stretch", "filter", "median", "ratio"}) {
        // Help needs neither input nor output path and goes to standard output, not to the error
        // stream.
        auto help = RunKovis({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("usage: kovis "), std::string::npos);
    }
}

}  // namespace
}  // namespace kovis
