#pragma once
// The metadata text of one object of an HDF5 file: its attributes (name, type, shape, value,
// long values shortened) and, for a dataset, its storage (type and byte order, shape, chunks,
// filters, fill value, size in the file and compression ratio). The metadata text window and
// `kovis info` show the same text.
#include <string>

#include "core/catalogue/ObjectCatalogue.h"
#include "core/hdf/HdfFile.h"

namespace kovis {

// At most this many values of an attribute are shown, then "...".
inline constexpr std::size_t kReportValueCount = 8;
// Texts longer than this many bytes are cut and end with "...".
inline constexpr std::size_t kReportTextBytes = 80;

// The report of `objectPath` ("/" for the file and its global attributes). Throws hdf::HdfError
// when the object cannot be opened.
std::string ObjectReport(const hdf::HdfFile& file, const std::string& filePath, const std::string& objectPath);

// The same from details already read (tests, other sources).
std::string FormatObjectReport(const hdf::ObjectDetails& details, const std::string& filePath,
                               const std::string& objectPath);

// Where a link record points, in one line, for the tree's tool tip: "soft link -> /A/B",
// "broken soft link -> /nowhere", "external link -> other.h5:/x". The target is as stored
// (bytes of the file, not escaped).
std::string LinkTargetText(const ObjectEntry& link);

// What the metadata text shows for a link record instead of an object's report: the link itself,
// its kind and target. A link is never followed to show its target's attributes: a soft link may
// lead nowhere and an external one into a file the user did not open.
std::string LinkReport(const ObjectEntry& link, const std::string& filePath);

// "name  type  shape  value" of one attribute, without the leading indent.
std::string AttributeLine(const hdf::AttributeInfo& attribute);
// The values, shortened: numbers as %.17g would print their shortest exact form, texts quoted.
std::string ValuesText(const hdf::StoredValues& values);

}  // namespace kovis
