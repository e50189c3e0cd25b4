#pragma once
// Inside the HDF5 layer only: how a file is opened. One place builds the file-access list of a
// path (driver, locking), so every open, local or remote, takes the same settings.
#include <hdf5.h>

#include <string>

#include "core/hdf/Handle.h"

namespace kovis::hdf::detail {

// The file-access list for opening `path` read-only: the remote driver with its block cache for
// remote paths, file locking off (a reader must not be refused because another program holds the
// file). Throws HdfError when it cannot be built.
Handle FileAccessList(const std::string& path);

// The ROS3 driver behind the block cache for a remote path.
void UseRemoteDriver(hid_t fileAccess, const std::string& path);

// The HTTP(S) address a remote path is read from (s3:// paths become the bucket's address).
std::string RemoteUrlFor(const std::string& path);

// The flags a file at `path` opens with: read-only, and single-writer/multiple-reader reading for
// a local file that a writer holds in that mode.
unsigned OpenFlags(const std::string& path);

// What went wrong opening the remote file at `url`, in words a user can act on ("the server
// answered 404 Not Found", "connection refused"); empty when nothing more is known. `stack` is
// the library's error stack of the failed open.
std::string RemoteFailure(const std::string& url, const std::string& stack);

}  // namespace kovis::hdf::detail
