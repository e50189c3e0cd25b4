// The decoder process behind HdfFile: every request answers as the in-process library does, and
// a decoder that crashes, hangs, reaches its memory cap or is cancelled ends that one request
// with its failure kind while later requests (files opened before included) go on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "core/catalogue/ObjectCatalogue.h"
#include "core/catalogue/ObjectReport.h"
#include "core/hdf/DecoderClient.h"
#include "core/hdf/DecoderProtocol.h"
#include "core/hdf/Decoding.h"
#include "core/hdf/HdfFile.h"
#include "core/hdf/ReadBuffer.h"
#include "core/image/ImageReading.h"
#include "fixtures/CatalogueFiles.h"
#include "fixtures/ChunkedFiles.h"
#include "fixtures/DatasetFiles.h"
#include "fixtures/NetcdfStyleFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using hdf::HdfFailure;

// The decoding mode, the wait observer and the fault variable are state of the whole process, not
// of a test. SetUp therefore switches to the decoder process, and TearDown puts everything back so
// that other tests in the program decode in process again.
class Decoder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The files are written once and shared by the tests of the suite, so a test must not
        // change them.
        s_dir = new fixtures::TempDir;
        fixtures::WritePlaneFile(s_dir->file("planes.h5"));
        fixtures::WriteLinksFile(s_dir->file("links.h5"));
        fixtures::WriteNetcdfStyleFile(s_dir->file("netcdf.h5"));
        // The copy has the same content under another name. Faults are tied to a file name, so
        // requests for planes.h5 go on working while fault.h5 brings the decoder down.
        std::filesystem::copy_file(s_dir->file("planes.h5"), s_dir->file("fault.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    void SetUp() override { UseDecoder(); }
    // The decoder reads its fault at start: the next request starts one that has it.
    static void SetFault(const char* fault) {
        // The variable must be set before the decoder is stopped, so that whichever request starts
        // the next one passes the fault on.
        setenv("KOVIS_DECODER_FAULT", fault, 1);
        hdf::StopDecoder();
    }
    // Unsetting the variable is not enough, because a decoder that is already running has read its
    // fault; it has to be stopped as well.
    static void ClearFault() {
        unsetenv("KOVIS_DECODER_FAULT");
        hdf::StopDecoder();
    }
    // Runs after a failed assertion too. Removing the observer matters because its callbacks can
    // hold references to local variables of the test body, which are gone by now.
    void TearDown() override {
        unsetenv("KOVIS_DECODER_FAULT");
        hdf::SetWaitObserver({});
        hdf::SetDecoding(hdf::Decoding::InProcess);
    }
    static void UseDecoder(int watchdogSeconds = 30) {
        hdf::DecoderSettings settings;
        settings.memoryLimit = hdf::DefaultMemoryLimit();
        settings.watchdogSeconds = watchdogSeconds;
        hdf::SetDecoding(hdf::Decoding::DecoderProcess, settings);
    }
    static std::string Planes() { return s_dir->file("planes.h5"); }
    static std::string Fault() { return s_dir->file("fault.h5"); }

    // Runs `request` in this process and through the decoder; both results.
    template <typename F>
    static auto Both(F&& request) {
        // The request runs twice, first here and then through the decoder, and the fixture is left
        // in decoder mode. The requests given to it open their files themselves, so that opening
        // is compared as well and no handle is carried over from one mode to the other.
        hdf::SetDecoding(hdf::Decoding::InProcess);
        auto local = request();
        UseDecoder();
        auto remote = request();
        return std::make_pair(local, remote);
    }

    // Returns the failure kind of an HdfError; any other exception passes through to the test
    // framework. When nothing is thrown, the value returned is just a filler, and ADD_FAILURE
    // makes the test fail even if the caller expected Library.
    static HdfFailure FailureOf(const std::function<void()>& request) {
        try {
            request();
        } catch (const hdf::HdfError& error) {
            return error.failure();
        }
        ADD_FAILURE() << "the request did not fail";
        return HdfFailure::Library;
    }

    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* Decoder::s_dir = nullptr;

TEST_F(Decoder, AnswersAsTheLibraryInThisProcess) {
    auto info = Both([] { return hdf::HdfFile::Open(Planes()).Inspect("/five"); });
    EXPECT_EQ(info.first.extent, info.second.extent);
    EXPECT_EQ(info.first.elementType, info.second.elementType);
    EXPECT_EQ(info.first.traits.size, info.second.traits.size);

    // Joining the members into one string compares their order and number along with name, kind
    // and address.
    auto members = Both([] {
        std::string names;
        for (const auto& m : hdf::HdfFile::Open(s_dir->file("links.h5")).ListGroup("/A"))
            names += m.name + ":" + std::to_string(int(m.kind)) + ":" + std::to_string(m.address) + ";";
        return names;
    });
    EXPECT_EQ(members.first, members.second);

    auto texts = Both([] {
        return hdf::HdfFile::Open(Planes()).ReadStrings("/longtext", hdf::Hyperslab{{0}, {1}, {1}});
    });
    EXPECT_EQ(texts.first, texts.second);
    // 4000000000 is above the largest signed 32-bit value, so a value passed on as a signed int
    // would come back different.
    auto value = Both([] { return hdf::HdfFile::Open(Planes()).ReadOneValue("/u32one").unsignedValue; });
    EXPECT_EQ(value.second, 4000000000u);
    EXPECT_EQ(value.first, value.second);
    auto identity = Both([] { return hdf::HdfFile::Open(Planes()).Identity("/cube"); });
    EXPECT_EQ(identity.first.second, identity.second.second);

    auto reports = Both([] {
        std::string text;
        hdf::HdfFile file = hdf::HdfFile::Open(s_dir->file("netcdf.h5"));
        for (const char* object : {"/", "/sst", "/counts", "/group"})
            text += ObjectReport(file, s_dir->file("netcdf.h5"), object);
        return text;
    });
    EXPECT_EQ(reports.first, reports.second);
    // Equal reports could also be equally empty; finding a unit in the text shows that attributes
    // were really read.
    EXPECT_NE(reports.second.find("degree_C"), std::string::npos) << reports.second;

    auto walks = Both([] {
        std::ostringstream errors;
        std::string lines;
        WalkResult walk = WalkFile(s_dir->file("links.h5"), errors);
        walk.catalogue.forEach([&](const ObjectEntry& e, int depth) {
            lines += std::to_string(depth) + e.m_strText + "\t" + e.m_strPath + "\n";
        });
        return lines + errors.str();
    });
    EXPECT_EQ(walks.first, walks.second);
}

// A file whose whole walk stops the decoder is walked again one group at a time: the same tree.
TEST_F(Decoder, AWalkThatStopsTheDecoderIsDoneAgainGroupByGroup) {
    // Flattens the tree to one line per entry, starting with its depth, and appends the error
    // text. Comparing two of these strings thus covers nesting, order and messages at once.
    auto walk = [] {
        std::ostringstream errors;
        std::string lines;
        WalkResult result = WalkFile(s_dir->file("links.h5"), errors);
        EXPECT_TRUE(result.opened);
        result.catalogue.forEach([&](const ObjectEntry& e, int depth) {
            lines += std::to_string(depth) + e.m_strText + "\t" + e.m_strPath + "\n";
        });
        return lines + errors.str();
    };
    // The expected tree is made in this process before any fault is set, so it cannot be affected
    // by one.
    hdf::SetDecoding(hdf::Decoding::InProcess);
    const std::string local = walk();
    UseDecoder();
    SetFault("walk-abort:links.h5");
    const std::uint64_t generation = hdf::decoder::Generation();
    EXPECT_EQ(walk(), local);
    EXPECT_GT(hdf::decoder::Generation(), generation);  // the whole walk did stop a decoder
    EXPECT_NE(local.find("\t/A/"), std::string::npos) << local;  // the walk went below the root
}

// When the decoder also stops on one group, the walk keeps the rest and names what it lost.
TEST_F(Decoder, AWalkThatLosesAGroupSaysSo) {
    // Two faults are joined by a semicolon. The first stops the walk of the whole file and forces
    // the walk by groups; the second stops the decoder again when that walk lists /A/B.
    SetFault("walk-abort:links.h5;list-abort:/A/B");
    std::ostringstream errors;
    WalkResult result = WalkFile(s_dir->file("links.h5"), errors);
    ASSERT_TRUE(result.opened);
    ASSERT_EQ(result.lost.size(), 1u);
    // rfind with position 0 can match just at the start, so this is a test for a prefix; whatever
    // follows in the message is left open.
    EXPECT_EQ(result.lost[0].rfind("/A/B: the HDF5 decoder stopped", 0), 0u) << result.lost[0];
    std::string paths;
    result.catalogue.forEach([&](const ObjectEntry& e, int) { paths += e.m_strPath + ";"; });
    // B itself is still in the tree although its listing failed, and so are the entries around it
    // and /dangling, which comes later. Losing one group does not end the walk.
    EXPECT_EQ(paths, "A;B;/A/external;/A/soft;/dangling;");

    // Once the fault is gone, the same file is walked completely, so a loss is not remembered from
    // one walk to the next.
    ClearFault();
    WalkResult whole = WalkFile(s_dir->file("links.h5"), errors);
    EXPECT_TRUE(whole.lost.empty());
}

TEST_F(Decoder, RegionReadsLandInReadBuffersAndPlainMemory) {
    hdf::HdfFile file = hdf::HdfFile::Open(Planes());
    // The three lists are start, count and stride. The first index runs over 1, 2, the second over
    // 2, 4, 6 and the third over 3, 6, 9, 12, which makes the 24 values the buffers are sized for.
    hdf::Hyperslab slab{{1, 2, 3}, {2, 3, 4}, {1, 2, 3}};
    hdf::ReadBuffer shared = hdf::ReadBuffer::Allocate(24 * sizeof(std::int32_t));
    ASSERT_TRUE(shared);
    file.ReadRegion("/cube", slab, shared.data(), shared.size());
    std::vector<std::int32_t> plain(24);
    file.ReadRegion("/cube", slab, plain.data(), plain.size() * sizeof(std::int32_t));
    EXPECT_EQ(std::memcmp(plain.data(), shared.data(), shared.size()), 0);
    // The values arrive packed, with the last index running fastest: i = 1, j = 2, k = 3 is
    // element 12 + 8 + 3 = 23 and must be the cube's value at 2, 6, 12.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(plain[static_cast<std::size_t>(i * 12 + j * 4 + k)],
                          fixtures::CubeValue(1 + i, 2 + 2 * j, 3 + 3 * k));
    // Part of a shared buffer, at an offset that is not a page boundary.
    hdf::Hyperslab one{{2, 39, 49}, {1, 1, 1}, {1, 1, 1}};
    file.ReadRegion("/cube", one, shared.data() + 20, 4);
    std::int32_t last = 0;
    std::memcpy(&last, shared.data() + 20, 4);
    EXPECT_EQ(last, fixtures::CubeValue(2, 39, 49));
    // The library's refusals stay ordinary failures.
    EXPECT_EQ(FailureOf([&] { file.Inspect("/missing"); }), HdfFailure::Library);
    // The buffer is large enough for the one value asked for, so the refusal comes from the
    // selection, which starts at plane 3. It must be reported as Library, not as a stopped
    // decoder.
    EXPECT_EQ(FailureOf([&] { file.ReadRegion("/cube", hdf::Hyperslab{{3, 0, 0}, {1, 1, 1}, {1, 1, 1}}, plain.data(), 4); }),
              HdfFailure::Library);
    EXPECT_EQ(FailureOf([] { hdf::HdfFile::Open(s_dir->file("missing.h5")); }), HdfFailure::Library);
}

// Regions larger than the window the decoder hands values over in arrive piece by piece; every
// piece lands where the library puts it, and nothing is written past the region.
TEST_F(Decoder, LargeRegionsArriveWholeAndInPlace) {
    const std::string path = s_dir->file("large.h5");
    // Two tests use this file and either may run first or alone, so each writes it if it is not
    // there yet.
    if (!std::filesystem::exists(path)) fixtures::WriteLargeRegionFile(path);
    struct Case {
        const char* name;
        const char* dataset;
        hdf::Hyperslab slab;
    };
    // The strided cases make the values of one piece land apart from where they lay in the file.
    // Their last elements stay inside the data: the columns of the second case end at 3 + 498 x 3
    // = 1497, within the 1500 that the first case reads.
    const Case cases[] = {
        {"contiguous plane", "/contig", {{0, 0}, {2000, 1500}, {1, 1}}},
        {"contiguous, offset and strided", "/contig", {{7, 3}, {600, 499}, {3, 3}}},
        {"chunked plane", "/chunked", {{0, 0}, {2000, 1500}, {1, 1}}},
        {"chunked, from inside a chunk, strided", "/chunked", {{50, 5}, {390, 300}, {5, 4}}},
        {"bands larger than a piece", "/bands", {{0, 0, 0}, {3, 2000, 2500}, {1, 1, 1}}},
        {"one band, strided", "/bands", {{1, 1, 0}, {1, 999, 1250}, {1, 2, 2}}},
        {"one chunk larger than any piece", "/onechunk", {{0}, {17'000'000}, {1}}},
    };
    for (const Case& c : cases)
        for (hdf::ChunkDecoding decoding : {hdf::ChunkDecoding::Parallel, hdf::ChunkDecoding::Library}) {
            SCOPED_TRACE(c.name);
            auto [local, remote] = Both([&] {
                hdf::HdfFile file = hdf::HdfFile::Open(path);
                const std::size_t bytes =
                    c.slab.elementCount() * hdf::HdfFile::MemoryElementSize(file.Inspect(c.dataset));
                // One guard byte is added behind the region, and ReadRegion is told the size
                // without it, so a changed guard means a write past the end. The same filler lies
                // under the values, so a gap that one mode leaves unwritten shows up in the
                // comparison of the two.
                std::vector<unsigned char> values(bytes + 1, 0xcd);
                file.ReadRegion(c.dataset, c.slab, values.data(), bytes, hdf::MemoryType::Native, decoding);
                EXPECT_EQ(values.back(), 0xcd) << "written past the region";
                return values;
            });
            ASSERT_EQ(local.size(), remote.size());
            EXPECT_TRUE(local == remote);
        }
}

// A whole picture is converted from the pieces the decoder lends, lines cut between two pieces
// included: the same bytes as made in this process.
TEST_F(Decoder, PicturesAreMadeFromTheLentPieces) {
    const std::string path = s_dir->file("large.h5");
    if (!std::filesystem::exists(path)) fixtures::WriteLargeRegionFile(path);
    for (const char* dataset : {"/contig", "/chunked", "/wide"})
        for (int stretch : {kStretchMinMax, kStretchNone})
            for (std::size_t blockBytes : {std::size_t{0}, std::size_t{20000}}) {
                SCOPED_TRACE(std::string(dataset) + ", stretch " + std::to_string(stretch) + ", blocks of " +
                             std::to_string(blockBytes));
                auto [local, remote] = Both([&] {
                    hdf::HdfFile file = hdf::HdfFile::Open(path);
                    ImageDataset image;
                    // The calls depend on each other: the inspection fills in the image, the
                    // default region is chosen on its plane, and the counts are worked out before
                    // the picture is read. InspectImageDataset and ReadImage return something true
                    // on failure, ComputeCounts returns true on success, hence the mixed
                    // expectations.
                    EXPECT_FALSE(InspectImageDataset(file, dataset, image));
                    SetDefaultRegion(image.plane);
                    EXPECT_TRUE(ComputeCounts(image.plane));
                    ImageDisplay display;
                    display.stretch = stretch;
                    BandImage picture;
                    EXPECT_FALSE(ReadImage(file, dataset, image, display, picture, {blockBytes, 0}));
                    return picture.BmpBytes();
                });
                // Two reads that both failed could give equal results with no pixels in them; the
                // size check rules that out.
                EXPECT_GT(local.size(), 54u);
                EXPECT_TRUE(local == remote);
            }
}

TEST_F(Decoder, ACrashEndsOneRequestAndOpenFilesReopen) {
    hdf::HdfFile before = hdf::HdfFile::Open(Planes());
    SetFault("abort:fault.h5");
    // The first open shows the failure kind. The second meets the same fault in a newly started
    // decoder and shows that the message names the signal, 6 being the one abort() raises on
    // Linux.
    EXPECT_EQ(FailureOf([] { hdf::HdfFile::Open(Fault()); }), HdfFailure::DecoderStopped);
    try {
        hdf::HdfFile::Open(Fault());
    } catch (const hdf::HdfError& error) {
        EXPECT_NE(std::string(error.what()).find("signal 6"), std::string::npos) << error.what();
    }
    // The file opened before the crash reopens in the new decoder.
    EXPECT_EQ(before.ReadOneValue("/scalar").integer, 42);
    // fault.h5 is a copy of planes.h5, so without the fault it opens and holds the same scalar,
    // 42.
    ClearFault();
    EXPECT_EQ(hdf::HdfFile::Open(Fault()).ReadOneValue("/scalar").integer, 42);
}

TEST_F(Decoder, TheMemoryCapIsItsOwnFailure) {
    SetFault("allocate:fault.h5");
    try {
        hdf::HdfFile::Open(Fault());
        // Without this line a successful open would skip the catch block and its checks, and the
        // test would pass.
        ADD_FAILURE() << "opened";
    } catch (const hdf::HdfError& error) {
        EXPECT_EQ(error.failure(), HdfFailure::MemoryLimit);
        EXPECT_NE(std::string(error.what()).find("memory limit"), std::string::npos) << error.what();
    }
    ClearFault();
    // A buffer larger than the cap is refused before any request.
    EXPECT_FALSE(hdf::ReadBuffer::Allocate(hdf::CurrentDecoderSettings().memoryLimit + 1));
}

TEST_F(Decoder, TheWatchdogEndsARequestWithoutProgress) {
    // The limit is cut to one second so that the hanging request ends soon; with the fixture's
    // default the test would wait 30. The short limit is still in force for the last read, which
    // must finish within it.
    UseDecoder(1);
    SetFault("hang:fault.h5");
    EXPECT_EQ(FailureOf([] { hdf::HdfFile::Open(Fault()); }), HdfFailure::TimeLimit);
    ClearFault();
    EXPECT_EQ(hdf::HdfFile::Open(Planes()).ReadOneValue("/scalar").integer, 42);
}

TEST_F(Decoder, TheObserverSeesTheWaitAndCanCancelIt) {
    SetFault("hang:fault.h5");
    double longest = 0;
    int finished = 0;
    // The first callback is given the seconds waited so far and returns whether to go on, so the
    // wait is cancelled once it reaches 0.2. The second is called when an operation is over.
    hdf::SetWaitObserver({[&](double seconds) {
                              longest = seconds;
                              return seconds < 0.2;
                          },
                          [&] { ++finished; }});
    {
        // Holds the operation open across requests. The cancelled request inside it does not count
        // as the end; the finishing callback comes when this object goes out of scope, and exactly
        // once.
        hdf::DecoderWait operation;
        EXPECT_EQ(FailureOf([] { hdf::HdfFile::Open(Fault()); }), HdfFailure::Cancelled);
        EXPECT_EQ(finished, 0);  // the operation goes on until its scope ends
    }
    EXPECT_EQ(finished, 1);
    EXPECT_GE(longest, 0.2);
    // A walk that is cancelled says so.
    WalkResult walk = WalkFile(Fault(), std::cerr);
    // The hang and the observer are both still in place, so the walk is cancelled while it waits.
    // The separate flag lets a caller tell this from a file that could not be opened.
    EXPECT_FALSE(walk.opened);
    EXPECT_TRUE(walk.cancelled);
}

TEST(DecoderProtocol, ShortOrOversizedPayloadsAreRefused) {
    hdf::protocol::Writer out;
    out.members({hdf::GroupMember{"a", hdf::ObjectKind::Dataset, 1, 2, ""}}).text("tail");
    std::string whole = out.bytes();
    hdf::protocol::Reader in(whole);
    EXPECT_EQ(in.members().at(0).name, "a");
    EXPECT_EQ(in.text(), "tail");
    // Cuts the payload at each length short of the whole. Both reads stand in one statement
    // because a cut inside the second part lets members() succeed, and then text() has to throw.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        std::string part = whole.substr(0, cut);
        hdf::protocol::Reader shortReader(part);
        EXPECT_THROW({ shortReader.members(); shortReader.text(); }, hdf::HdfError) << cut;
    }
    // The payload is a lone 2^60 where texts() looks for its list, with nothing behind it. The
    // refusal must be an HdfError; running out of memory while making room for such a list would
    // be a different exception and fail the test.
    std::string huge = hdf::protocol::Writer().u64(std::uint64_t{1} << 60).bytes();
    hdf::protocol::Reader hugeReader(huge);
    EXPECT_THROW(hugeReader.texts(), hdf::HdfError);
}

}  // namespace
}  // namespace kovis
