/*
 * Gives the shaping enumerations their runtime type information, with item names and display
 * texts, from one shared object that lives until the program ends, so the returned pointers stay
 * valid.
 */
#include "analysis/shaping/shaping_types.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

namespace {
struct TShapingEnumTypes {
  // Names here and text ids in the constructor follow the order of the enumerators; a new
  // enumerator needs its entry at the same position in both.
  TKxTypeInfo ComparatorMode = TKxTypeInfo::Enumeration("TComparatorMode", {"cmValue", "cmBinary"});
  TKxTypeInfo ComparatorComparison = TKxTypeInfo::Enumeration("TComparatorComparison", {"ccHigherThan", "ccLowerThan"});
  TKxTypeInfo DeskewMode = TKxTypeInfo::Enumeration("TIODeskewMode", {"IODeskewMode_Time", "IODeskewMode_Sample"});

  TShapingEnumTypes() {
    AddEnumItemStringIDs(&ComparatorMode, {KXID_ELEMENT_VALUE, KXID_BINARY});
    AddEnumItemStringIDs(&ComparatorComparison, {KXID_HIGHER_THAN, KXID_LOWER_THAN});
    AddEnumItemStringIDs(&DeskewMode, {KXID_TIME, KXID_UNIT_DATA_SIZE});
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
