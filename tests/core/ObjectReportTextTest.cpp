// The metadata text of objects that stretch it: a null dataspace, a string fill value, byte
// orders of enumerations and sequences, an attribute over 1 MiB, a text cut inside a UTF-8
// character, control characters and backslashes; what a link's text says instead.
#include <gtest/gtest.h>

#include <sstream>

#include "core/catalogue/ObjectReport.h"
#include "fixtures/CatalogueFiles.h"
#include "fixtures/CfValueFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

TEST(ObjectReportText, EdgesOfTheMetadataText) {
    fixtures::TempDir dir;
    const std::string path = dir.file("report.h5");
    fixtures::WriteReportFile(path);
    hdf::HdfFile file = hdf::HdfFile::Open(path);
    struct Case {
        const char* object;
        std::string line;
    } cases[] = {
        {"/null", "  Shape: null\n"},
        {"/names", "  Fill value: \"n/a\" (user-defined)\n"},
        {"/enum", "  Type: enum, big-endian\n"},
        {"/sequence", "  Type: vlen, big-endian\n"},
        {"/", "  big  float64  262144  0, 1, 2, 3, 4, 5, 6, 7, ... (262144 values)\n"},
        {"/", "  long  string[" + std::to_string(79 + 2 + 4) + "]  scalar  \"" + std::string(79, 'a') + "...\"\n"},
        {"/", "  escapes  string[9]  scalar  \"a\\x1b[31mb\\\\c\"\n"},
        {"/", "  tab\\there  string[1]  scalar  \"x\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string report = ObjectReport(file, path, c.object);
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
    }
}

// A text cut at 80 bytes keeps whole characters: three-byte characters from byte 0 end the cut
// text at byte 78.
TEST(ObjectReportText, CutOnACharacterBoundary) {
    hdf::StoredValues values;
    values.kind = hdf::StoredValues::Kind::Text;
    values.count = 1;
    std::string text;
    for (int i = 0; i < 40; ++i) text += "\xe3\x81\x82";  // "あ", 3 bytes
    values.texts = {text};
    EXPECT_EQ(ValuesText(values), "\"" + text.substr(0, 78) + "...\"");
    values.texts = {std::string(100, 'x')};
    EXPECT_EQ(ValuesText(values), "\"" + std::string(80, 'x') + "...\"");
}

// A link's text names its kind and target as stored, without opening the target: a dangling soft
// link says so, an external one names the other file and the object in it.
TEST(ObjectReportText, LinksSayWhereTheyPoint) {
    fixtures::TempDir dir;
    const std::string path = dir.file("links.h5");
    fixtures::WriteLinksFile(path);
    std::ostringstream errors;
    const WalkResult walk = WalkFile(path, errors);
    ASSERT_TRUE(walk.opened);
    struct Case {
        const char* link;
        const char* target;  // the tool tip's line
        std::vector<std::string> lines;
    } cases[] = {
        {"/A/soft", "soft link -> /A/B/values", {"Object: /A/soft (soft link)\n", "Target: /A/B/values\n"}},
        {"/dangling",
         "broken soft link -> /nowhere",
         {"Object: /dangling (broken soft link)\n", "Target: /nowhere (no such object in this file)\n"}},
        {"/A/external",
         "external link -> missing.h5:/x",
         {"Object: /A/external (external link)\n", "Target file: missing.h5\n", "Target object: /x\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const ObjectEntry* link = nullptr;
        walk.catalogue.forEach([&](const ObjectEntry& e, int) {
            if (e.m_nKind == ObjectEntry::kLink && e.m_strPath == c.link) link = &e;
        });
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(LinkTargetText(*link), c.target);
        const std::string report = LinkReport(*link, path);
        EXPECT_EQ(report.rfind("File: " + path + "\n", 0), 0u) << report;
        for (const std::string& line : c.lines) EXPECT_NE(report.find(line), std::string::npos) << report;
    }
}

}  // namespace
}  // namespace kovis
