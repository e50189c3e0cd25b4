#include "gui/image/CFColorKOVISDoc.h"

#include <new>

#include "core/dataset/ReadFailure.h"
#include "core/hdf/Decoding.h"
#include "gui/framework/InputFiles.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/image/CImageView.h"
#include "gui/image/WaitCursor.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {

CFColorKOVISDoc::CFColorKOVISDoc() = default;

bool CFColorKOVISDoc::onNewDocument(const HandOff& handOff) {
    CImageView* view = FirstView();
    if (!view) return false;
    const QString filePath = handOff.filePath;
    ProtectInputFile(this, filePath.toStdString());
    ProductReading reading;
    {
        WaitCursor wait;
        // One wait for the whole granule: its progress dialog (with Cancel) comes once the reading
        // of all its datasets passes half a second, however short each request is.
        hdf::DecoderWait decoder;
        reading = ReadImagerProductFile(filePath.toStdString(), m_product, view->m_image);
    }
    view->m_productKind = m_product.kind;
    switch (reading.status) {
        case ProductStatus::Read:
            view->setCaption(QString::fromStdString(ProductCaption(filePath.toStdString())));
            return true;
        case ProductStatus::NoProductName: return false;
        case ProductStatus::Refused:
        {
            ReadFailure failure;
            failure.message = reading.message.number;
            failure.detail = reading.detail;
            failure.cancelled = reading.cancelled;
            ShowReadFailure(failure);
            return false;
        }
    }
    return false;
}

const PictureGeolocation* CFColorKOVISDoc::geolocation() const {
    // Built at the first call and kept, which is why the member is mutable. If memory runs out it
    // stays empty, and the next call tries again.
    if (!m_geolocation) {
        try {
            m_geolocation = PictureGeolocation::OfProduct(m_product);
        } catch (const std::bad_alloc&) {
            return nullptr;  // the save then says the picture cannot be placed
        }
    }
    return &*m_geolocation;
}

void CFColorKOVISDoc::ShowPosition(int x, int y) {
    if (CMainFrame* frame = MainFrame())
        frame->setPaneText(0, QString::fromStdString(ProductPositionText(m_product, x, y)));
}

}  // namespace kovis::gui
