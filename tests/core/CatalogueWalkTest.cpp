#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/catalogue/ObjectCatalogue.h"
#include "fixtures/CatalogueFiles.h"
#include "fixtures/TempDir.h"
#include "core/hdf/H5Writer.h"
#include "core/hdf/HdfFile.h"

namespace kovis {
namespace {

using fixtures::TempDir;

// path -> text of every record
std::map<std::string, std::string> TextsByPath(const ObjectCatalogue& catalogue) {
    std::map<std::string, std::string> texts;
    catalogue.forEach([&](const ObjectEntry& e, int) { texts[e.m_strPath] = e.m_strText; });
    return texts;
}

TEST(CatalogueWalk, DataGlobalExample) {
    TempDir dir;
    fixtures::WriteDataGlobalFile(dir.file("a.h5"));
    std::ostringstream errors;
    WalkResult result = WalkFile(dir.file("a.h5"), errors);
    ASSERT_TRUE(result.opened);
    const auto& roots = result.catalogue.m_roots;
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->m_strText, "Data");
    EXPECT_EQ(roots[0]->m_strPath, "Data");
    EXPECT_EQ(roots[0]->m_nKind, ObjectEntry::kGroup);
    EXPECT_EQ(roots[0]->m_nImage, 0);
    EXPECT_EQ(roots[1]->m_strPath, "Global");
    ASSERT_EQ(roots[0]->m_children.size(), 2u);
    // Name order: Count before Radiance.
    const ObjectEntry* count = roots[0]->child(0);
    const ObjectEntry* radiance = roots[0]->child(1);
    EXPECT_EQ(count->m_strText, "Count BYTE [7]");
    EXPECT_EQ(count->m_strPath, "/Data/Count");
    EXPECT_EQ(count->m_nType, 3);
    EXPECT_EQ(radiance->m_strText, "Radiance dim( 3 1000 2000 )");
    EXPECT_EQ(radiance->m_strPath, "/Data/Radiance");
    EXPECT_EQ(radiance->m_nKind, ObjectEntry::kDataset);
    EXPECT_EQ(radiance->m_nImage, 2);
    EXPECT_EQ(radiance->m_nType, 5);
    // Numbers follow the walk: a group's members are recorded before any of them is entered.
    EXPECT_EQ(roots[0]->m_nNumber, 1);
    EXPECT_EQ(roots[1]->m_nNumber, 2);
    EXPECT_EQ(count->m_nNumber, 3);
    EXPECT_EQ(radiance->m_nNumber, 4);
    EXPECT_EQ(result.catalogue.findDataset("/Data/Radiance"), radiance);
    EXPECT_EQ(result.catalogue.findDataset("Data"), nullptr);  // a group is not a band
    EXPECT_EQ(result.catalogue.findNumber(4), radiance);
    EXPECT_TRUE(errors.str().empty());
}

TEST(CatalogueWalk, ValueSuffixesAndShapes) {
    TempDir dir;
    fixtures::WriteValueSuffixFile(dir.file("v.h5"));
    std::ostringstream errors;
    WalkResult result = WalkFile(dir.file("v.h5"), errors);
    ASSERT_TRUE(result.opened);
    auto texts = TextsByPath(result.catalogue);
    const std::map<std::string, std::string> expected = {
        {"/u8", "u8 BYTE [200]"},
        {"/i8", "i8 char [-5]"},
        {"/i16", "i16 short [-300]"},
        {"/u16", "u16 WORD [65535]"},
        {"/i32", "i32 long [-70000]"},
        {"/u32", "u32 DWORD [4000000000]"},
        {"/i64", "i64"},
        {"/f32", "f32 float [0.500000]"},
        {"/f64", "f64 double [-2.250000]"},
        {"/u16be", "u16be WORD [1000]"},
        {"/f32be", "f32be float [1.500000]"},
        {"/space", "space str [ABC     ]"},
        {"/nullpad", "nullpad str [XY]"},
        {"/nullterm", "nullterm str [fixed]"},
        {"/varlen", "varlen str [variable text]"},
        {"/row", "row"},
        {"/scalar", "scalar"},
        {"/empty", "empty"},
        {"/Lat", "Lat dim( 100 )"},
    };
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(errors.str().empty()) << errors.str();
}

TEST(CatalogueWalk, LinksNamedTypesAndCycles) {
    TempDir dir;
    fixtures::WriteLinksFile(dir.file("l.h5"));
    std::ostringstream errors;
    WalkResult result = WalkFile(dir.file("l.h5"), errors);
    ASSERT_TRUE(result.opened);
    std::vector<std::string> lines;
    result.catalogue.forEach([&](const ObjectEntry& e, int depth) {
        lines.push_back(std::string(static_cast<std::size_t>(depth), ' ') + e.m_strText + "|" + e.m_strPath);
    });
    // Soft, dangling and external links are link records with their targets (never followed); the
    // named type gives no record; the hard link back to /A is listed as a group, not entered again.
    const std::vector<std::string> expected = {"A|A",
                                               " B|B",
                                               "  up|up",
                                               "  values dim( 4 )|/A/B/values",
                                               " external -> missing.h5:/x|/A/external",
                                               " soft -> /A/B/values|/A/soft",
                                               "dangling -> /nowhere|/dangling"};
    EXPECT_EQ(lines, expected);
    std::map<std::string, const ObjectEntry*> links;
    result.catalogue.forEach([&](const ObjectEntry& e, int) {
        if (e.m_nKind == ObjectEntry::kLink) links[e.m_strPath] = &e;
    });
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links["/A/soft"]->m_linkKind, ObjectEntry::LinkKind::Soft);
    EXPECT_FALSE(links["/A/soft"]->m_bLinkBroken);
    EXPECT_EQ(links["/dangling"]->m_linkKind, ObjectEntry::LinkKind::Soft);
    EXPECT_TRUE(links["/dangling"]->m_bLinkBroken);
    EXPECT_EQ(links["/A/external"]->m_linkKind, ObjectEntry::LinkKind::External);
    EXPECT_EQ(links["/A/external"]->m_strLinkFile, "missing.h5");
    EXPECT_EQ(links["/A/external"]->m_strLinkTarget, "/x");
    for (const auto& [path, link] : links) EXPECT_EQ(link->m_nNumber, 0) << path;
    EXPECT_TRUE(result.lost.empty());
}

