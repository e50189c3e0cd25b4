#pragma once
// The message a failed HDF5 request shows: 60468 "HDFファイルオープンエラー", or 60449 when the
// decoder's memory cap refused it, with what failed and why as the message's detail.
#include <string>

#include "core/hdf/HdfError.h"
#include "core/strings/Messages.h"

namespace kovis {

struct ReadFailure {
    int message = msg::kHdfError;
    std::string detail;     // a failure of the decoder process: what happened to it
    // HDF5's own refusals: the file, the object, what failed and the library's reason. The
    // command line prints it, the viewer's message box shows it below the message.
    std::string libraryDetail;
    bool cancelled = false;  // the user cancelled: no message at all
};

// Every failure names what failed: HDF5's own refusals carry the file, the object, what was
// being done and the library's most specific reason (a missing path component, the filter that
// failed, an external file that is missing or refused).
ReadFailure DescribeReadFailure(const hdf::HdfError& error);
std::string LibraryFailureDetail(const hdf::HdfError& error);

// The message text and, on a line of its own, the detail (for standard error).
std::string ReadFailureText(const ReadFailure& failure);

}  // namespace kovis
