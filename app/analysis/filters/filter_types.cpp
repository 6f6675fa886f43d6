#include "analysis/filters/filter_types.h"

#include "objectmodel/items/enum_texts.h"

namespace {
struct TFilterEnumTypes {
  TKxTypeInfo FilterType = TKxTypeInfo::Enumeration(
      "Tkorvex_m_filter_type", {"KORVEX_M_FILTERTYPE_LOW_PASS", "KORVEX_M_FILTERTYPE_HIGH_PASS",
                                "KORVEX_M_FILTERTYPE_BAND_PASS", "KORVEX_M_FILTERTYPE_BAND_STOP"});
  TKxTypeInfo Algorithm = TKxTypeInfo::Enumeration(
      "TFilterIIRAlgorithm", {"FilterIIRAlgorithm_Butterworth", "FilterIIRAlgorithm_Chebyshev1",
                              "FilterIIRAlgorithm_Chebyshev2", "FilterIIRAlgorithm_Notch", "FilterIIRAlgorithm_Peak"});
  TKxTypeInfo Algorithms = TKxTypeInfo::Set("TFilterIIRAlgorithms", &Algorithm);

  TFilterEnumTypes() {
    AddEnumItemStringIDs(&FilterType, {0x1004FC, 0x1004FD, 0x1004FE, 0x1004FF});
    AddEnumItemStringIDs(&Algorithm, {0x100501, 0x1004EC, 0x1004ED, 0x100502, 0x1004EB});
  }
};

const TFilterEnumTypes& FilterEnumTypes() {
  static const TFilterEnumTypes types;  // registers the texts once
  return types;
}
}  // namespace

PTypeInfo TypeInfoFilterType() { return &FilterEnumTypes().FilterType; }
PTypeInfo TypeInfoFilterIIRAlgorithm() { return &FilterEnumTypes().Algorithm; }
PTypeInfo TypeInfoFilterIIRAlgorithms() { return &FilterEnumTypes().Algorithms; }
