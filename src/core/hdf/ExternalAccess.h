#pragma once
// Which files outside the opened one HDF5 may read for it: the raw data files of external
// storage, the targets of external links and the source files of virtual datasets. Only regular
// files inside the folder of the file that names them (relative names are resolved against that
// folder) or inside a folder the user allowed; anything else is refused with a message that names
// the target and how to allow it. A damaged or hostile file can thus never make the program read
// /etc/passwd, a device, a FIFO or a file elsewhere on the disk.
#include <string>
#include <vector>

namespace kovis::hdf {

// The folders allowed besides each file's own (the viewer's setting, `--allow-external DIR`).
void SetAllowedExternalFolders(std::vector<std::string> folders);
const std::vector<std::string>& AllowedExternalFolders();

// Empty when the file `name`, as a file at `containingFile` names it, may be read; its resolved
// path goes to `resolved`. Otherwise the refusal, naming the target.
std::string ExternalFileProblem(const std::string& containingFile, const std::string& name, std::string* resolved);

}  // namespace kovis::hdf
