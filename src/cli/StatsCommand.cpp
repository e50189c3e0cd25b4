// kovis stats FILE DATASET: count, no data, min, max, mean, std and median of a plane region's
// physical values, one "NAME VALUE" line each.
#include <new>
#include <ostream>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "cli/RegionOptions.h"
#include "core/dataset/ReadFailure.h"
#include "core/stats/ValueStatistics.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"
#include "core/types/ElementType.h"

namespace kovis::cli {
namespace {

constexpr const char* kUsage = "usage: kovis stats FILE DATASET [options]\n";

// Holds what was typed, before any of it is checked against the dataset.
struct StatsArguments {
    std::string file, dataset;
    RegionOptions region;
    bool raw = false;
};

// Uses help column 21, the column the shared region options are laid out for. The table writes
// into args through references, so args must live as long as the table is used.
OptionTable StatsOptions(StatsArguments& args) {
    OptionTable table(21);
    AddRegionOptions(table, args.region);
    table.add(FlagOption({"--raw"}, "statistics of the stored values (no scale_factor/add_offset)", args.raw));
    return table;
}

std::string OptionsHelp() {
    StatsArguments unused;
    return StatsOptions(unused).help();
}

// Narrows down step by step: arguments, file, rank, type, plane, region, and only then the read.
// Each refusal returns at once, so the first problem found is the one reported.
int RunStats(CommandContext& context) {
    StatsArguments args;
    std::vector<std::string> positional;
    std::string usage = StatsOptions(args).parse(context.args, positional);
    // The count is tested only when parsing went well, so an option fault is not hidden by the
    // complaint about missing names.
    if (usage.empty() && positional.size() != 2) usage = "expected FILE and DATASET";
    if (!usage.empty()) {
        context.err << "kovis stats: " << usage << "\n" << kUsage;
        return kExitBadInput;
    }
    args.file = positional[0];
    args.dataset = positional[1];
    try {
        hdf::HdfFile file = hdf::HdfFile::Open(args.file);
        hdf::DatasetInfo info = file.Inspect(args.dataset);
        // The rank result serves as a yes or no here; the text is loaded separately. It has to
        // precede ChoosePlane, which works on ranks up to five.
        if (PlaneRankMessage(info.rank, PlaneUse::Table)) return Refuse(context, LoadString(msg::kTooManyDimensions));
        // Statistics need numbers, so other type classes are refused before any plane option is
        // looked at.
        const bool numeric = info.traits.typeClass == TypeClass::Integer || info.traits.typeClass == TypeClass::Float;
        if (!numeric) return Refuse(context, FormatString(msg::kNotTableType, {DataTypeName(info.traits)}));
        PlaneSelection plane = MakePlaneSelection(info.extent);
        if (std::string refusal = ChoosePlane(args.region, plane); !refusal.empty()) return Refuse(context, refusal);
        // The 0 means no upper limit is set on --scale.
        if (std::string refusal = ApplyRegion(args.region, plane, 0); !refusal.empty()) return Refuse(context, refusal);
        // The raw flag must agree with the one given to ShowsReal below, or the values and their
        // print precision would not match.
        TableValues values = ReadTableValues(file, args.dataset, info, plane, nullptr, args.raw);
        const values::ValueModel& model = values.model;
        // Chooses the precision of the printed numbers. If the model shows real values, its own
        // precision decides; otherwise the stored type does, so Float32 elements count as single.
        const bool single = model.ShowsReal(args.raw) ? model.precision == values::Precision::Single
                                                      : values.elementType == element::Float32;
        context.out << stats::StatisticsText(stats::ComputeStatistics(values), single);
        // Flushing first makes a failed write of buffered text visible in the stream state tested
        // next; without it a full disk could still end in kExitOk.
        context.out.flush();
        return context.out ? kExitOk : kExitFailure;
    } catch (const hdf::HdfError& error) {
        return Refuse(context, ReadFailureText(DescribeReadFailure(error)));
    } catch (const std::bad_alloc&) {
        // A region too large for memory is reported like a refused input instead of escaping to
        // the caller.
        return Refuse(context, LoadString(msg::kImageTooLarge));
    }
}

const CommandRegistration kStats(
    {"stats", "statistics of the physical values of a plane region",
     std::string(kUsage) +
         "\nPrints one line each, NAME VALUE: count (valid values), nodata, min, max, mean,\n"
         "std (population) and median. Values are physical (stored x scale_factor +\n"
         "add_offset) when the dataset has those attributes; no-data elements (_FillValue,\n"
         "missing_value, outside the valid range, NaN) are counted as nodata and left out.\n"
         "\noptions:\n" +
         OptionsHelp() +
         "\nExit status 2 on bad input (unknown dataset, more than five dimensions, invalid\n"
         "plane or slice, a type that is not a number, stride 0) with the viewer's message on\n"
         "standard error.\n",
     RunStats});

}  // namespace
}  // namespace kovis::cli
