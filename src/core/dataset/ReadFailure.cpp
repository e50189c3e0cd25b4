/*
 * Turns an HdfError into what the user is shown. DescribeReadFailure sorts it by kind into a
 * ReadFailure, and ReadFailureText joins the message string with one detail.
 */
#include "core/dataset/ReadFailure.h"

#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis {

std::string LibraryFailureDetail(const hdf::HdfError& error) {
    std::string detail = error.what();
    const std::string reason = hdf::InnermostReason(error.errorStack());
    // The reason is added only when the error's own text does not already contain it, so it is not
    // printed twice.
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
        case hdf::HdfFailure::TimeLimit:
        case hdf::HdfFailure::MissingFilter:
        // These kinds keep the default message kHdfError and differ only in the detail.
        case hdf::HdfFailure::Remote: failure.detail = error.what(); break;
        // The message number keeps its default here too, so callers must test cancelled before
        // showing anything.
        case hdf::HdfFailure::Cancelled: failure.cancelled = true; break;
    }
    return failure;
}

std::string ReadFailureText(const ReadFailure& failure) {
    std::string text = LoadString(failure.message);
    // At most one detail is appended, and detail wins over libraryDetail.
    if (!failure.detail.empty()) text += "\n" + failure.detail;
    else if (!failure.libraryDetail.empty()) text += "\n" + failure.libraryDetail;
    return text;
}

}  // namespace kovis
