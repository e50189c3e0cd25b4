#pragma once
// The decoder process's side: answers the requests of one client with the HDF5 library in this
// process (see DecoderProtocol.h). Used by kovis-decoder's main only.
#include <cstdint>
#include <string>
#include <vector>

namespace kovis::hdf {

// Filter plugins from the system's folder and the settings' folders only (never from the
// environment), the external-file guards, no error printing by HDF5.
void PrepareDecoderLibrary();

// Answers requests on `socket` until the client closes it; returns the exit status.
int ServeDecoderRequests(int socket);

}  // namespace kovis::hdf
