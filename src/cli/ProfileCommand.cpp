// kovis profile FILE DATASET: the values of one line, one column, the spectrum at one pixel or a
// whole 1-D dataset, as the plot windows save them ("index,value", the value empty for no data).
#include <new>
#include <optional>
#include <ostream>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "cli/RegionOptions.h"
#include "core/dataset/NumberField.h"
#include "core/dataset/ReadFailure.h"
#include "core/io/SafeFileWriter.h"
#include "core/stats/Series.h"
#include "core/stats/SeriesText.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
namespace {

constexpr const char* kUsage =
    "usage: kovis profile FILE DATASET [plane options] (--line L | --pixel P | --spectrum P,L)\n"
    "                     [--along DIM] [--raw] [-o OUT.csv]\n";

struct ProfileArguments {
    std::string file, dataset, output;
    RegionOptions region;
    std::string line, pixel, spectrum, along;
    bool raw = false;
};

// The options write into `args`, so it has to outlive the parsing done with the returned table.
OptionTable ProfileOptions(ProfileArguments& args) {
    OptionTable table(21);
    AddRegionOptions(table, args.region);
    table.add(ValueOption({"--line"}, "L", "the plane's line L (from 0), over the region's pixels", args.line));
    table.add(ValueOption({"--pixel"}, "P", "the plane's column at pixel P (from 0), over the region's lines",
                          args.pixel));
    table.add(ValueOption({"--spectrum"}, "P,L",
                          "every element along a dimension the plane cuts, at pixel P\n"
                          "and line L of the plane (3 or more dimensions)",
                          args.spectrum));
    table.add(ValueOption({"--along"}, "DIM",
                          "the cut dimension (from 1) a spectrum runs along (default:\n"
                          "the first dimension the plane cuts)",
                          args.along));
    table.add(FlagOption({"--raw"}, "stored values: no scale_factor and add_offset", args.raw));
    table.add(ValueOption({"-o"}, "OUT.csv", "the file to write (through a temporary file); - for standard output",
                          args.output));
    return table;
}

bool ParseArguments(const std::vector<std::string>& args, ProfileArguments& parsed, std::string& error) {
    std::vector<std::string> positional;
    error = ProfileOptions(parsed).parse(args, positional);
    if (error.empty() && positional.size() != 2) error = "expected FILE and DATASET";
    // Each comparison counts as 0 or 1, so the sum is the number of run options given. A sum of 0
    // passes here because a 1-D dataset needs none; ChooseSeries refuses it for other ranks once
    // the file has been inspected.
    if (error.empty() && (!parsed.line.empty()) + (!parsed.pixel.empty()) + (!parsed.spectrum.empty()) > 1)
        error = "give one of --line, --pixel and --spectrum";
    if (error.empty() && !parsed.along.empty() && parsed.spectrum.empty()) error = "--along goes with --spectrum";
    if (!error.empty()) return false;
    parsed.file = positional[0];
    parsed.dataset = positional[1];
    return true;
}

// Builds the table on a throwaway arguments object, so the help lists exactly the options that
// ParseArguments accepts.
std::string OptionsHelp() {
    ProfileArguments unused;
    return ProfileOptions(unused).help();
}

// `limit` is a count, so the largest valid index is one less: 100 lines give "--line must be 0 -
// 99", followed by the system's prompt with the same bounds. A count of 0 is shown as 0, because
// subtracting 1 from an unsigned zero would wrap to a huge number.
std::string RangeText(const char* what, std::uint64_t limit) {
    return std::string(what) + " must be 0 - " + std::to_string(limit == 0 ? 0 : limit - 1) + "\n" +
           FormatString(msg::kPromptRange, {"0", std::to_string(limit == 0 ? 0 : limit - 1)});
}

// The run the options name, or the refusal text.
std::optional<SeriesSelection> ChooseSeries(const ProfileArguments& args, const PlaneSelection& plane,
                                            std::string& refusal) {
    std::uint64_t a = 0, b = 0;
    // On success stores the number; on a bad text sets `refusal` and leaves `value` alone, so
    // callers can simply return nothing.
    auto unsignedValue = [&](const std::string& text, std::uint64_t& value) {
        auto parsed = ParseUnsignedField(text);
        if (parsed) value = *parsed;
        else refusal = LoadString(msg::kPromptUnsigned);
        return parsed.has_value();
    };
    if (!args.line.empty()) {
        if (!unsignedValue(args.line, a)) return std::nullopt;
        // The rank is tested before the line number, so a 1-D dataset gets the message about its
        // dimensions rather than one about a range.
        if (plane.rank < 2) refusal = "--line needs a plane: a dataset of 2 or more dimensions";
        else if (a >= plane.height) refusal = RangeText("--line", plane.height);
        // `refusal` doubles as the success flag: it stays empty when both checks above pass.
        return refusal.empty() ? LineOfPlane(plane, a) : std::nullopt;
    }
    if (!args.pixel.empty()) {
        if (!unsignedValue(args.pixel, a)) return std::nullopt;
        if (a >= plane.width) refusal = RangeText("--pixel", plane.width);
        return refusal.empty() ? ColumnOfPlane(plane, a) : std::nullopt;
    }
    if (!args.spectrum.empty()) {
        const std::size_t comma = args.spectrum.find(',');
        // The test for a missing comma must come first, since the splitting below relies on a real
        // position. "12,5" gives pixel a = 12 and line b = 5, and the line is not parsed when the
        // pixel is bad.
        if (comma == std::string::npos || !unsignedValue(args.spectrum.substr(0, comma), a) ||
            !unsignedValue(args.spectrum.substr(comma + 1), b)) {
            // Still empty only when there was no comma, because the lambda sets the text for a bad
            // number.
            if (refusal.empty()) refusal = LoadString(msg::kPromptUnsigned);
            return std::nullopt;
        }
        if (plane.rank < 3) {
            refusal = "--spectrum needs a dataset of 3 or more dimensions";
            return std::nullopt;
        }
        // The default direction, replaced below when --along is given. The rank test above comes
        // first, since a spectrum needs a dimension beyond the two of the plane.
        int along = FirstCutDimension(plane);
        if (!args.along.empty()) {
            auto dimension = ParseUnsignedField(args.along);
            // --along counts from 1 and `role` from 0, so --along 3 looks at role[2]. The order of
            // the tests matters: the bounds are checked before the subtraction and the indexing,
            // which would otherwise wrap for 0 or run past the rank. A negative role marks a
            // dimension the plane does not cut, which a spectrum cannot follow.
            if (!dimension || *dimension < 1 || *dimension > static_cast<std::uint64_t>(plane.rank) ||
                plane.role[static_cast<std::size_t>(*dimension - 1)] < 0) {
                refusal = "--along must name a dimension the plane cuts\n" + LoadString(msg::kInvalidPlane);
                return std::nullopt;
            }
            along = static_cast<int>(*dimension - 1);
        }
        // Pixel and line are checked one after the other, so only the first that is out of range
        // is reported.
        if (a >= plane.width) refusal = RangeText("--spectrum pixel", plane.width);
        else if (b >= plane.height) refusal = RangeText("--spectrum line", plane.height);
        return refusal.empty() ? SpectrumAt(plane, a, b, along) : std::nullopt;
    }
    // No run option was given, which is enough only for a 1-D dataset.
    if (plane.rank != 1) {
        refusal = "a dataset of " + std::to_string(plane.rank) +
                  " dimensions needs one of --line, --pixel and --spectrum";
        return std::nullopt;
    }
    // A 1-D dataset is treated as column 0 of its plane, the same run that --pixel 0 chooses.
    return ColumnOfPlane(plane, 0);
}

bool WriteOutput(CommandContext& context, const ProfileArguments& args, const SeriesSelection& series,
                 const std::vector<double>& values, bool singlePrecision) {
    std::vector<double> positions(values.size());
    // The index written is not the sample's number i but what positionOf makes of it, so a run
    // that starts late or skips elements can still be labelled with places in the dataset.
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<double>(series.positionOf(i));
    if (args.output.empty() || args.output == "-") {
        WriteSeriesText(positions, values, singlePrecision, [&](std::string_view chunk) {
            context.out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // The callback hands back the stream's state after each chunk, which lets the text
            // writer learn of a failed write.
            return static_cast<bool>(context.out);
        });
        // Flushed before the state is read, so that a failure of the last buffered bytes also
        // counts.
        context.out.flush();
        return static_cast<bool>(context.out);
    }
    SafeFileWriter writer(args.output);
    WriteSeriesText(positions, values, singlePrecision, [&](std::string_view chunk) {
        writer.write(chunk);
        return writer.ok();
    });
    // The result of commit decides success, not that of the chunk writes, and the writer's own
    // error text gives the reason.
    if (writer.commit()) return true;
    context.err << args.output << ": " << writer.error() << "\n";
    return false;
}

int RunProfile(CommandContext& context) {
    ProfileArguments args;
    std::string usage;
    if (!ParseArguments(context.args, args, usage)) {
        context.err << "kovis profile: " << usage << "\n" << kUsage;
        return kExitBadInput;
    }
    InputFileGuard input(args.file);
    try {
        hdf::HdfFile file = hdf::HdfFile::Open(args.file);
        hdf::DatasetInfo info = file.Inspect(args.dataset);
        // Rank and type are checked from the inspected description alone, so an unsuitable dataset
        // is turned down before any of its values are read.
        if (info.rank < 1) return Refuse(context, "a profile needs a dataset of 1 or more dimensions");
        if (PlaneRankMessage(info.rank, PlaneUse::Table)) return Refuse(context, LoadString(msg::kTooManyDimensions));
        if (info.traits.typeClass != TypeClass::Integer && info.traits.typeClass != TypeClass::Float)
            return Refuse(context, FormatString(msg::kNotTableType, {DataTypeName(info.traits)}));
        // The steps up to ChooseSeries build on one another: the plane starts from the dataset's
        // extent, the plane options pick its dimensions, the region is applied to that plane, and
        // the run is chosen last from the result.
        PlaneSelection plane = MakePlaneSelection(info.extent);
        if (std::string refusal = ChoosePlane(args.region, plane); !refusal.empty()) return Refuse(context, refusal);
        if (std::string refusal = ApplyRegion(args.region, plane, 0); !refusal.empty()) return Refuse(context, refusal);
        // The "1/" scale thins a profile as it thins the picture: every n-th sample of the region.
        plane.region.stridePixel *= plane.region.scale;
        plane.region.strideLine *= plane.region.scale;
        // Must follow the two multiplications, so that the counts match the thinned strides: a
        // stride of 2 with a scale of 3 steps by 6.
        ComputeCounts(plane);
        std::string refusal;
        std::optional<SeriesSelection> series = ChooseSeries(args, plane, refusal);
        // A run can be missing without a reason having been set, so the general message about an
        // invalid plane stands in for an empty refusal.
        if (!series) return Refuse(context, refusal.empty() ? LoadString(msg::kInvalidPlane) : refusal);
        // With --raw the stored values are wanted, so the flag is passed along here. `values` then
        // serves twice: for reading the run, and for telling the output whether the numbers are
        // single precision.
        const PhysicalValues values = PhysicalValues::Read(file, args.dataset, info, args.raw);
        std::optional<std::vector<double>> run = ReadSeries(file, args.dataset, info, values, *series);
        return WriteOutput(context, args, *series, *run, values.singlePrecision()) ? kExitOk : kExitFailure;
    } catch (const hdf::HdfError& error) {
        // Covers opening, inspecting and reading alike, so HDF failures from any of these steps
        // end as a refusal with a described reason.
        return Refuse(context, ReadFailureText(DescribeReadFailure(error)));
    } catch (const std::bad_alloc&) {
        // A run or dataset too large for memory is reported with the system's size message instead
        // of ending the program through an uncaught exception.
        return Refuse(context, LoadString(msg::kImageTooLarge));
    }
}

// Calls OptionsHelp while this object is initialised, so the option list in the help is made from
// the live table rather than kept as a second text.
const CommandRegistration kProfile(
    {"profile", "write a line, a column, a spectrum or a 1-D dataset as index,value lines",
     std::string(kUsage) +
         "\nWrites one line \"index,value\" per element: the index along the dimension the run\n"
         "follows, then the physical value (stored value x scale_factor + add_offset when the\n"
         "dataset has them), empty for no data (_FillValue, missing_value, outside the valid\n"
         "range, not a number). A 1-D dataset needs none of --line, --pixel and --spectrum.\n"
         "Standard output when -o is absent.\n\noptions:\n" +
         OptionsHelp() +
         "\nExit status 2 on bad input (unknown dataset, a line or pixel outside the plane, a\n"
         "non-numeric dataset) with the reason on standard error; 1 when the output cannot be\n"
         "written.\n",
     RunProfile});

}  // namespace
}  // namespace kovis::cli
