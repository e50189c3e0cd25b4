/*
 * Reduces the value model to the unsigned flag and the exclusion; rules from listed attributes and
 * from a file both pass through RulesOf.
 */
#include "core/dataset/ValueRules.h"

#include "core/values/ValueModel.h"

namespace kovis {

ElementType UnsignedElementType(ElementType type) { return values::UnsignedType(type); }

ValueRules RulesOf(const values::ValueModel& model) {
    ValueRules rules;
    rules.unsignedData = model.unsignedData;
    rules.exclusion = model.noData;
    return rules;
}

ValueRules ValueRulesFrom(const std::vector<hdf::AttributeInfo>& attributes, const TypeTraits& data) {
    // The model needs a DatasetInfo; without a file, traits and element type are set and the rest
    // stays at its defaults.
    hdf::DatasetInfo info;
    info.traits = data;
    info.elementType = DeriveElementType(data);
    return RulesOf(values::ValueModelFrom(attributes, info));
}

ValueRules ReadValueRules(const hdf::HdfFile& file, const std::string& datasetPath, hdf::DatasetInfo& info) {
    return RulesOf(values::ReadValueModel(file, datasetPath, info));
}

}  // namespace kovis
