// kovis image FILE DATASET: the picture the image window shows (and saves) for the same choices.
#include <new>
#include <ostream>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "core/dataset/ReadFailure.h"
#include "cli/PictureOptions.h"
#include "cli/RegionOptions.h"
#include "core/io/SafeFileWriter.h"
#include "core/image/ImageReading.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
namespace {

constexpr const char* kUsage = "usage: kovis image FILE DATASET [options] -o OUT.bmp\n";

struct ImageArguments {
    std::string file, dataset;
    RegionOptions region;
    PictureOptions picture;
};

OptionTable ImageOptions(ImageArguments& args) {
    OptionTable table(21);
    AddRegionOptions(table, args.region);
    table["--scale"].help += "\n(1 to 50)";
    AddPictureOptions(table, args.picture, true);
    return table;
}

bool ParseArguments(const std::vector<std::string>& args, ImageArguments& parsed, std::string& error) {
    std::vector<std::string> positional;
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
        display.colourStyle = args.picture.rainbow ? 1 : 0;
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
        BandImage picture;
        if (ReadingMessage refusal = ReadImage(file, args.dataset, dataset, display, picture))
            return Refuse(context, refusal.text());
        return SavePicture(context, picture, args.picture.output) ? kExitOk : kExitFailure;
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
