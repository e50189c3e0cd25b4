#pragma once
// One dataset of the hand-off state shown in grey or through the rainbow palette.
#include <memory>
#include <string>

#include "core/dataset/PlaneSelection.h"
#include "gui/image/CFColorDoc.h"
#include "core/image/ImageReading.h"

class QThread;

namespace kovis::gui {

class CImageDoc : public CFColorDoc {
    Q_OBJECT
public:
    CImageDoc();
    ~CImageDoc() override;  // waits for a read under way

    bool onNewDocument() override;

    // What was read, kept after reading.
    std::string m_strObjectPath;
    std::string m_strInfo;  // the information text of dialog 136
    PlaneSelection m_plane; // plane, region, scale and counts
    ImageDisplay m_display; // colour style, stretch, zero exclusion

    // Whether the full picture is still being read (its preview is shown meanwhile).
    bool isReading() const { return m_reader != nullptr; }

signals:
    void pictureRead();  // the full picture replaced its preview

private:
    bool Read();
    // Shows a preview of a large picture and reads the picture itself on another thread; false
    // when the picture is small enough to read at once.
    bool ReadWithPreview(const hdf::HdfFile& file, const ImageDataset& dataset);
    struct FullRead;
    void FinishRead(FullRead& read);

    QThread* m_reader = nullptr;
};

}  // namespace kovis::gui
