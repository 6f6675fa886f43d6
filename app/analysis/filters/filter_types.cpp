/*
 * Keeps the type information of the filter enumerations in one object, built on first use, and
 * hands out pointers into it. The display texts are attached during construction, so a caller gets
 * a type that already has them.
 */
#include "analysis/filters/filter_types.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

namespace {
struct TFilterEnumTypes {
  TKxTypeInfo FilterType = TKxTypeInfo::Enumeration("Tkorvex_m_filter_type",
                                                    {"KORVEX_M_FILTERTYPE_LOW_PASS", "KORVEX_M_FILTERTYPE_HIGH_PASS",
                                                     "KORVEX_M_FILTERTYPE_BAND_PASS", "KORVEX_M_FILTERTYPE_BAND_STOP"});
  TKxTypeInfo Algorithm = TKxTypeInfo::Enumeration(
      "TFilterIIRAlgorithm", {"FilterIIRAlgorithm_Butterworth", "FilterIIRAlgorithm_Chebyshev1",
                              "FilterIIRAlgorithm_Chebyshev2", "FilterIIRAlgorithm_Notch", "FilterIIRAlgorithm_Peak"});
  // Refers to Algorithm by address, so the struct must stay where it was built and not be copied.
  TKxTypeInfo Algorithms = TKxTypeInfo::Set("TFilterIIRAlgorithms", &Algorithm);

  // Text IDs are listed in the same order as the enumeration names above.
  TFilterEnumTypes() {
    AddEnumItemStringIDs(&FilterType,
                         {KXID_FILTER_LOW_PASS, KXID_FILTER_HIGH_PASS, KXID_FILTER_BAND_PASS, KXID_FILTER_BAND_STOP});
    AddEnumItemStringIDs(&Algorithm, {KXID_FILTER_BUTTERWORTH, KXID_FILTER_CHEBYSHEV1, KXID_FILTER_CHEBYSHEV2,
                                      KXID_FILTER_NOTCH, KXID_FILTER_PEAK});
  }
};

// The object lives until the program ends, which keeps the returned pointers valid.
const TFilterEnumTypes& FilterEnumTypes() {
  static const TFilterEnumTypes types;  // registers the texts once
  return types;
}
}  // namespace

PTypeInfo TypeInfoFilterType() { return &FilterEnumTypes().FilterType; }
PTypeInfo TypeInfoFilterIIRAlgorithm() { return &FilterEnumTypes().Algorithm; }
PTypeInfo TypeInfoFilterIIRAlgorithms() { return &FilterEnumTypes().Algorithms; }
