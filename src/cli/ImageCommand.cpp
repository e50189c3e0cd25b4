// kovis image FILE DATASET: the picture the image window shows (and saves) for the same choices.
#include <new>
#include <ostream>
#include <utility>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "core/dataset/ReadFailure.h"
#include "cli/PictureOptions.h"
#include "cli/PictureOutput.h"
#include "cli/ProcessingCommand.h"
#include "cli/RegionOptions.h"
#include "core/io/SafeFileWriter.h"
#include "core/colour/ColourBarPicture.h"
#include "core/geo/Geolocation.h"
#include "core/geo/PictureWriter.h"
#include "core/image/ImageReading.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
namespace {

// Renders a region of a dataset's plane into a picture file, with an optional colour bar, and
// prints coordinates for chosen positions. RunImage first settles everything that can be refused
// cheaply (dataset, plane, colours, range, stretch, region, output format), collecting it in an
// ImageDisplay and in dataset.plane. Only then does ReadImage produce the pixels, which may be
// joined with a bar and are saved last. Refusals and HDF5 errors all leave through Refuse; a
// failed save returns kExitFailure.
constexpr const char* kUsage = "usage: kovis image FILE DATASET [options] -o OUT.bmp\n";

struct ImageArguments {
    std::string file, dataset;
    RegionOptions region;
    PictureOptions picture;
    std::vector<std::pair<int, int>> positions;  // --at, in the order given
};

OptionTable ImageOptions(ImageArguments& args) {
    OptionTable table(21);
    AddRegionOptions(table, args.region);
    // operator[] throws std::logic_error for a name not yet added, so this must follow
    // AddRegionOptions, and the "-o" line below must follow AddPictureOptions. OptionsHelp builds
    // the same table during static initialisation, where such a throw would end the program.
    table["--scale"].help += "\n(1 to 50)";
    AddPictureOptions(table, args.picture, true);
    table["-o"].help += "\n(.png: PNG, .tif: GeoTIFF placed by the dataset's CF latitude and\nlongitude)";
    AddColourOptions(table, args.picture);
    table.add({{"--at"},
               true,
               "X,Y",
               "print the latitude and longitude the window shows with the mouse at\n"
               "picture position X,Y, one line per --at, from the dataset's CF\n"
               "coordinates: \"Lat=35.500000,Lon=139.250000 (3,2)\", else\n"
               "\"Lat= - ,Lon= -  (3,2)\"",
               {},
               [&positions = args.positions](const std::string&, const std::string& value) {
                   std::vector<std::int32_t> xy;
                   // Exactly two integers are taken: "3,2" is stored as the pair (3, 2), while "3"
                   // or "3,2,1" is refused and nothing is added.
                   if (!ParseIntegerList(value, xy) || xy.size() != 2)
                       return "--at takes a picture position X,Y (two integers): " + value;
                   positions.emplace_back(xy[0], xy[1]);
                   return std::string();
               }});
    return table;
}

bool ParseArguments(const std::vector<std::string>& args, ImageArguments& parsed, std::string& error) {
    std::vector<std::string> positional;
    // Each later check runs only while `error` is empty, so the first fault is the one reported.
    // On false, `parsed` may already hold some option values.
    error = ImageOptions(parsed).parse(args, positional);
    if (error.empty() && positional.size() != 2) error = "expected FILE and DATASET";
    if (error.empty() && parsed.picture.output.empty()) error = "-o OUT.bmp is required";
    if (!error.empty()) return false;
    parsed.file = positional[0];
    parsed.dataset = positional[1];
    return true;
}

std::string OptionsHelp() {
    ImageArguments unused;
    return ImageOptions(unused).help();
}

int RunImage(CommandContext& context) {
    ImageArguments args;
    std::string usage;
    if (!ParseArguments(context.args, args, usage)) return Refuse(context, "kovis image: " + usage + "\n" + kUsage);
    InputFileGuard input(args.file);
    try {
        hdf::HdfFile file = hdf::HdfFile::Open(args.file);
        ImageDataset dataset;
        if (ReadingMessage refusal = InspectImageDataset(file, args.dataset, dataset))
            return Refuse(context, refusal.text());
        if (std::string refusal = ChoosePlane(args.region, dataset.plane); !refusal.empty())
            return Refuse(context, refusal);
        ImageDisplay display;
        std::string colourError;
        if (!ColourChoice(args.picture, display.colourMap, display.range, colourError))
            return Refuse(context, "kovis image: " + colourError);
        if (display.range && !RangeBounds(*display.range, TransformOf(dataset.model), &colourError))
            return Refuse(context, "kovis image: --range: " + colourError);
        display.excludeZero = args.picture.excludeZero.value_or(false);
        std::string error;
        auto stretch = StretchChoice(args.picture, kStretchMinMax, NeedsStretch(dataset.info.elementType) != 0, error);
        if (!stretch) return Refuse(context, "kovis image: " + error);
        display.stretch = *stretch;
        auto noData = NoDataColourChoice(args.picture, error);
        if (!noData) return Refuse(context, "kovis image: " + error);
        display.noDataColour = *noData;
        if (std::string refusal = ApplyRegion(args.region, dataset.plane, 50); !refusal.empty())
            return Refuse(context, refusal);
        const bool wantsPlace = !args.positions.empty() || PictureFormatOf(args.picture.output) == PictureFormat::GeoTiff;
        const PictureGeolocation geolocation =
            wantsPlace ? PictureGeolocation::OfDataset(file, args.dataset, dataset.plane) : PictureGeolocation();
        const GeoReference where = geolocation.reference();
        if (std::string refusal = GeoTiffRefusal(args.picture.output, &where); !refusal.empty())
            return Refuse(context, refusal);
        if (args.picture.colourBar && PictureFormatOf(args.picture.output) != PictureFormat::Png)
            return Refuse(context, "kovis image: --colorbar needs a PNG output (-o OUT.png)");
        BandImage picture;
        PictureOutput output(context, args.picture.output);
        ImageReadOptions reading;
        int width = 0, height = 0;
        if (output.takesLines() && PictureSize(dataset.plane, width, height)) {
            if (!output.open(width, height)) return kExitFailure;
            reading.finishedLines = [&](ConstPixelPlane lines, int firstLine) { return output.writeLines(lines, firstLine); };
        }
        // The display values are a byte a pixel more: asked for only when the colour bar needs them.
        PictureLevels levels;
        ReadingMessage refusal =
            ReadImage(file, args.dataset, dataset, display, picture, reading, args.picture.colourBar ? &levels : nullptr);
        if (refusal.number == msg::kCancel && output.failedDuringRead()) return kExitFailure;
        if (refusal) return Refuse(context, refusal.text());
        if (args.picture.colourBar) {
            ColourBar bar = ColourBar::Of(ColourMap(display.colourMap), LevelScaleOf(levels.bounds, TransformOf(dataset.model)));
            bar.units = dataset.model.units;
            if (!levels.noData.empty()) bar.noData = display.noDataColour;
            BandImage withBar;
            if (!ComposeWithColourBar(std::as_const(picture).plane(), bar, withBar))
                return Refuse(context, LoadString(msg::kImageTooLarge));
            picture.Swap(withBar);
        }
        if (!output.finish(picture, &where)) return kExitFailure;
        for (const auto& [x, y] : args.positions) context.out << geolocation.positionText(x, y) << "\n";
        return kExitOk;
    } catch (const hdf::HdfError& error) {
        return Refuse(context, ReadFailureText(DescribeReadFailure(error)));
    } catch (const std::bad_alloc&) {
        return Refuse(context, LoadString(msg::kImageTooLarge));
    }
}

const CommandRegistration kImage(
    {"image", "write a plane region of a dataset as a grey or rainbow bitmap",
     std::string(kUsage) +
         "\nWrites the picture the image window shows for the same choices, as its\n"
         "\"BMPファイル保存...\" saves it: 24-bit, bottom-up, rows padded to 4 bytes.\n\noptions:\n" +
         OptionsHelp() +
         "\n"
         "Defaults as the region dialog: the whole plane, min-max stretch, zero values kept.\n"
         "Exit status 2 on bad input (unknown dataset, rank 1 or above 5, invalid plane or\n"
         "slice, unsupported type, stride 0, scale outside 1..50) with the viewer's message on\n"
         "standard error; 1 when the output cannot be written.\n",
     RunImage});

}  // namespace
}  // namespace kovis::cli
