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
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/dataset/ValueRules.h"
#include "core/values/NoDataPaint.h"
#include "core/values/ValueModel.h"
#include "core/hdf/HdfFile.h"
#include "core/colour/ColourMap.h"
#include "core/colour/DisplayRange.h"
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
    ValueRules rules;       // the dataset's own no-data values (from `model`)
    values::ValueModel model;  // what its elements mean: scale, offset, units, no data
};

// What dialog 136 decides besides the region.
struct ImageDisplay {
    ColourMapChoice colourMap;  // grey unless chosen (the "Rainbow color" radio: rainbow)
    int stretch = 0;            // StretchMode 0, 1 or 2; a range below replaces it
    bool excludeZero = false;
    values::NoDataColour noDataColour = values::kDefaultNoDataColour;  // pixels of declared no data
    std::optional<ValueRange> range;  // typed in data units (with its log scale), or none
    // The one conversion channel that gives the same bytes as display values then map, for the
    // grey and rainbow maps unreversed (a reference for tests); other maps have none (grey).
    int channel() const {
        return colourMap == ColourMapChoice{ColourMapId::Rainbow, false} ? kChannelRainbow : kChannelGrey;
    }
};

// What a picture of one dataset is made of before its colour map: the display value of each
// pixel (rows top to bottom), the bounds that made them, and which pixels are no data (one byte
// a pixel, non-zero for no data; empty when the picture has none).
struct PictureLevels {
    std::vector<std::uint8_t> levels;
    StretchBounds bounds;
    std::vector<std::uint8_t> noData;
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
// the statistics' sample grid); a whole picture is made in blocks of lines as the values arrive,
// after the statistics' sample. Chunked data with a min-max or 3-sigma stretch is then decoded
// twice (the sample grid touches every chunk) unless the region is small enough to hold: that
// is read whole first. Every block size and route gives the same picture.
struct ImageReadOptions {
    std::size_t blockBytes = 0;  // values per block; 0: about 16 MiB
    std::size_t holdRegionUpTo = std::size_t{64} << 20;  // values of chunked regions read whole
    // For a caller that shows the picture while it is read: where the region is read whole
    // (chunked data with a min-max or 3-sigma stretch), it is read chunk row by chunk row and this
    // is called after each with the picture as made so far and how many of its lines are in (0
    // after the first piece: the top left screenful of the first chunk row, shown first). Up
    // to kProgressiveLines lines are drawn with a stretch taken from the first chunk row; the
    // finished picture (the same bytes as without this) replaces them at the end. Returning false
    // stops the read: ReadImage then returns kCancel and leaves its picture as it was.
    std::function<bool(BandImage& partial, int linesIn)> partialPicture;
    // With partialPicture: the lines are asked of the decoder several chunk rows at a time, and
    // this is called as each chunk row of a request is in, inside the request: it may draw the
    // picture as made so far, but not ask the decoder for anything (nor let the work that could).
    std::function<void(BandImage& partial, int linesIn)> partialLines;
    // For a caller that writes the picture as it is made (kovis image to a BMP file): where the
    // picture is made in blocks of lines (a whole region at scale 1 that is not read whole first),
    // each block of finished lines (in its colour map, no data painted) is handed to this from
    // the top down instead of being kept, and ReadImage leaves `picture` as it was. Returning
    // false stops the read: ReadImage then returns kCancel. Where the picture is made whole, it
    // is left in `picture` as without this, and this is not called.
    using LineSink = std::function<bool(ConstPixelPlane lines, int firstLine)>;
    LineSink finishedLines;
};

// Lines of a picture read in pieces that are drawn before the whole is in (a screen's height).
inline constexpr int kProgressiveLines = 2160;

// Reads the region (counts computed) and fills `picture`: Create at countPixel / scale by
// countLine / scale, one conversion into display values, then their colour map. 60449 when the
// picture or the read buffer cannot be had. A range that RangeBounds refuses (callers check it
// when it is typed) leaves the stretch in charge. Throws hdf::HdfError. `levels`, when given, receives the
// display values and the bounds.
ReadingMessage ReadImage(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                         const ImageDisplay& display, BandImage& picture, const ImageReadOptions& options = {},
                         PictureLevels* levels = nullptr);

// The statistics a stretch takes from the sample grid of the dataset's region (counts computed),
// read on their own: those a conversion of the whole region gathers. False when the sample cannot
// be held. Throws hdf::HdfError.
bool ReadRegionSampleStatistics(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                                bool excludeZero, SampleStatistics& statistics);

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
