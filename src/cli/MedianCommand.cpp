// kovis median IN.bmp OUT.bmp: the median command on a 24-bit BMP.
#include "cli/Command.h"
#include "cli/ProcessingCommand.h"
#include "core/processing/MedianFilter.h"

namespace kovis::cli {
namespace {

// Applies MedianFilter to a BMP through the parse and run helpers for bitmap commands. It adds no
// options of its own to the shared table, and any parsing error ends in BadUsage before a picture
// is touched.
int RunMedian(CommandContext& context) {
    BitmapFiles files;
    std::string error = ParseProcessingArguments(context.args, ProcessingOptionTable(0), files);
    if (!error.empty()) return BadUsage(context, "median", error);
    // The medians are taken from `undo` and written to `display`, so a pixel already filtered does
    // not influence its neighbours.
    return RunOnBitmap(context, "median", files, [](const BandImage& undo, BandImage& display) {
        MedianFilter(undo.plane(), display.plane());
    });
}

const CommandRegistration kMedian({"median", "3 x 3 median filter of a 24-bit BMP",
                                   "usage: kovis median IN.bmp OUT.bmp\n\n"
                                   "Writes OUT.bmp as the image window saves it after the median command\n"
                                   "(3 x 3 median of each channel, the one-pixel frame unchanged).\n"
                                   "Exit status 2 when IN.bmp is not a 24-bit uncompressed BMP.\n",
                                   RunMedian});

}  // namespace
}  // namespace kovis::cli
