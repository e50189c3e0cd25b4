// kovis product FILE -o OUT.bmp [--at X,Y]...: the imager product window's picture and the status
// texts it shows under the mouse.
#include <ostream>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "cli/PictureOptions.h"
#include "cli/PictureOutput.h"
#include "cli/ProcessingCommand.h"
#include "core/io/SafeFileWriter.h"
#include "core/geo/Geolocation.h"
#include "core/geo/PictureWriter.h"
#include "core/product/ImagerProduct.h"

namespace kovis::cli {
namespace {

constexpr const char* kUsage = "usage: kovis product FILE -o OUT.bmp [--at X,Y]...\n";

struct ProductArguments {
    std::string file, output;
    std::vector<std::pair<int, int>> positions;  // picture positions, in the order given
};

// The --at handler keeps a reference into `args`, so the object passed in must outlive any parsing
// done with the returned table.
OptionTable ProductOptions(ProductArguments& args) {
    OptionTable table(15, "-", "{} needs a value");
    table.add(ValueOption({"-o"}, "OUT.bmp", "the picture to write (required): BMP, or PNG for .png, GeoTIFF\n"
                                             "for .tif (L1B: control points from the latitude and longitude\n"
                                             "grids; L1B+: the Mercator frame)", args.output));
    table.add({{"--at"},
               true,
               "X,Y",
               "print the status text the window shows with the mouse at picture\n"
               "position X,Y (0,0 is the upper-left pixel), one line per --at, in order:\n"
               "\"Lat=35.500000,Lon=139.250000 (3,2)\", outside the picture\n"
               "\"Lat= - ,Lon= -  (-1,5)\"",
               {},
               [&positions = args.positions](const std::string&, const std::string& value) {
                   std::vector<std::int32_t> xy;
                   // Exactly two integers are taken: "3,2" passes, "3" and "1,2,3" are refused.
                   // Negative numbers are let through on purpose of the interface, since a
                   // position outside the picture has a status text of its own.
                   if (!ParseIntegerList(value, xy) || xy.size() != 2)
                       return "--at takes a picture position X,Y (two integers): " + value;
                   // Appending keeps the order of the command line, and a position given twice is
                   // kept twice.
                   positions.emplace_back(xy[0], xy[1]);
                   return std::string();
               }});
    return table;
}

// Each check runs only while `error` is still empty, so the first fault found is the one reported.
// Options are stored in `parsed` during the parse, even when the call ends in false; `file` is set
// only on success.
bool ParseArguments(const std::vector<std::string>& args, ProductArguments& parsed, std::string& error) {
    const OptionTable table = ProductOptions(parsed);
    std::vector<std::string> positional;
    error = table.parse(args, positional);
    if (error.empty() && positional.size() != 1) error = "expected one FILE";
    if (error.empty() && parsed.output.empty()) error = "-o OUT.bmp is required";
    if (!error.empty()) return false;
    parsed.file = positional.front();
    return true;
}

// The help comes from the same table that parses, so the two cannot drift apart. The table needs
// an arguments object to bind to, and this one lives just long enough for that.
std::string OptionsHelp() {
    ProductArguments unused;
    return ProductOptions(unused).help();
}

int RunProduct(CommandContext& context) {
    ProductArguments args;
    std::string error;
    if (!ParseArguments(context.args, args, error)) {
        context.err << "kovis product: " << error << "\n" << kUsage;
        return kExitBadInput;
    }
    InputFileGuard input(args.file);
    ImagerProduct product;
    BandImage picture;
    // The grids serve the positions asked for and a GeoTIFF's placement, nothing else here.
    ProductReadOptions options;
    options.readGrids = !args.positions.empty() || PictureFormatOf(args.output) == PictureFormat::GeoTiff;
    // The BMP file is opened with the first block of lines, when the picture's size is known.
    PictureOutput output(context, args.output);
    if (output.takesLines())
        options.finishedLines = [&](ConstPixelPlane lines, int firstLine) {
            if (!output.isOpen() && !output.open(lines.width, product.height)) return;
            output.writeLines(lines, firstLine);
        };
    const ProductReading reading = ReadImagerProductFile(args.file, product, picture, options);
    if (reading.status == ProductStatus::NoProductName) {
        context.err << "kovis product: " << args.file
                    << " is not an imager product: it has no product name (Global/metadata/ProductName or "
                       "Global/metadata/productName)\n";
        return kExitBadInput;
    }
    if (reading.status == ProductStatus::Refused) {
        context.err << reading.message.text() << "\n";
        if (!reading.detail.empty()) context.err << reading.detail << "\n";
        return kExitBadInput;
    }
    // Only a GeoTIFF is placed: the geolocation copies the product's grids (two planes of the
    // picture's size) to place it.
    const GeoReference where = PictureFormatOf(args.output) == PictureFormat::GeoTiff
                                   ? PictureGeolocation::OfProduct(product).reference()
                                   : GeoReference{};
    // A picture of no pixels hands over no lines: it is saved whole, with its size.
    if (output.takesLines() && !output.isOpen() && !picture.Create(product.width, product.height))
        return kExitFailure;
    if (!output.finish(picture, &where)) return kExitFailure;
    for (const auto& [x, y] : args.positions) context.out << ProductPositionText(product, x, y) << "\n";
    return kExitOk;
}

// The help text is put together at run time, while this namespace-scope object is initialised.
// kUsage can be used that early because it is constexpr.
const CommandRegistration kProduct(
    {"product", "write the imager product's false-colour picture; latitude and longitude at positions",
     std::string(kUsage) +
         "\nWrites the picture the imager product window shows for FILE (\"KWQ L1B data\" or\n"
         "\"KWQ L1B+ data\"), as its \"BMPファイル保存...\" saves it: bands 1, 3 and 2 in blue,\n"
         "green and red; L1B radiance as reflectance with the solar zenith of each pixel,\n"
         "L1B+ 16-bit values divided by 255.\n\noptions:\n" +
         OptionsHelp() +
         "\nExit status 2 when FILE has no product name, or with the viewer's message on standard\n"
         "error when the product is refused (HDF5 failure, another product name, datasets of\n"
         "another type or size, a map scale of 0: \"HDFファイルオープンエラー\"; a picture too\n"
         "large for memory: \"イメージのサイズが大きすぎます\"); 1 when OUT cannot be written.\n",
     RunProduct});

}  // namespace
}  // namespace kovis::cli
