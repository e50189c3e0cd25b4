#pragma once
// Filters beyond HDF5's own (LZ4, bitshuffle, LZF, Blosc, ZFP, bzip2...) come as plugins that the
// library loads on first use. Which folders it may load them from is ours to say: the system's
// plugin folder and the folders the user names in a setting, never HDF5_PLUGIN_PATH of whoever
// started the program (a plugin is code run on every read).
#include <string>
#include <vector>

namespace kovis::hdf {

// Where the installed HDF5 library looks for plugins by default (Debian:
// /usr/lib/<arch>/hdf5/serial/plugins).
std::string SystemPluginFolder();

// The folders HDF5 loads filter plugins from: `userFolders` in order, then the system folder.
// Safe to call again; the environment's HDF5_PLUGIN_PATH is dropped for good.
void UsePluginFolders(const std::vector<std::string>& userFolders);

// The common name of a registered filter number ("LZ4" for 32004), empty when we know none.
std::string KnownFilterName(int id);

}  // namespace kovis::hdf
