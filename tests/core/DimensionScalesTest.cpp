// Dimension names and coordinates as h5py and netCDF-4 record them (DIMENSION_LIST references,
// DIMENSION_LABELS), read in this process and through the decoder alike.
#include <gtest/gtest.h>

#include "core/hdf/Decoding.h"
#include "core/stats/Coordinates.h"
#include "core/stats/DimensionScales.h"
#include "fixtures/PlotFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

class DimensionScales : public ::testing::TestWithParam<hdf::Decoding> {
protected:
    void SetUp() override {
        hdf::DecoderSettings settings;
        settings.memoryLimit = hdf::DefaultMemoryLimit();
        hdf::SetDecoding(GetParam(), settings);
        fixtures::WritePlotFile(m_path, 10);
    }
    void TearDown() override { hdf::SetDecoding(hdf::Decoding::InProcess); }

    fixtures::TempDir m_dir;
    std::string m_path = m_dir.file("plots.h5");
};

TEST_P(DimensionScales, NamesComeFromAttachedScalesAndLabels) {
    const hdf::HdfFile file = hdf::HdfFile::Open(m_path);
    struct Case {
        const char* dataset;
        std::vector<std::string> names, scales;
    };
    const Case cases[] = {
        {"/named/scan", {"wavelength", "y", "x"}, {"/named/wavelength", "", "/named/x"}},
        {"/named/profile", {"depth"}, {"/named/depth"}},
        {"/named/depth", {"depth"}, {""}},  // a scale names its own dimension
        {"/cube", {"", "", ""}, {"", "", ""}},
        {"/flat", {""}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset);
        const hdf::DatasetInfo info = file.Inspect(c.dataset);
        const std::vector<DimensionScale> scales = ReadDimensionScales(file, c.dataset, info);
        ASSERT_EQ(scales.size(), c.names.size());
        for (std::size_t d = 0; d < scales.size(); ++d) {
            EXPECT_EQ(scales[d].name, c.names[d]);
            EXPECT_EQ(scales[d].scalePath, c.scales[d]);
        }
    }
    // The references print as the paths they point at, wherever attributes are listed.
    for (const hdf::AttributeInfo& a : file.ReadAttributes("/named/scan"))
        if (a.name == "DIMENSION_LIST")
            EXPECT_EQ(a.values.texts, (std::vector<std::string>{"/named/wavelength", "", "/named/x"}));
}

TEST_P(DimensionScales, AnAttachedScaleIsTheCoordinateEvenBesideOtherScales) {
    const hdf::HdfFile file = hdf::HdfFile::Open(m_path);
    // /named holds two scales of length 5, so only the attachment can choose.
    std::optional<CoordinateVariable> coordinate =
        FindCoordinateVariable(file, "/named/profile", file.Inspect("/named/profile"));
    ASSERT_TRUE(coordinate.has_value());
    EXPECT_EQ(coordinate->path, "/named/depth");
    EXPECT_EQ(coordinate->name, "depth");
    // A scale serves only a dimension of its own length, and a label alone gives no coordinates.
    const hdf::DatasetInfo scan = file.Inspect("/named/scan");
    const std::vector<DimensionScale> scales = ReadDimensionScales(file, "/named/scan", scan);
    EXPECT_EQ(UsableCoordinateScale(file, "/named/scan", scan, scales[0], 0), "/named/wavelength");
    EXPECT_EQ(UsableCoordinateScale(file, "/named/scan", scan, scales[0], 2), "");
    EXPECT_EQ(UsableCoordinateScale(file, "/named/scan", scan, scales[1], 1), "");
}

INSTANTIATE_TEST_SUITE_P(BothWays, DimensionScales,
                         ::testing::Values(hdf::Decoding::InProcess, hdf::Decoding::DecoderProcess),
                         [](const auto& info) {
                             return info.param == hdf::Decoding::InProcess ? "InProcess" : "Decoder";
                         });

}  // namespace
}  // namespace kovis
