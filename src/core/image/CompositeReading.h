#pragma once
// The blue-green-red colour composite of three datasets: the work of the composite document
// without its window and dialog. Channels are indexed 0 red, 1 green, 2 blue.
//
//     auto paths = ResolveCompositeBands(numbers, texts, catalogue);   // nothing: message 60468
//     hdf::HdfFile file = hdf::HdfFile::Open(filePath);                // HdfError: 60468
//     CompositeInspection inspection;
//     if (ReadingMessage m = InspectComposite(file, *paths, roles, inspection)) { show m; stop; }
//     if (inspection.sizesDiffer) { warn 60466; }
//     PlaneSelection region = CompositeRegionPlane(inspection);   /* dialog 140 sets the region */
//     ComputeCounts(region);
//     if (ReadingMessage m = ReadComposite(file, inspection, region, display, picture)) { show m; stop; }
//     caption = CompositeCaption(inspection, filePath);
//
// Every HDF5 failure arrives as hdf::HdfError; the document shows 60468 for it.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue/BandText.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "core/image/ImageReading.h"

namespace kovis {

inline constexpr int kCompositeChannels = 3;
inline constexpr const char* kChannelLabels[kCompositeChannels] = {"R", "G", "B"};

// The dataset path of each channel from the hand-off: the catalogue record of the band number
// when the catalogue is there (the band-list dialog hands off numbers only), otherwise the
// dataset part of the band text. Nothing when a channel names no dataset (a negative number, a
// number without a dataset record, an empty text).
std::optional<std::array<std::string, kCompositeChannels>> ResolveCompositeBands(
    const std::array<int, kCompositeChannels>& numbers, const std::array<std::string, kCompositeChannels>& texts,
    const ObjectCatalogue* catalogue);

// The caption number of a band path: the decimal value (as the C library reads it) of the three
// characters after the first one; "/001" gives 1, a path without digits there 0.
int CaptionNumber(std::string_view path);

struct CompositeChannel {
    std::string path;
    hdf::DatasetInfo info;
    PlaneSelection plane;  // the channel's axes and cut indices
    int captionNumber = 0;
    ValueRules rules;      // `_Unsigned` (already in info), fill values and valid range
    values::ValueModel model;  // the one reading those come from, with scale, offset and units
};

struct CompositeInspection {
    std::array<CompositeChannel, kCompositeChannels> channels;
    std::string infoText;       // blue first, then green, then red
    bool sizesDiffer = false;   // the 60466 warning
    std::uint64_t width = 0;    // the smallest of the three
    std::uint64_t height = 0;
    int needsStretch = 0;       // 1 when any channel needs stretching
};

// Inspects the three bands, blue first: 60447 for a rank outside 2..5, 60462 when a band's roles
// do not give one pixel and one line axis inside its dimensions, 60450 for a type that cannot be
// shown. Throws hdf::HdfError.
ReadingMessage InspectComposite(const hdf::HdfFile& file, const std::array<std::string, kCompositeChannels>& paths,
                                const std::array<BandRoles, kCompositeChannels>& roles,
                                CompositeInspection& inspection);

// What dialog 140 decides besides the region. Its defaults: "no stretch" for three unsigned
// byte bands, else min-max; zero values excluded.
struct CompositeDisplay {
    int stretch = kStretchMinMax;
    bool excludeZero = true;
    values::NoDataColour noDataColour = values::kDefaultNoDataColour;  // a pixel with no data in any channel
};
CompositeDisplay DefaultCompositeDisplay(const CompositeInspection& inspection);

// The region dialog's plane: the composite's common width and height, default region.
PlaneSelection CompositeRegionPlane(const CompositeInspection& inspection);

// The plane a channel is read with: its own axes and cut indices, the composite's region.
PlaneSelection ChannelRegion(const CompositeChannel& channel, const PlaneSelection& region);

struct CompositeReadOptions {
    std::size_t blockBytes = 0;  // values of one band in a block of lines; 0: about 16 MiB
    // For a caller that writes the picture as it is made (kovis composite to a BMP file): a whole
    // region at scale 1 is then read in blocks of lines, each band's stretch taken from its sample
    // grid first, and each block of finished lines is handed to this from the top down instead of
    // being kept; `picture` is left as it was. Not where a band is chunked and the stretch takes
    // statistics (the grid touches every chunk, so the blocks would decode them all again), nor
    // for 1/n regions: those are made whole in `picture` as without this.
    ImageReadOptions::LineSink finishedLines;
};

// Reads the three bands through one buffer sized for the widest type, red first, converting each
// into its byte (red 2, green 1, blue 0). 60449 when the picture or the buffer cannot be had.
// Throws hdf::HdfError.
ReadingMessage ReadComposite(const hdf::HdfFile& file, const CompositeInspection& inspection,
                             const PlaneSelection& region, const CompositeDisplay& display, BandImage& picture,
                             const CompositeReadOptions& options = {});

// "Color Image : R:%03d G:%03d B:%03d(" + file path + ")".
// "Color Image : R:/Data/Radiance[2,*,*] G:... B:... (granule.h5)": each band's dataset and
// slice, and the file's name.
std::string CompositeCaption(const CompositeInspection& inspection, const std::string& filePath);

}  // namespace kovis
