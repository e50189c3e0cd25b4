// kovis product FILE -o OUT.bmp [--at X,Y]...: the imager product window's picture and the status
// texts it shows under the mouse.
#include <ostream>

#include "cli/Command.h"
#include "cli/PictureOptions.h"
#include "cli/ProcessingCommand.h"
#include "core/io/SafeFileWriter.h"
#include "core/product/ImagerProduct.h"

namespace kovis::cli {
namespace {

constexpr const char* kUsage = "usage: kovis product FILE -o OUT.bmp [--at X,Y]...\n";

struct ProductArguments {
    std::string file, output;
    std::vector<std::pair<int, int>> positions;  // picture positions, in the order given
};

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
               std::string& error) {
    const std::string& arg = args[i];
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
    } else if (arg == name) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return true;
        }
        value = args[++i];
    } else {
        return false;
    }
    ++i;
    return true;
}

bool ParseArguments(const std::vector<std::string>& args, ProductArguments& parsed, std::string& error) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size() && error.empty();) {
        std::string value;
        if (TakeValue(args, i, "-o", value, error)) {
            parsed.output = value;
        } else if (TakeValue(args, i, "--at", value, error)) {
            std::vector<std::int32_t> xy;
            if (error.empty() && (!ParseIntegerList(value, xy) || xy.size() != 2))
                error = "--at takes a picture position X,Y (two integers): " + value;
            else if (error.empty())
                parsed.positions.emplace_back(xy[0], xy[1]);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            error = "unknown option " + args[i];
        } else {
            positional.push_back(args[i++]);
        }
    }
    if (error.empty() && positional.size() != 1) error = "expected one FILE";
    if (error.empty() && parsed.output.empty()) error = "-o OUT.bmp is required";
    if (!error.empty()) return false;
    parsed.file = positional[0];
    return true;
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
    const ProductReading reading = ReadImagerProductFile(args.file, product, picture);
    if (reading.status == ProductStatus::NoProductName) {
        context.err << "kovis product: " << args.file
                    << " is not an imager product: it has no product name (Global/metadata/ProductName or "
                       "Global/metadata/productName)\n";
        return kExitBadInput;
    }
    if (reading.status == ProductStatus::Refused) {
        context.err << reading.message.text() << "\n";
        return kExitBadInput;
    }
    if (!SavePicture(context, picture, args.output)) return kExitFailure;
    for (const auto& [x, y] : args.positions) context.out << ProductPositionText(product, x, y) << "\n";
    return kExitOk;
}

const CommandRegistration kProduct(
    {"product", "write the imager product's false-colour picture; latitude and longitude at positions",
     std::string(kUsage) +
         "\nWrites the picture the imager product window shows for FILE (\"KWQ L1B data\" or\n"
         "\"KWQ L1B+ data\"), as its \"BMPファイル保存...\" saves it: bands 1, 3 and 2 in blue,\n"
         "green and red; L1B radiance as reflectance with the solar zenith of each pixel,\n"
         "L1B+ 16-bit values divided by 255.\n\noptions:\n"
         "  -o OUT.bmp   the bitmap to write (required)\n"
         "  --at X,Y     print the status text the window shows with the mouse at picture\n"
         "               position X,Y (0,0 is the upper-left pixel), one line per --at, in order:\n"
         "               \"Lat=35.500000,Lon=139.250000 (3,2)\", outside the picture\n"
         "               \"Lat= - ,Lon= -  (-1,5)\"\n"
         "\nExit status 2 when FILE has no product name, or with the viewer's message on standard\n"
         "error when the product is refused (HDF5 failure, another product name, datasets of\n"
         "another type or size, a map scale of 0: \"HDFファイルオープンエラー\"; a picture too\n"
         "large for memory: \"イメージのサイズが大きすぎます\"); 1 when OUT cannot be written.\n",
     RunProduct});

}  // namespace
}  // namespace kovis::cli
