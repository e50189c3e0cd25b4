// kovis table FILE DATASET: what the table window saves for the same plane, region and format.
#include <new>
#include <ostream>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "core/dataset/ReadFailure.h"
#include "cli/RegionOptions.h"
#include "core/io/OutputSize.h"
#include "core/io/SafeFileWriter.h"
#include "core/dataset/NumberField.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"
#include "core/table/TableCsv.h"
#include "core/types/ElementType.h"

namespace kovis::cli {
namespace {

constexpr const char* kUsage = "usage: kovis table FILE DATASET [options] [-o OUT.csv]\n";

// digits and decimals stay as texts so that an empty one can mean "use the default", which for
// digits depends on the dataset and is not known until it has been inspected.
struct TableArguments {
    std::string file, dataset, output;
    RegionOptions region;
    std::string digits, decimals;
    bool exponent = false;
    bool force = false;
};

// The returned table writes into args when it parses, so args must still exist then.
OptionTable TableOptions(TableArguments& args) {
    OptionTable table(21);
    AddRegionOptions(table, args.region);
    table.add(ValueOption({"--digits"}, "N",
                          "total digits (field width) of every number (default 8; for\n"
                          "strings the stored string size)",
                          args.digits));
    table.add(ValueOption({"--decimals"}, "N", "digits after the point of real numbers (default 3)", args.decimals));
    table.add(FlagOption({"--exponent"}, "real numbers in exponent form (%8.3e) instead of fixed (%8.3f)",
                         args.exponent));
    table.add(ValueOption({"-o"}, "OUT.csv", "the file to write (through a temporary file); - for standard output",
                          args.output));
    table.add(FlagOption({"--force"}, "write an output larger than 10 GiB (it is refused otherwise)", args.force));
    return table;
}

// Splits the arguments; false with `error` set on a usage fault.
bool ParseArguments(const std::vector<std::string>& args, TableArguments& parsed, std::string& error) {
    std::vector<std::string> positional;
    // Options are stored in parsed as they are met, so after a false return it may be partly
    // filled and should not be used.
    error = TableOptions(parsed).parse(args, positional);
    if (error.empty() && positional.size() != 2) error = "expected FILE and DATASET";
    if (!error.empty()) return false;
    parsed.file = positional[0];
    parsed.dataset = positional[1];
    return true;
}

std::string OptionsHelp() {
    TableArguments unused;
    return TableOptions(unused).help();
}

// The dialog's number format: total digits from the dataset's default (8 for numbers), 3 decimals.
std::string ApplyNumberFormat(const TableArguments& args, const hdf::DatasetInfo& info, NumberFormat& format) {
    // A negative result means the dataset sets no default of its own, and 8 is used.
    int defaultDigits = DefaultDigitCount(info);
    format.totalDigits = defaultDigits < 0 ? 8 : defaultDigits;
    format.decimals = 3;
    format.style = args.exponent ? 1 : 0;
    // Pairs each typed text with the field it overrides, so both options follow the same rule.
    // With --digits 12 alone, totalDigits becomes 12 and decimals keeps its 3.
    for (auto [text, field] : {std::pair{&args.digits, &format.totalDigits}, {&args.decimals, &format.decimals}}) {
        if (text->empty()) continue;
        // A value that is too large is not refused but lowered to kMaxFormatDigits. The minimum is
        // taken in 64 bits before the cast, so a huge number cannot wrap into a small or negative
        // int.
        auto value = ParseUnsignedField(*text);
        if (!value) return LoadString(msg::kPromptUnsigned);
        *field = static_cast<int>(std::min<std::uint64_t>(*value, kMaxFormatDigits));
    }
    return "";
}

// Returns false when the output could not be completed, which RunTable turns into kExitFailure
// rather than a bad-input status.
bool WriteOutput(CommandContext& context, const TableArguments& args, const TableValues& values,
                 const NumberFormat& format) {
    if (args.output.empty() || args.output == "-") {
        // The callback hands back the stream state after each chunk, so a broken pipe or full disk
        // is reported to the CSV writer as it happens.
        WriteTableCsv(values, format, [&](std::string_view chunk) {
            context.out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            return static_cast<bool>(context.out);
        });
        // Text may still sit in the buffer; the flush brings out a late write error before the
        // state becomes the result.
        context.out.flush();
        return static_cast<bool>(context.out);
    }
    std::string error;
    // The named-file path gets its error text from SaveTableCsv, and it is printed with the
    // output's name in front.
    if (SaveTableCsv(args.output, values, format, &error)) return true;
    context.err << args.output << ": " << error << "\n";
    return false;
}

// Everything that can be refused is checked before the values are read, and the values are
// complete in memory before the output is started, so a read error leaves no half-written table.
int RunTable(CommandContext& context) {
    TableArguments args;
    std::string usage;
    if (!ParseArguments(context.args, args, usage)) {
        context.err << "kovis table: " << usage << "\n" << kUsage;
        return kExitBadInput;
    }
    // Declared outside the try block, so it stays alive until the function returns, through the
    // reading, the writing and the error handlers.
    InputFileGuard input(args.file);
    try {
        hdf::HdfFile file = hdf::HdfFile::Open(args.file);
        hdf::DatasetInfo info = file.Inspect(args.dataset);
        if (PlaneRankMessage(info.rank, PlaneUse::Table)) return Refuse(context, LoadString(msg::kTooManyDimensions));
        PlaneSelection plane = MakePlaneSelection(info.extent);
        // The plane is settled before the type is tested, so for a dataset of an unsupported type
        // an invalid --plane is the problem reported.
        if (std::string refusal = ChoosePlane(args.region, plane); !refusal.empty()) return Refuse(context, refusal);
        if (TableClassMessage(info))
            return Refuse(context, FormatString(msg::kNotTableType, {DataTypeName(info.traits)}));
        NumberFormat format;
        // Both calls run, left to right, before the loop body starts: the region is applied even
        // if the number format was refused, and the format's refusal is the one shown first.
        // ApplyRegion also fills the counts that the size estimate below multiplies out.
        for (std::string refusal : {ApplyNumberFormat(args, info, format), ApplyRegion(args.region, plane, 0)})
            if (!refusal.empty()) return Refuse(context, refusal);
        // Known before anything is read: an output the disk cannot take, or far beyond any
        // granule's, is refused instead of being written for hours.
        const std::uint64_t least =
            MinimumCsvBytes(plane.countPixel, plane.countLine, ClassKindOf(info.traits.typeClass), format);
        // Works from the least number of bytes the table can take, so it needs no data. The
        // large-output limit is lifted by --force.
        if (std::string refusal = OutputSizeProblem(args.output, least, kDefaultLargeOutputBytes, args.force);
            !refusal.empty())
            return Refuse(context, "kovis table: " + refusal);
        // The costly step, and the one most likely to run out of memory; its exceptions are turned
        // into messages below.
        TableValues values = ReadTableValues(file, args.dataset, info, plane);
        return WriteOutput(context, args, values, format) ? kExitOk : kExitFailure;
    } catch (const hdf::HdfError& error) {
        return Refuse(context, ReadFailureText(DescribeReadFailure(error)));
    } catch (const std::bad_alloc&) {
        return Refuse(context, LoadString(msg::kImageTooLarge));
    }
}

// The usage text is put together when this object is initialised, not when help is requested.
const CommandRegistration kTable(
    {"table", "write a plane region of a dataset as comma-separated text",
     std::string(kUsage) +
         "\nWrites what the table window saves: one line per line of the region, the cells\n"
         "joined by \",\". Standard output when -o is absent.\n\noptions:\n" +
         OptionsHelp() +
         "\nExit status 2 on bad input (unknown dataset, more than five dimensions, invalid\n"
         "plane or slice, unsupported type, stride 0, an empty region, an output larger than\n"
         "the free space or, without --force, than 10 GiB) with the viewer's message on standard\n"
         "error; 1 when the output cannot be written.\n",
     RunTable});

}  // namespace
}  // namespace kovis::cli
