#include "analysis/correlation/correlation_types.h"

#include "objectmodel/items/enum_texts.h"

PTypeInfo TypeInfoCorrelationAlgorithm() {
  static const TKxTypeInfo info = TKxTypeInfo::Enumeration("TCorrelationAlgorithm", {"caAuto", "caDirect", "caFFT"});
  static const bool registered = (AddEnumItemStringIDs(&info, {0x10048B, 0x10048C, 0x100048}), true);
  (void)registered;
  return &info;
}

PTypeInfo TypeInfoCorrelationNormalization() {
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration("TCorrelationNormalization", {"cnNone", "cnBiased", "cnUnbiased"});
  static const bool registered = (AddEnumItemStringIDs(&info, {0x1001F0, 0x10048D, 0x10048E}), true);
  (void)registered;
  return &info;
}
