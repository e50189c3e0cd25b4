/*
 * Decides whether a file that an HDF5 file refers to may be read: ExternalFileProblem returns an
 * empty text if so, else the reason for the user. File and folders are compared only after their
 * links and ".." are resolved, so neither can lead out of an allowed folder unnoticed. The
 * containing file's own folder counts besides the process-wide list, which
 * SetAllowedExternalFolders replaces as a whole.
 */
#include "core/hdf/ExternalAccess.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kovis::hdf {
namespace {

std::vector<std::string>& Allowed() {
    static std::vector<std::string> folders;
    return folders;
}

// "data.h5" gives ".", "/data.h5" gives "/", "/a/data.h5" gives "/a".
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path with every link and "." / ".." resolved; empty when it does not exist.
std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result with malloc, hence the free.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool Inside(const std::string& path, const std::string& folder) {
    // RealPath gives an empty text for a folder that does not exist; it must match nothing.
    if (folder.empty()) return false;
    if (folder == "/") return true;
    // The slash test keeps "/data" from admitting "/database/x.h5"; subfolders at any depth do
    // pass.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

const char* kHowToAllow =
    "; to read it, allow its folder: kovis --allow-external DIR, or the viewer's setting "
    "Decoder/AllowedExternalFolders";

}  // namespace

void SetAllowedExternalFolders(std::vector<std::string> folders) { Allowed() = std::move(folders); }
const std::vector<std::string>& AllowedExternalFolders() { return Allowed(); }

std::string ExternalFileProblem(const std::string& containingFile, const std::string& name, std::string* resolved) {
    if (name.empty()) return "an external file without a name";
    const std::string folder = FolderOf(containingFile);
    const std::string path = name[0] == '/' ? name : folder + "/" + name;
    // Set before the checks, so a refused file still has its unresolved path reported; an empty
    // name leaves it untouched.
    if (resolved) *resolved = path;
    const std::string real = RealPath(path);
    if (real.empty()) {
        // errno is still realpath's here; a call put in between could overwrite it.
        if (errno == ENOENT || errno == ENOTDIR) return "the external file " + path + " is missing";
        return "the external file " + path + " cannot be examined: " + std::strerror(errno);
    }
    struct stat st {};
    if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "the external file " + path + " is not a regular file";
    bool allowed = Inside(real, RealPath(folder));
    // Resolved anew at each check, so an allowed folder may itself be a link.
    for (const std::string& extra : Allowed()) allowed = allowed || Inside(real, RealPath(extra));
    if (!allowed)
        return "the external file " + path + " lies outside the folder of " + containingFile + kHowToAllow;
    if (resolved) *resolved = real;
    return {};
}

}  // namespace kovis::hdf