TEST(CatalogueWalk, SameRootDatasetInTwoFiles) {
    TempDir dir;
    for (const char* name : {"one.h5", "two.h5"}) {
        hdf::H5Writer w(dir.file(name));
        w.dataset("/Lat", hdf::StoredType::Float32, {100}, std::vector<float>(100));
    }
    std::ostringstream errors;
    for (const char* name : {"one.h5", "two.h5"}) {
        WalkResult result = WalkFile(dir.file(name), errors);
        ASSERT_EQ(result.catalogue.m_roots.size(), 1u);
        EXPECT_EQ(result.catalogue.m_roots[0]->m_strText, "Lat dim( 100 )");
        EXPECT_EQ(result.catalogue.m_roots[0]->m_strPath, "/Lat");
    }
}

TEST(CatalogueWalk, UnopenableFiles) {
    TempDir dir;
    std::ofstream(dir.file("text.h5")) << "not an HDF5 file\n";
    std::ostringstream errors;
    for (const std::string& path : {dir.file("text.h5"), dir.file("missing.h5"), std::string()}) {
        WalkResult result = WalkFile(path, errors);
        EXPECT_FALSE(result.opened) << path;
        EXPECT_TRUE(result.catalogue.empty());
    }
}

TEST(CatalogueWalk, ObjectThatFailsToOpenIsLeftOutAndTheWalkGoesOn) {
    TempDir dir;
    std::uint64_t badAddress = 0;
    {
        hdf::H5Writer w(dir.file("bad.h5"), /*latestFormat=*/true);
        w.dataset("/a_first", hdf::StoredType::Int32, {3}, std::vector<std::int32_t>{1, 2, 3});
        w.dataset("/b_bad", hdf::StoredType::Int32, {3}, std::vector<std::int32_t>{4, 5, 6});
        w.dataset("/c_last", hdf::StoredType::Int32, {3}, std::vector<std::int32_t>{7, 8, 9});
    }
    // The identity's address is where the object header starts in the file.
    badAddress = hdf::HdfFile::Open(dir.file("bad.h5")).Identity("/b_bad").second;
    // Damage b_bad's object header: its checksum no longer matches, so HDF5 refuses it.
    std::string bytes = fixtures::ReadFileBytes(dir.file("bad.h5"));
    ASSERT_EQ(bytes.compare(badAddress, 4, "OHDR"), 0);
    bytes[badAddress + 8] = static_cast<char>(bytes[badAddress + 8] ^ 0x5a);
    fixtures::WriteFileBytes(dir.file("bad.h5"), bytes);

    std::ostringstream errors;
    WalkResult result = WalkFile(dir.file("bad.h5"), errors);
    ASSERT_TRUE(result.opened);
    auto texts = TextsByPath(result.catalogue);
    EXPECT_EQ(texts.count("/a_first"), 1u);
    EXPECT_EQ(texts.count("/b_bad"), 0u);
    EXPECT_EQ(texts.count("/c_last"), 1u);
    // The warning names the file and the object, then the HDF5 error stack follows.
    const std::string expectedStart = "kovis: " + dir.file("bad.h5") + ": /b_bad: ";
    EXPECT_EQ(errors.str().rfind(expectedStart, 0), 0u) << errors.str();
    EXPECT_NE(errors.str().find("\nHDF5-DIAG"), std::string::npos) << errors.str();
}

