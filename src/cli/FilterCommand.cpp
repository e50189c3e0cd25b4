// kovis filter IN.bmp OUT.bmp: the Filtering dialog's OK on a 24-bit BMP, with a filter of a
// filter list file or a kernel typed as in the value dialogs.
#include <optional>
#include <ostream>

#include "cli/Command.h"
#include "cli/ProcessingCommand.h"
#include "core/processing/Convolution.h"
#include "core/io/SafeFileWriter.h"
#include "core/processing/FilterList.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
namespace {

// Convolves a BMP picture with integer weights taken either from an entry of a list file or from
// numbers on the command line. RunFilter parses into FilterArguments, checks which options go
// together, lets one of the two SettingsFrom functions fill a FilterSettings and hands that to
// Convolve through RunOnBitmap. The values stay optional strings until then, so an option left out
// can be told from one given with its default value. Both settings functions return an error text,
// empty on success.
struct FilterArguments {
    BitmapFiles files;
    std::optional<std::string> list, index, kernel, scale, offset;
};

// The entries store through references into `args`, so `args` must outlive every use of the
// returned table.
OptionTable FilterOptions(FilterArguments& args) {
    OptionTable table = ProcessingOptionTable(18);
    table.add(ValueOption({"--list"}, "FILE",
                          "a filter list file: lines \"name,scale,offset,size,coefficients...\", size 9 or\n"
                          "25, \"#\" starts a comment line",
                          args.list));
    table.add(ValueOption({"--index"}, "N", "the filter of the list to use, counting filter lines from 0 (default 0)",
                          args.index));
    table.add(ValueOption({"--kernel"}, "...", "9 or 25 integer weights, top row first, each row left to right",
                          args.kernel));
    table.add(ValueOption({"--scale"}, "S", "the divisor of the weighted sum, not 0 (default 1)", args.scale));
    table.add(ValueOption({"--offset"}, "O", "added after the division (default 0)", args.offset));
    return table;
}

// The settings from --list FILE [--index N]; an error text when they cannot be had.
std::string SettingsFromList(const FilterArguments& arguments, FilterSettings& settings) {
    // Without --index this stays 0, the first filter. The range given to ParseInteger starts at 0,
    // so the cast to size_t further down keeps the value.
    std::int32_t index = 0;
    if (arguments.index && !ParseInteger(*arguments.index, 0, INT32_MAX, index))
        return "--index takes a filter number from 0";
    const std::string& path = *arguments.list;
    std::string error;
    auto entries = ReadFilterList(path, &error, true);
    if (!entries) return "cannot read the filter list " + path + ": " + error;
    // Checked before the index because the next message computes size() - 1, which would wrap for
    // an unsigned 0. With 3 filters, --index 3 is refused with "--index 0 to 2".
    if (entries->empty()) return "the filter list " + path + " holds no filter";
    if (static_cast<std::size_t>(index) >= entries->size())
        return "the filter list " + path + " holds " + std::to_string(entries->size()) + " filters (--index 0 to " +
               std::to_string(entries->size() - 1) + ")";
    settings.filterIndex = index;
    ApplyFilterEntry((*entries)[static_cast<std::size_t>(index)], settings);
    return {};
}

// The settings from --kernel, --scale, --offset; `prompt` is set for values that are not integers.
std::string SettingsFromKernel(const FilterArguments& arguments, FilterSettings& settings, bool& prompt) {
    std::vector<std::int32_t> kernel;
    std::int32_t scale = 1, offset = 0;
    // Raised before the parsing and lowered after it, so the three early returns in between leave
    // it true and RunFilter prints their text alone, without BadUsage.
    prompt = true;
    if (!ParseIntegerList(*arguments.kernel, kernel)) return LoadString(msg::kPromptInteger);
    if (arguments.scale && !ParseInteger(*arguments.scale, INT32_MIN, INT32_MAX, scale))
        return LoadString(msg::kPromptInteger);
    if (arguments.offset && !ParseInteger(*arguments.offset, INT32_MIN, INT32_MAX, offset))
        return LoadString(msg::kPromptInteger);
    prompt = false;
    if (scale == 0) return "the scale must not be 0";
    // The count of weights chooses the mask. It must be tested before the copy, since std::copy
    // does not check the bounds of the fixed-size array.
    if (kernel.size() == 9) {
        std::array<std::int32_t, 9> values;
        std::copy(kernel.begin(), kernel.end(), values.begin());
        // The offset comes before the scale here, the reverse of the order in the help. Both are
        // int32, so swapping them would still compile.
        SetThreeByThree(settings, values, offset, scale);
    } else if (kernel.size() == 25) {
        std::array<std::int32_t, 25> values;
        std::copy(kernel.begin(), kernel.end(), values.begin());
        SetFiveByFive(settings, values, offset, scale);
    } else {
        return "--kernel takes 9 or 25 integers, top row first";
    }
    return {};
}

int RunFilter(CommandContext& context) {
    FilterArguments arguments;
    std::string error = ParseProcessingArguments(context.args, FilterOptions(arguments), arguments.files);
    if (!error.empty()) return BadUsage(context, "filter", error);
    bool fromList = arguments.list.has_value(), fromKernel = arguments.kernel.has_value();
    // Equal flags mean both sources or neither; one message covers the two cases.
    if (fromList == fromKernel) return BadUsage(context, "filter", "give either --list FILE or --kernel VALUES");
    if (fromList && (arguments.scale || arguments.offset))
        return BadUsage(context, "filter", "--scale and --offset come from the filter list with --list");
    if (fromKernel && arguments.index) return BadUsage(context, "filter", "--index goes with --list");
    // The list is an input like the picture: an output naming it, however spelt, is refused.
    std::optional<InputFileGuard> listGuard;
    if (fromList) listGuard.emplace(*arguments.list);
    FilterSettings settings;
    // Stays false on the list path, so errors from SettingsFromList go to BadUsage.
    bool prompt = false;
    error = fromList ? SettingsFromList(arguments, settings) : SettingsFromKernel(arguments, settings, prompt);
    if (!error.empty()) {
        if (!prompt) return BadUsage(context, "filter", error);
        context.err << error << "\n";
        return kExitBadInput;
    }
    // Sums are taken from `undo` and written to `display`; filtering in place would feed results
    // already written into their neighbours' sums.
    return RunOnBitmap(context, "filter", arguments.files, [&](const BandImage& undo, BandImage& display) {
        Convolve(undo.plane(), display.plane(), settings);
    });
}

std::string OptionsHelp() {
    // Nothing is parsed into `unused`; it only gives the entries something to refer to while the
    // help is written.
    FilterArguments unused;
    return FilterOptions(unused).help();
}

const CommandRegistration kFilter(
    {"filter", "3 x 3 or 5 x 5 integer convolution of a 24-bit BMP (the Filtering dialog)",
     std::string("usage: kovis filter IN.bmp OUT.bmp --list FILE [--index N]\n"
                 "       kovis filter IN.bmp OUT.bmp --kernel K1,...,K9|K1,...,K25 [--scale S] [--offset O]\n\n"
                 "Writes OUT.bmp as the image window saves it after Filtering on the picture of IN.bmp.\n") +
         OptionsHelp() +
         "Results are clamped to 0..255; a frame of 1 (3 x 3) or 2 (5 x 5) pixels is left unchanged.\n"
         "Exit status 2 on bad options, an unreadable list, or an input that is not a 24-bit BMP.\n",
     RunFilter});

}  // namespace
}  // namespace kovis::cli
