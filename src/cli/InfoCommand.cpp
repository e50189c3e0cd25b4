// kovis info FILE [PATH]: the attributes and storage of the file's root group or of one object,
// the text the viewer's metadata window shows.
#include <optional>
#include <ostream>

#include "cli/Command.h"
#include "core/dataset/ReadFailure.h"
#include "core/catalogue/ObjectReport.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
namespace {

// Prints the text ObjectReport builds for one object of an HDF5 file, or for the root "/" when no
// path is given. Opening and reporting have separate try blocks because their failures are worded
// differently: the first through ReadFailureText, the second from the details of the failure. Both
// end in kExitBadInput.
int RunInfo(CommandContext& context) {
    DropEndOfOptions(context.args);
    if (context.args.empty() || context.args.size() > 2) {
        context.err << "usage: kovis info FILE [PATH]\n";
        return kExitBadInput;
    }
    const std::string& filePath = context.args[0];
    const std::string objectPath = context.args.size() == 2 ? context.args[1] : "/";
    // Declared empty outside the try block so that the opened file outlives it and the second
    // block can use it. A failed open returns before the optional is dereferenced.
    std::optional<hdf::HdfFile> file;
    try {
        file.emplace(hdf::HdfFile::Open(filePath));
    } catch (const hdf::HdfError& error) {
        context.err << ReadFailureText(DescribeReadFailure(error)) << "\n";
        return kExitBadInput;
    }
    try {
        context.out << ObjectReport(*file, filePath, objectPath);
    } catch (const hdf::HdfError& error) {
        // Names the file and the object, and why (HDF5's innermost reason).
        const ReadFailure failure = DescribeReadFailure(error);
        // The library's own detail is the fallback for a failure that has no detail text, so the
        // prefix is not left standing without a reason when HDF5 gave one.
        context.err << "kovis info: " << (failure.detail.empty() ? failure.libraryDetail : failure.detail) << "\n";
        return kExitBadInput;
    }
    return kExitOk;
}

const CommandRegistration kInfo({"info", "attributes and storage of a file or of one of its objects",
                                 "usage: kovis info FILE [PATH]\n\n"
                                 "Prints the metadata text of the object at PATH (default \"/\", the file's\n"
                                 "global attributes): its attributes (name, type, shape, values; long values\n"
                                 "shortened) and, for a dataset, its storage (type and byte order, shape,\n"
                                 "layout and chunk shape, filters, fill value, stored size and compression\n"
                                 "ratio). Exit status 2 when the file or the object cannot be opened.\n",
                                 RunInfo});

}  // namespace
}  // namespace kovis::cli
