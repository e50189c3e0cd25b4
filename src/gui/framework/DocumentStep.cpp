#include "gui/framework/DocumentStep.h"

#include <new>

#include "core/dataset/ReadFailure.h"
#include "core/hdf/HdfError.h"
#include "core/strings/Messages.h"
#include "gui/framework/MessageBox.h"

namespace kovis::gui {

bool RunDocumentStep(const std::function<bool()>& step) {
    try {
        return step();
    } catch (const hdf::HdfError& error) {
        ShowReadFailure(DescribeReadFailure(error));
    } catch (const std::bad_alloc&) {  // whatever a document failed to allocate: no window, no crash
        ShowMessage(msg::kImageTooLarge);
    }
    return false;
}

}  // namespace kovis::gui
