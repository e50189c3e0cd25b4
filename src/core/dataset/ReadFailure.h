#pragma once
// The message a failed HDF5 request shows: 60468 "HDFファイルオープンエラー", or 60449 when the
// decoder's memory cap refused it. A failure of the decoder process (it stopped, reached its cap,
// made no progress), a filter without its plugin and a remote file that cannot be reached carry
// the reason as the message's detail; HDF5's own refusals carry none.
#include <string>

#include "core/hdf/HdfError.h"
#include "core/strings/Messages.h"

namespace kovis {

struct ReadFailure {
    int message = msg::kHdfError;
    std::string detail;     // empty for HDF5's own refusals
    bool cancelled = false;  // the user cancelled: no message at all
};

ReadFailure DescribeReadFailure(const hdf::HdfError& error);

// The message text and, on a line of its own, the detail (for standard error).
std::string ReadFailureText(const ReadFailure& failure);

}  // namespace kovis