// A value whose size comes from the file is read only up to what the record shows: the 4 GiB
// fixed string and the 70,000-byte texts are left out of their records' texts, not allocated.
TEST(CatalogueWalk, LongTextsAreLeftOutOfTheSuffix) {
    TempDir dir;
    fixtures::WriteHostileNamesFile(dir.file("h.h5"));
    std::ostringstream errors;
    WalkResult result = WalkFile(dir.file("h.h5"), errors);
    ASSERT_TRUE(result.opened);
    auto texts = TextsByPath(result.catalogue);
    EXPECT_EQ(texts["/huge"], "huge");
    EXPECT_EQ(texts["/long"], "long");
    EXPECT_EQ(texts["/longfixed"], "longfixed");
    // Control characters stay in the record; the tree and the command line make them visible.
    EXPECT_EQ(texts["/text"], "text str [two\nlines\x1b]0;title\x07 back\\slash]");
    EXPECT_EQ(texts["/line\nbreak/tab\there"], "tab\there long [7]");
    EXPECT_EQ(errors.str(), "");
}

// Each group is opened from its parent's open handle and each object once: the names the walk
// resolves grow with the number of objects, not with the square of the depth.
TEST(CatalogueWalk, DeepNestingIsWalkedByRelativeOpens) {
    TempDir dir;
    const int depth = 1000;
    fixtures::WriteDeepFile(dir.file("deep.h5"), depth);
    hdf::HdfFile file = hdf::HdfFile::Open(dir.file("deep.h5"));
    hdf::WalkStatistics statistics;
    hdf::WalkOptions options;
    options.values = hdf::WalkValues::OneElement;
    hdf::WalkedMember root = file.Walk(options, &statistics);
    EXPECT_EQ(statistics.objects, 2u * depth);
    EXPECT_LE(statistics.pathSteps, statistics.objects + depth);
    int levels = 0;
    for (const hdf::WalkedMember* group = &root; !group->members.empty() && group->members[0].name == "g";) {
        group = &group->members[0];
        ++levels;
        ASSERT_TRUE(group->entered);
        ASSERT_EQ(group->members.back().name, "v");
        ASSERT_TRUE(group->members.back().value.has_value());
    }
    EXPECT_EQ(levels, depth);

    std::ostringstream errors;
    WalkResult result = WalkFile(dir.file("deep.h5"), errors);
    std::size_t records = 0;
    int deepest = 0;
    result.catalogue.forEach([&](const ObjectEntry& entry, int level) {
        ++records;
        if (entry.m_nKind == ObjectEntry::kDataset) {
            EXPECT_EQ(entry.m_strText, "v long [" + std::to_string(level - 1) + "]");  // the group level
            deepest = std::max(deepest, level);
        }
    });
    EXPECT_EQ(records, 2u * depth);
    EXPECT_EQ(deepest, depth);
}

// Groups deeper than the walk goes are listed, not entered, and the walk says so; the catalogue
// and everything built from it stay within that depth.
TEST(CatalogueWalk, NestingBeyondTheLimitIsListedNotEntered) {
    TempDir dir;
    const int depth = hdf::kMaxWalkDepth + 3;
    fixtures::WriteDeepFile(dir.file("deep.h5"), depth);
    std::ostringstream errors;
    WalkResult result = WalkFile(dir.file("deep.h5"), errors);
    ASSERT_TRUE(result.opened);
    int deepestGroup = 0;
    result.catalogue.forEach([&](const ObjectEntry& entry, int level) {
        if (entry.m_nKind == ObjectEntry::kGroup) deepestGroup = std::max(deepestGroup, level + 1);
    });
    EXPECT_EQ(deepestGroup, hdf::kMaxWalkDepth + 1);  // the first group not entered is still listed
    ASSERT_EQ(result.lost.size(), 1u);
    EXPECT_NE(result.lost[0].find("deeper than the walk goes"), std::string::npos) << result.lost[0];
    EXPECT_NE(errors.str().find("deeper than the walk goes"), std::string::npos);

    // A long name reaches the path limit long before the depth limit.
    {
        hdf::H5Writer w(dir.file("long.h5"));
        std::string path;
        for (int i = 0; i < 40; ++i) {
            path += "/" + std::string(4000, 'n');
            w.group(path);
        }
    }
    WalkResult longNames = WalkFile(dir.file("long.h5"), errors);
    ASSERT_TRUE(longNames.opened);
    EXPECT_EQ(longNames.lost.size(), 1u);
}

TEST(OwnFormat, ExtensionAfterTheLastDot) {
    EXPECT_TRUE(IsOwnFormatPath("D:/data/a.TnX"));
    EXPECT_TRUE(IsOwnFormatPath("x.tnx"));
    EXPECT_FALSE(IsOwnFormatPath("D:/x.TNX/file"));
    EXPECT_FALSE(IsOwnFormatPath("a.h5"));
    EXPECT_FALSE(IsOwnFormatPath("noextension"));
}

}  // namespace
}  // namespace kovis
