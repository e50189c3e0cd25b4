// kovis demo DIR: writes the demo folder.
#include <ostream>
#include <stdexcept>

#include "cli/Command.h"
#include "core/demo/DemoFolder.h"

namespace kovis::cli {
namespace {

// Takes one directory, has WriteDemoFolder fill it, and prints each file name it returns on its
// own line. A wrong argument count ends in kExitBadInput.
int RunDemo(CommandContext& context) {
    DropEndOfOptions(context.args);
    if (context.args.size() != 1) {
        context.err << "usage: kovis demo DIR\n";
        return kExitBadInput;
    }
    // Whatever the writing throws as a std::exception becomes one line on the error stream and
    // kExitFailure, so scripts can tell it from wrong usage.
    try {
        for (const auto& file : WriteDemoFolder(context.args[0])) context.out << file << "\n";
    } catch (const std::exception& error) {
        context.err << "kovis demo: " << error.what() << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

const CommandRegistration kDemo({"demo", "write the demo folder (sample granules and files)",
                                 "usage: kovis demo DIR\n\nWrites sample HDF5 granules (and, with them, the demo\n"
                                 "filter list and definition files) into DIR, creating it.\n",
                                 RunDemo});

}  // namespace
}  // namespace kovis::cli
