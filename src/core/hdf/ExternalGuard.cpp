#include "core/hdf/ExternalGuard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/hdf/ExternalAccess.h"
#include "core/hdf/Handle.h"
#include "core/hdf/HdfCall.h"
#include "core/hdf/HdfError.h"

namespace kovis::hdf::detail {
namespace {

// The longest file name read back from a dataset's storage description.
constexpr std::size_t kMaxNameBytes = std::size_t{1} << 16;
// External links leading from file to file: the library's own count restarts with every file
// our traversal opens, so the chain is bounded here.
constexpr int kMaxLinkChain = 16;
thread_local int t_linkChain = 0;

std::string FileNameOf(hid_t object) {
    ssize_t n = H5Fget_name(object, nullptr, 0);
    if (n <= 0) return {};
    std::string name(static_cast<std::size_t>(n) + 1, '\0');
    H5Fget_name(object, name.data(), name.size());
    name.resize(static_cast<std::size_t>(n));
    return name;
}

void PushRefusal(const std::string& problem) {
    H5Epush2(H5E_DEFAULT, __FILE__, __func__, __LINE__, H5E_ERR_CLS, H5E_LINK, H5E_CANTOPENFILE, "%s",
             problem.c_str());
}

// The traversal of an external link: the target file is checked, then opened read-only and the
// object opened in it, as the library's own traversal does.
hid_t TraverseExternalLink(const char*, hid_t group, const void* value, size_t size, hid_t, hid_t) {
    unsigned flags = 0;
    const char* file = nullptr;
    const char* object = nullptr;
    if (H5Lunpack_elink_val(value, size, &flags, &file, &object) < 0 || !file || !object) return H5I_INVALID_HID;
    if (t_linkChain >= kMaxLinkChain) {
        PushRefusal(std::string("too many external links in a row at ") + file);
        return H5I_INVALID_HID;
    }
    std::string resolved;
    const std::string problem = ExternalFileProblem(FileNameOf(group), file, &resolved);
    if (!problem.empty()) {
        PushRefusal(problem);
        return H5I_INVALID_HID;
    }
    hid_t target = H5Fopen(resolved.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (target < 0) return H5I_INVALID_HID;
    ++t_linkChain;
    hid_t opened = H5Oopen(target, object, H5P_DEFAULT);
    --t_linkChain;
    H5Fclose(target);  // the object keeps its file open
    return opened;
}

// The link's value as stored, for H5Lget_val: the library asks the class for it.
ssize_t QueryExternalLink(const char*, const void* value, size_t size, void* buffer, size_t bufferSize) {
    if (buffer && bufferSize > 0) std::memcpy(buffer, value, std::min(size, bufferSize));
    return static_cast<ssize_t>(size);
}

void RegisterExternalLinks() {
    H5L_class_t guarded{};
    guarded.version = H5L_LINK_CLASS_T_VERS;
    guarded.id = H5L_TYPE_EXTERNAL;
    guarded.comment = "external link, checked";
    guarded.trav_func = TraverseExternalLink;
    guarded.query_func = QueryExternalLink;
    if (H5Lregister(&guarded) < 0) H5Eclear2(H5E_DEFAULT);
}

std::string ExternalStorageName(hid_t plist, unsigned index) {
    std::vector<char> name(kMaxNameBytes, '\0');
    off_t offset = 0;
    hsize_t size = 0;
    if (H5Pget_external(plist, index, name.size() - 1, name.data(), &offset, &size) < 0)
        throw HdfError("cannot read the external storage list", CurrentErrorStack());
    return std::string(name.data());
}

std::string VirtualSourceName(hid_t plist, std::size_t index) {
    ssize_t n = H5Pget_virtual_filename(plist, index, nullptr, 0);
    if (n < 0 || static_cast<std::size_t>(n) >= kMaxNameBytes)
        throw HdfError("cannot read the virtual dataset's source files", CurrentErrorStack());
    std::string name(static_cast<std::size_t>(n) + 1, '\0');
    H5Pget_virtual_filename(plist, index, name.data(), name.size());
    name.resize(static_cast<std::size_t>(n));
    return name;
}

void Refuse(const std::string& problem) {
    H5Eclear2(H5E_DEFAULT);
    throw HdfError(problem);
}

}  // namespace

void InstallExternalGuards() {
    static std::once_flag once;
    std::call_once(once, [] {
        // "${ORIGIN}": the folder of the file that names the external file. The variables take
        // precedence over anything a file or a property list says.
        setenv("HDF5_EXTFILE_PREFIX", "${ORIGIN}", 1);
        setenv("HDF5_VDS_PREFIX", "${ORIGIN}", 1);
        RegisterExternalLinks();
    });
}

hid_t NewDatasetAccess() {
    hid_t access = H5Pcreate(H5P_DATASET_ACCESS);
    if (access < 0) throw HdfError("cannot create the dataset access list", CurrentErrorStack());
    if (H5Pset_efile_prefix(access, "${ORIGIN}") < 0 || H5Pset_virtual_prefix(access, "${ORIGIN}") < 0) {
        H5Pclose(access);
        throw HdfError("cannot set the external file prefix", CurrentErrorStack());
    }
    return access;
}

bool HasExternalSources(hid_t dataset) {
    // Contiguous values at an address of this file: no property list (a copy per question) needed.
    if (H5Dget_offset(dataset) != HADDR_UNDEF) return false;
    H5Eclear2(H5E_DEFAULT);
    hid_t id = H5Dget_create_plist(dataset);
    if (id < 0) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    Handle plist(id, H5Pclose);
    return H5Pget_external_count(plist.get()) > 0 || H5Pget_layout(plist.get()) == H5D_VIRTUAL;
}

void CheckExternalSources(hid_t dataset) {
    Handle plist(Check(H5Dget_create_plist(dataset), "cannot read the dataset's storage"), H5Pclose);
    const std::string containing = FileNameOf(dataset);
    int external = H5Pget_external_count(plist.get());
    if (external < 0) throw HdfError("cannot read the external storage list", CurrentErrorStack());
    for (int i = 0; i < external; ++i) {
        const std::string problem = ExternalFileProblem(containing, ExternalStorageName(plist.get(), static_cast<unsigned>(i)), nullptr);
        if (!problem.empty()) Refuse(problem);
    }
    if (H5Pget_layout(plist.get()) != H5D_VIRTUAL) return;
    size_t sources = 0;
    if (H5Pget_virtual_count(plist.get(), &sources) < 0)
        throw HdfError("cannot read the virtual dataset's source files", CurrentErrorStack());
    for (size_t i = 0; i < sources; ++i) {
        const std::string name = VirtualSourceName(plist.get(), i);
        if (name == ".") continue;  // this file itself
        // A pattern ("%b" block numbers) names many files that cannot all be checked.
        if (name.find('%') != std::string::npos)
            Refuse("the virtual dataset names its source files by the pattern " + name + ", which is not read");
        const std::string problem = ExternalFileProblem(containing, name, nullptr);
        if (!problem.empty()) Refuse(problem);
    }
}

}  // namespace kovis::hdf::detail
