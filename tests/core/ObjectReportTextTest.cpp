// The metadata text of objects that stretch it: a null dataspace, a string fill value, byte
// orders of enumerations and sequences, an attribute over 1 MiB, a text cut inside a UTF-8
// character, control characters and backslashes.
#include <gtest/gtest.h>

#include "core/catalogue/ObjectReport.h"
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

}  // namespace
}  // namespace kovis
