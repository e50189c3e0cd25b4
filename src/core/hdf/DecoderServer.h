#pragma once
// The decoder process's side: answers the requests of one client with the HDF5 library in this
// process (see DecoderProtocol.h). Used by kovis-decoder's main only.
#include <cstdint>

namespace kovis::hdf {

// No filter plugins from the environment, no error printing by HDF5.
void PrepareDecoderLibrary();

// Answers requests on `socket` until the client closes it; returns the exit status.
int ServeDecoderRequests(int socket);

}  // namespace kovis::hdf
