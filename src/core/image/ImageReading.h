#pragma once
// Reading datasets into a picture: the work of the image documents without their windows and
// dialogs. A document (or `kovis image`) inspects, asks for the plane and region, then reads:
//
//     hdf::HdfFile file = hdf::HdfFile::Open(path);                 // HdfError: message 60468
//     ImageDataset dataset;
//     if (ReadingMessage m = InspectImageDataset(file, objectPath, dataset)) { show m; stop; }
//     if (dataset.plane.needsDimensionChoice()) { dialog 141; ApplyRoles(dataset.plane, roles); }
//     SetDefaultRegion(dataset.plane);  /* dialog 136 sets the region and an ImageDisplay */
//     ComputeCounts(dataset.plane);
//     if (ReadingMessage m = ReadImage(file, objectPath, dataset, display, picture)) { show m; stop; }
//
// HDF5 failures arrive as hdf::HdfError; the documents show 60468 for them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/dataset/ValueRules.h"
#include "core/hdf/HdfFile.h"
#include "core/image/BandImage.h"

namespace kovis {


// A message of the string table with its arguments; number 0 means none.
struct ReadingMessage {
    int number = 0;
    std::vector<std::string> args;
    explicit operator bool() const { return number != 0; }
    std::string text() const;
};

struct ImageDataset {
    hdf::DatasetInfo info;  // the element type already follows `_Unsigned` (dataset/ValueRules.h)
    PlaneSelection plane;
    ValueRules rules;       // the dataset's own no-data values: left out with zero exclusion
};

// What dialog 136 decides besides the region.
struct ImageDisplay {
    int colourStyle = 0;  // 0 grey, 1 rainbow
    int stretch = 0;      // StretchMode 0, 1 or 2
    bool excludeZero = false;
    int channel() const { return colourStyle == 1 ? kChannelRainbow : kChannelGrey; }
};

// The type refusal of a dataset that cannot become a picture (60450 with the type's name), or
// none. Besides the codes without an element size, datasets of other classes (compound,
// enumeration, ...) are refused: their stored elements are not numbers of the code's size.
ReadingMessage ImageTypeMessage(const hdf::DatasetInfo& info);

// Inspects the dataset of the single-image document: 60447 for rank 0, 1 or above 5, 60450 for a
// type that cannot be shown. Fills `dataset` (a rank-2 plane is chosen; rank 3-5 await the
// dimension choice) and reads the value rules of its attributes. Throws hdf::HdfError.
ReadingMessage InspectImageDataset(const hdf::HdfFile& file, const std::string& path, ImageDataset& dataset);

// The "1/" scale applied to the counts: the picture's size, or nothing when it is not a size a
// picture can have.
bool PictureSize(const PlaneSelection& region, int& width, int& height);

// How the values travel into the picture. A "1/n" picture reads only the elements it shows (and
// the statistics' sample grid); a whole picture is made in blocks of lines as they are read,
// except where the statistics' sample would cost a second decoding (chunked data with a min-max or
// 3-sigma stretch), which is read whole first. Every block size gives the same picture.
struct ImageReadOptions {
    std::size_t blockBytes = 0;  // values per block; 0: about 16 MiB
};

// Reads the region (counts computed) and fills `picture`: Create at countPixel / scale by
// countLine / scale, one conversion into grey or rainbow. 60449 when the picture or the read
// buffer cannot be had. Throws hdf::HdfError.
ReadingMessage ReadImage(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                         const ImageDisplay& display, BandImage& picture, const ImageReadOptions& options = {});

// A picture of more than this many pixels is first shown as a preview while it is read.
inline constexpr std::uint64_t kPreviewFromPixels = std::uint64_t{1} << 22;
// A preview holds at most this many pixels (a screenful).
inline constexpr std::uint64_t kPreviewPixels = std::uint64_t{1} << 21;

// The decimation of the preview of a region (counts computed) shown in a window of windowWidth x
// windowHeight: the smallest power of two from 2 on that leaves at most kPreviewPixels; 1 (no
// preview) when the picture fits the window or is small enough to read at once.
int PreviewStep(const PlaneSelection& region, int windowWidth, int windowHeight);
// The region of that preview: preview pixel (r, c) shows picture pixel (step r, step c), read
// with one strided read, scale 1.
PlaneSelection PreviewRegion(const PlaneSelection& region, int step);

}  // namespace kovis
