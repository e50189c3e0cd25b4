#pragma once
// What a stored element means: the one reading of a dataset's netCDF/CF attributes that every
// window, the CSV and the command line ask. Read once per dataset (ReadValueModel); windows never
// read these attributes themselves.
//
//   _Unsigned = "true"       signed integers hold unsigned values (`storedType` is the unsigned type)
//   _FillValue, missing_value  no data (one value or several; NaN matches NaN)
//   valid_range, valid_min, valid_max  values outside are no data; compared with the stored value
//                            (after _Unsigned), as CF and netCDF4-python do; valid_range wins
//   scale_factor, add_offset physical = stored * scale_factor + add_offset
//   units                    the text shown beside physical values
//
// A dataset without any of these reads exactly as stored: `scaled` is false, IsNoData is false
// for every value, and Text gives the stored number.
//
// "Stored value" below is the element as a double after _Unsigned (LoadStored reads it from the
// native bytes of a region read). Physical values are computed in the precision netCDF4-python
// (numpy) gives them: single precision when the data are floats or integers of at most 2 bytes
// and the scale and offset attributes are floats, double precision otherwise; so 4570 x 0.01f
// prints "45.7" as netCDF tools show it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/hdf/HdfFile.h"
#include "core/image/ValueExclusion.h"
#include "core/types/ElementType.h"

namespace kovis::values {

enum class Precision { Stored, Single, Double };

struct ValueModel {
    ElementType storedType = element::Int8;  // the dataset's element type after _Unsigned
    bool numeric = false;                    // integer or real data (strings: nothing below applies)
    bool unsignedData = false;               // _Unsigned turned signed integers unsigned

    bool scaled = false;                     // scale_factor / add_offset change the values
    bool hasScale = false, hasOffset = false;
    double scale = 1.0, offset = 0.0;
    Precision precision = Precision::Stored; // of physical values (Stored when not scaled)
    std::string units;                       // the `units` text, empty when none

    ValueExclusion noData;                   // fill/missing values and valid bounds, stored domain
    bool nanIsNoData = false;                // a NaN fill or missing value: NaN elements are no data

    // True when the stored value is declared no data.
    bool IsNoData(double stored) const;
    // The physical value of a stored value (the stored value itself when not scaled).
    double Physical(double stored) const;
    // The value shown: physical, or stored with `raw`.
    double Shown(double stored, bool raw) const { return raw ? stored : Physical(stored); }
    // True when shown values are reals although the data are integers (a scaled dataset).
    bool ShowsReal(bool raw) const { return scaled && !raw; }
    // True when some attribute changes what is shown (scale, offset or no data).
    bool HasNoData() const { return !noData.empty() || nanIsNoData; }

    // The shortest text that reads back to the shown value of the element at `element` (native
    // bytes of `storedType`): integers exactly as integers, reals in their own precision.
    std::string ElementText(const std::byte* element, bool raw) const;
    // The stored value of the element (after _Unsigned) as a double.
    double Load(const std::byte* element) const;
};

// The unsigned element type of the same size (3, 23, 25, 27), or `type` itself.
ElementType UnsignedType(ElementType type);

// The stored element at `element` (native bytes of `type`) as a double; NaN for non-numbers.
double LoadStored(const std::byte* element, ElementType type);

// The netCDF-4 default fill value of an element type (9.96921e36 for reals, -32767 for int16...).
double NetcdfDefaultFill(ElementType type);

// The model from already read attributes. `info` is the dataset as inspected (before _Unsigned).
// `defaultFill`: the no-data value a netCDF-4 variable without _FillValue has (see ReadValueModel).
ValueModel ValueModelFrom(const std::vector<hdf::AttributeInfo>& attributes, const hdf::DatasetInfo& info,
                          std::optional<double> defaultFill = std::nullopt);

// Reads the dataset's attributes once (none when they cannot be listed) and builds its model. A
// variable of a netCDF-4 file (the root carries _NCProperties) without _FillValue takes the
// netCDF default fill of its type as no data, as netCDF tools do (bytes only when filling is on).
// Applies _Unsigned to `info.elementType`, so every name of the type follows it.
ValueModel ReadValueModel(const hdf::HdfFile& file, const std::string& datasetPath, hdf::DatasetInfo& info);

}  // namespace kovis::values
