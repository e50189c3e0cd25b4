// kovis composite FILE RED GREEN BLUE: the colour composite window's picture for three band texts.
#include <algorithm>
#include <new>
#include <ostream>
#include <sstream>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "core/dataset/ReadFailure.h"
#include "cli/PictureOptions.h"
#include "cli/PictureOutput.h"
#include "cli/RegionOptions.h"
#include "core/io/SafeFileWriter.h"
#include "core/image/CompositeReading.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
namespace {

// Printed after an argument error and again at the top of the command's help text.
constexpr const char* kUsage = "usage: kovis composite FILE RED GREEN BLUE [options] -o OUT.bmp\n";

// Filled in two steps: the option table writes region and picture while parsing, then
// ParseArguments copies the positional arguments into file and bands.
struct CompositeArguments {
    std::string file;
    // The index is the colour channel, and numbers and roles in RunComposite use the same index.
    std::array<std::string, kCompositeChannels> bands;  // red, green, blue
    RegionOptions region;
    PictureOptions picture;
};

// The region options without the plane ones (accepted, to be refused: the band texts choose the
// planes), then the picture options.
OptionTable CompositeOptions(CompositeArguments& args) {
    // Parsing writes through this table into args, so args must outlive it.
    OptionTable table(21);
    AddRegionOptions(table, args.region);
    table["--plane"].help.clear();
    table["--slice"].help.clear();
    table["--size"].help = "pixels and lines of the region (default: the smallest band)";
    table["--scale"].help = "the \"1/\" value, 1 to 50 (default 1)";
    AddPictureOptions(table, args.picture, false);
    return table;
}

// The first problem found wins, because each later check runs only while error is still empty. On
// false, file and bands are untouched, though region and picture may already hold parsed options.
bool ParseArguments(const std::vector<std::string>& args, CompositeArguments& parsed, std::string& error) {
    std::vector<std::string> positional;
    error = CompositeOptions(parsed).parse(args, positional);
    if (error.empty() && positional.size() != 4) error = "expected FILE, RED, GREEN and BLUE";
    if (error.empty() && (!parsed.region.plane.empty() || !parsed.region.slices.empty()))
        error = "the band texts choose the planes: \"PATH[*,*,INDEX]\" instead of --plane and --slice";
    if (error.empty() && parsed.picture.output.empty()) error = "-o OUT.bmp is required";
    if (!error.empty()) return false;
    parsed.file = positional[0];
    // Position 0 is the file, so red (0) comes from position 1 and blue (2) from position 3.
    for (std::size_t s = 0; s < parsed.bands.size(); ++s) parsed.bands[s] = positional[s + 1];
    return true;
}

// Why a band's dataset is not in the catalogue: HDF5's reason when opening it fails (a damaged
// object the walk left out, a missing path component), else that it is no dataset.
std::string MissingBandDetail(const std::string& filePath, const std::string& datasetPath) {
    try {
        // The inspection result is dropped; the call is made for the exception it throws when the
        // dataset cannot be opened.
        hdf::HdfFile::Open(filePath).Inspect(datasetPath);
    } catch (const hdf::HdfError& error) {
        const ReadFailure failure = DescribeReadFailure(error);
        return failure.detail.empty() ? failure.libraryDetail : failure.detail;
    }
    return filePath + ": " + datasetPath + ": no dataset of the catalogue";
}

// Help needs a table but no values, so it is built over throwaway arguments. This runs during
// static initialisation, when kComposite below is constructed.
std::string OptionsHelp() {
    CompositeArguments unused;
    return CompositeOptions(unused).help();
}

int RunComposite(CommandContext& context) {
    CompositeArguments args;
    std::string usage;
    if (!ParseArguments(context.args, args, usage)) return Refuse(context, "kovis composite: " + usage + "\n" + kUsage);
    for (const std::string& band : args.bands)
        if (std::string problem = BandTextProblem(band); !problem.empty())
            return Refuse(context, "kovis composite: " + problem);
    InputFileGuard input(args.file);
    // As the tree's colour command hands off: catalogue numbers and the roles of each band text.
    std::ostringstream walkErrors;
    WalkResult walk = WalkFile(args.file, walkErrors);
    if (!walk.opened) return Refuse(context, ReadFailureText(walk.failure));
    std::array<int, kCompositeChannels> numbers{};
    std::array<BandRoles, kCompositeChannels> roles{};
    for (std::size_t s = 0; s < args.bands.size(); ++s) {
        numbers[s] = FindBandNumber(walk.catalogue, args.bands[s]);
        for (int refused = ParseBandRoles(args.bands[s], roles[s]); refused > 0; --refused)
            context.err << LoadString(msg::kTooManyStars) << "\n";
    }
    auto paths = ResolveCompositeBands(numbers, args.bands, &walk.catalogue);
    if (!paths) {
        std::string text = LoadString(msg::kHdfError);
        std::vector<std::string> missing;
        for (std::size_t s = 0; s < args.bands.size(); ++s) {
            const std::string path = BandDatasetPath(args.bands[s]);
            if (numbers[s] >= 0 || std::find(missing.begin(), missing.end(), path) != missing.end()) continue;
            missing.push_back(path);
            text += "\n" + MissingBandDetail(args.file, path);
        }
        return Refuse(context, text);
    }
    try {
        hdf::HdfFile file = hdf::HdfFile::Open(args.file);
        CompositeInspection inspection;
        if (ReadingMessage refusal = InspectComposite(file, *paths, roles, inspection))
            return Refuse(context, refusal.text());
        if (inspection.sizesDiffer) context.err << LoadString(msg::kBandSizesDiffer) << "\n";
        CompositeDisplay display = DefaultCompositeDisplay(inspection);
        display.excludeZero = args.picture.excludeZero.value_or(display.excludeZero);
        std::string error;
        auto stretch = StretchChoice(args.picture, display.stretch, inspection.needsStretch != 0, error);
        if (!stretch) return Refuse(context, "kovis composite: " + error);
        display.stretch = *stretch;
        auto noData = NoDataColourChoice(args.picture, error);
        if (!noData) return Refuse(context, "kovis composite: " + error);
        display.noDataColour = *noData;
        PlaneSelection region = CompositeRegionPlane(inspection);
        if (std::string refusal = ApplyRegion(args.region, region, 50); !refusal.empty())
            return Refuse(context, refusal);
        BandImage picture;
        PictureOutput output(context, args.picture.output);
        CompositeReadOptions reading;
        int width = 0, height = 0;
        if (output.takesLines() && PictureSize(region, width, height)) {
            if (!output.open(width, height)) return kExitFailure;
            reading.finishedLines = [&](ConstPixelPlane lines, int firstLine) { return output.writeLines(lines, firstLine); };
        }
        const ReadingMessage refusal = ReadComposite(file, inspection, region, display, picture, reading);
        if (refusal.number == msg::kCancel && output.failedDuringRead()) return kExitFailure;
        if (refusal) return Refuse(context, refusal.text());
        return output.finish(picture) ? kExitOk : kExitFailure;
    } catch (const hdf::HdfError& error) {
        return Refuse(context, ReadFailureText(DescribeReadFailure(error)));
    } catch (const std::bad_alloc&) {
        return Refuse(context, LoadString(msg::kImageTooLarge));
    }
}

// Constructing this object is what makes the command known; nothing else refers to it. The default
// texts below describe DefaultCompositeDisplay and the limit given to ApplyRegion, so they must
// change together with those.
const CommandRegistration kComposite(
    {"composite", "write a blue-green-red colour composite of three datasets as a bitmap",
     std::string(kUsage) +
         "\nWrites the picture the colour composite window shows for the same choices, as\n"
         "its \"BMPファイル保存...\" saves it. RED, GREEN and BLUE are band texts as the colour\n"
         "command hands them off: a dataset path, optionally followed by one item per\n"
         "dimension, \"*\" for the line and then the pixel axis, an index for a cut dimension:\n"
         "\"/Data/Radiance[2,*,*]\".\n\noptions:\n" +
         OptionsHelp() +
         "\nDefaults as the composite dialog: no stretch when all three bands are unsigned\n"
         "bytes, else min-max; zero values excluded. Bands of different sizes print the\n"
         "viewer's warning on standard error and share the smallest size.\n"
         "Exit status 2 on bad input (a band naming no dataset, an HDF5 failure, rank outside\n"
         "2..5, invalid plane, unsupported type, stride 0, scale outside 1..50) with the\n"
         "viewer's message on standard error; 1 when the output cannot be written.\n",
     RunComposite});

}  // namespace
}  // namespace kovis::cli
