#include "analysis/shaping/shaping_types.h"

#include "objectmodel/items/enum_texts.h"

namespace {
struct TShapingEnumTypes {
  TKxTypeInfo ComparatorMode = TKxTypeInfo::Enumeration("TComparatorMode", {"cmValue", "cmBinary"});
  TKxTypeInfo ComparatorComparison =
      TKxTypeInfo::Enumeration("TComparatorComparison", {"ccHigherThan", "ccLowerThan"});
  TKxTypeInfo DeskewMode = TKxTypeInfo::Enumeration("TIODeskewMode", {"IODeskewMode_Time", "IODeskewMode_Sample"});

  TShapingEnumTypes() {
    AddEnumItemStringIDs(&ComparatorMode, {0x10028A, 0x10022B});
    AddEnumItemStringIDs(&ComparatorComparison, {0x1004C0, 0x1004C1});
    AddEnumItemStringIDs(&DeskewMode, {0x1000AE, 0x10006A});
  }
};

const TShapingEnumTypes& ShapingEnumTypes() {
  static const TShapingEnumTypes types;  // registers the texts once
  return types;
}
}  // namespace

PTypeInfo TypeInfoComparatorMode() { return &ShapingEnumTypes().ComparatorMode; }
PTypeInfo TypeInfoComparatorComparison() { return &ShapingEnumTypes().ComparatorComparison; }
PTypeInfo TypeInfoDeskewMode() { return &ShapingEnumTypes().DeskewMode; }
