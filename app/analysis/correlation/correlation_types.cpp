/*
 * Describes the two correlation enumerations, with their value names and text IDs, once on the
 * first call.
 */
#include "analysis/correlation/correlation_types.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

PTypeInfo TypeInfoCorrelationAlgorithm() {
  // Names and IDs are both listed in ordinal order, so a new value takes the same place in each.
  static const TKxTypeInfo info = TKxTypeInfo::Enumeration("TCorrelationAlgorithm", {"caAuto", "caDirect", "caFFT"});
  // The static initialiser makes the registration run once.
  static const bool registered =
      (AddEnumItemStringIDs(&info, {KXID_AUTOMATIC_10048B, KXID_CORRELATION_DIRECT, KXID_FOURIER_TRANSFORM_100048}),
       true);
  (void)registered;
  return &info;
}

PTypeInfo TypeInfoCorrelationNormalization() {
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration("TCorrelationNormalization", {"cnNone", "cnBiased", "cnUnbiased"});
  static const bool registered =
      (AddEnumItemStringIDs(&info, {KXID_NONE, KXID_CORRELATION_BIASED, KXID_CORRELATION_UNBIASED}), true);
  (void)registered;
  return &info;
}
