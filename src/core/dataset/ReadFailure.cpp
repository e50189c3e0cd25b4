#include "core/dataset/ReadFailure.h"

#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis {

namespace {

// The innermost message of an HDF5 error stack ("  #005: H5Gtraverse.c line 635 in
// H5G__traverse_real(): component not found"): the most specific of its reasons.
std::string InnermostReason(const std::string& stack) {
    std::string reason;
    for (std::size_t start = 0; start < stack.size();) {
        std::size_t end = stack.find('\n', start);
        if (end == std::string::npos) end = stack.size();
        const std::string line = stack.substr(start, end - start);
        start = end + 1;
        const std::size_t mark = line.find('#');
        const std::size_t call = line.find("(): ");
        if (mark != std::string::npos && call != std::string::npos && call > mark) reason = line.substr(call + 4);
    }
    return reason;
}

}  // namespace

std::string LibraryFailureDetail(const hdf::HdfError& error) {
    std::string detail = error.what();
    const std::string reason = InnermostReason(error.errorStack());
    if (!reason.empty() && detail.find(reason) == std::string::npos) detail += " (" + reason + ")";
    return detail;
}

ReadFailure DescribeReadFailure(const hdf::HdfError& error) {
    ReadFailure failure;
    switch (error.failure()) {
        case hdf::HdfFailure::Library: failure.libraryDetail = LibraryFailureDetail(error); break;
        case hdf::HdfFailure::MemoryLimit:
            failure.message = msg::kImageTooLarge;
            failure.detail = error.what();
            break;
        case hdf::HdfFailure::DecoderStopped:
        case hdf::HdfFailure::TimeLimit: failure.detail = error.what(); break;
        case hdf::HdfFailure::Cancelled: failure.cancelled = true; break;
    }
    return failure;
}

std::string ReadFailureText(const ReadFailure& failure) {
    std::string text = LoadString(failure.message);
    if (!failure.detail.empty()) text += "\n" + failure.detail;
    else if (!failure.libraryDetail.empty()) text += "\n" + failure.libraryDetail;
    return text;
}

}  // namespace kovis
