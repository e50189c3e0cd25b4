/*
 * Gives HDF5 its list of plugin folders and turns a read that failed for want of a filter into an
 * error naming that filter. The list last applied is remembered under one mutex, so that asking
 * for the same folders again changes nothing and the error can say where the library looked.
 * Filter names come from the fixed table first and from the file second.
 */
#include "core/hdf/FilterPlugins.h"

#include <H5PLpublic.h>
#include <hdf5.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "core/hdf/Handle.h"
#include "core/hdf/HdfCall.h"

namespace kovis::hdf {

namespace {

struct Registered {
    int id;
    const char* name;
};
// The HDF Group's register of filter numbers, for the filters a name is shown for when the file
// stores none (and in the message of a missing plugin).
constexpr std::array kRegistered{
    Registered{1, "deflate"},      Registered{2, "shuffle"},       Registered{3, "fletcher32"},
    Registered{4, "szip"},         Registered{5, "nbit"},          Registered{6, "scaleoffset"},
    Registered{305, "LZO"},        Registered{307, "bzip2"},       Registered{32000, "LZF"},
    Registered{32001, "Blosc"},    Registered{32002, "MAFISC"},    Registered{32003, "Snappy"},
    Registered{32004, "LZ4"},      Registered{32005, "APAX"},      Registered{32006, "CBF"},
    Registered{32007, "JPEG-XR"},  Registered{32008, "bitshuffle"}, Registered{32009, "SPDP"},
    Registered{32010, "LPC-Rice"}, Registered{32011, "CCSDS-123"}, Registered{32012, "JPEG-LS"},
    Registered{32013, "ZFP"},      Registered{32014, "fpzip"},     Registered{32015, "Zstandard"},
    Registered{32016, "B3D"},      Registered{32017, "SZ"},        Registered{32018, "FCIDECOMP"},
    Registered{32019, "JPEG"},     Registered{32020, "VBZ"},       Registered{32021, "FAPEC"},
    Registered{32022, "BitGroom"}, Registered{32023, "Granular BitRound"}, Registered{32024, "SZ3"},
    Registered{32025, "Delta-Rice"}, Registered{32026, "Blosc2"},  Registered{32027, "FLAC"},
};

// This lock guards the two values below; each is built on first use, so the start-up order of
// other files' statics does not matter.
std::mutex& PluginLock() {
    static std::mutex lock;
    return lock;
}
std::vector<std::string>& AppliedFolders() {
    static std::vector<std::string> folders;
    return folders;
}
bool& Applied() {
    static bool applied = false;
    return applied;
}

// The caller holds PluginLock. Folders "/a" and "/b" give "/a:/b"; before any list was applied,
// the system folder stands alone.
std::string FolderList() {
    std::string list;
    for (const std::string& folder : AppliedFolders()) list += (list.empty() ? "" : ":") + folder;
    return list.empty() ? SystemPluginFolder() : list;
}

}  // namespace

std::string SystemPluginFolder() {
#ifdef H5_DEFAULT_PLUGINDIR
    return H5_DEFAULT_PLUGINDIR;
#else
    return "/usr/local/hdf5/lib/plugin";
#endif
}

std::string KnownFilterName(int id) {
    for (const Registered& r : kRegistered)
        if (r.id == id) return r.name;
    return {};
}

void UsePluginFolders(const std::vector<std::string>& userFolders) {
    std::vector<std::string> folders;
    // An empty entry is dropped: {"", "/a"} becomes "/a" followed by the system folder.
    for (const std::string& folder : userFolders)
        if (!folder.empty()) folders.push_back(folder);
    folders.push_back(SystemPluginFolder());
    std::lock_guard guard(PluginLock());
    if (Applied() && AppliedFolders() == folders) return;
    // The library reads HDF5_PLUGIN_PATH once, when it starts; what it took from there is removed
    // below, and the variable goes so that no later start (a child process) takes it either.
    unsetenv("HDF5_PLUGIN_PATH");
    SilenceLibraryErrors();
    unsigned count = 0;
    // Removing entry 0 moves the others down, so doing it `count` times empties the table whatever
    // its length.
    if (H5PLsize(&count) >= 0)
        while (count-- > 0) H5PLremove(0);
    // Appending keeps the order, so the user's folders are searched before the system's.
    for (const std::string& folder : folders) H5PLappend(folder.c_str());
    // The mask replaces the one in force: filter plugins may load, other kinds of plugin may not.
    H5PLset_loading_state(H5PL_FILTER_PLUGIN);
    // Drops what the calls above may have left on the error stack, so that a later failure is not
    // reported with it.
    H5Eclear2(H5E_DEFAULT);
    AppliedFolders() = std::move(folders);
    Applied() = true;
}

namespace detail {

// The table wins over the stored text: 32004 is "LZ4" whatever the file calls it. An unknown
// number without a stored name gives an empty string.
std::string FilterName(int id, const char* stored) {
    std::string known = KnownFilterName(id);
    if (!known.empty()) return known;
    return stored ? stored : "";
}

// Returns normally when no filter is found missing, leaving the caller to report its own error.
// The stack of the failed read comes in as text because the library's own is cleared here.
void ThrowIfFilterMissing(hid_t dataset, const std::string& readStack) {
    hid_t id = H5Dget_create_plist(dataset);
    if (id < 0) {
        H5Eclear2(H5E_DEFAULT);
        return;
    }
    Handle plist(id, H5Pclose);
    const int count = H5Pget_nfilters(plist.get());
    for (int i = 0; i < count; ++i) {
        unsigned flags = 0, config = 0;
        std::size_t values = 0;
        char name[256] = {};
        const H5Z_filter_t filter =
            H5Pget_filter2(plist.get(), static_cast<unsigned>(i), &flags, &values, nullptr, sizeof name, name, &config);
        // A filter whose description cannot be read is skipped; a failed availability query counts
        // as missing, like a plain no. The first missing filter in the pipeline is the one
        // reported.
        if (filter < 0 || H5Zfilter_avail(filter) > 0) continue;
        H5Eclear2(H5E_DEFAULT);
        std::string named = FilterName(static_cast<int>(filter), name);
        // Needed for FolderList, and released as the exception leaves.
        std::lock_guard guard(PluginLock());
        throw HdfError(HdfFailure::MissingFilter,
                       "filter " + std::to_string(filter) + (named.empty() ? "" : " (" + named + ")") +
                           " is not available: its plugin is missing from " + FolderList(),
                       {}, {}, readStack);
    }
    H5Eclear2(H5E_DEFAULT);
}

}  // namespace detail
}  // namespace kovis::hdf
