#pragma once
// One dataset of the hand-off state shown in grey or through the rainbow palette.
#include <optional>
#include <string>

#include "core/dataset/PlaneSelection.h"
#include "gui/image/CFColorDoc.h"
#include "core/image/ImageReading.h"

namespace kovis::gui {

class CImageDoc : public CFColorDoc {
    Q_OBJECT
public:
    CImageDoc();

    bool onNewDocument(const HandOff& handOff) override;
    // "値=%1": the stored value of the dataset element under the mouse.
    QString ValueText(int x, int y) override;
    QString saveName() const override;
    // With CF latitude and longitude: "Lat=%f,Lon=%f (%d,%d)" as the product window writes it.
    void ShowPosition(int x, int y) override;
    const PictureGeolocation* geolocation() const override { return m_geolocation.empty() ? nullptr : &m_geolocation; }

    // What was read, kept after reading.
    std::string m_strObjectPath;
    std::string m_strInfo;  // the information text of dialog 136
    PlaneSelection m_plane; // plane, region, scale and counts
    ImageDisplay m_display; // colour style, stretch, zero exclusion

    // The "カラーマップ..." command: another colour map (no read) or a range of data values (read
    // again).
    void ChangeColours();

    // Whether the picture is still to be read (its preview is shown meanwhile).
    bool isReading() const { return m_pending.has_value(); }
    QString filePath() const { return QString::fromStdString(m_filePath); }

signals:
    void pictureRead();  // the picture replaced its preview

private:
    // A large picture is first shown as a decimated preview and read once its window shows;
    // false when it is to be read at once.
    bool ShowPreviewFirst(const hdf::HdfFile& file, const ImageDataset& dataset);
    void ReadPictureAfterPreview();
    void AddValueReader(const hdf::DatasetInfo& info, const values::ValueModel& model);
    // After the picture is read: its display values become the view's colour source, the bar
    // shows for chosen maps and ranges, and the caption names what is shown.
    void PictureShown(PictureLevels levels);
    void UpdateCaption();

    PictureGeolocation m_geolocation;  // the dataset's CF latitude and longitude, if any
    ImageDataset m_dataset;  // what was inspected (type, value rules, transform, plane)

    std::string m_filePath;
    std::optional<ImageDataset> m_pending;  // the picture to read after its preview
};

}  // namespace kovis::gui
