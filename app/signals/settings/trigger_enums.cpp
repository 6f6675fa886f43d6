#include "signals/settings/trigger_enums.h"

#include "objectmodel/items/enum_texts.h"

namespace {

struct TTriggerEnumTypes {
  TKxTypeInfo Kind = TKxTypeInfo::Enumeration(
      "TTriggerKind", {"tkRisingEdge", "tkFallingEdge", "tkInWindow", "tkOutWindow", "tkAnyEdge", "tkEnterWindow",
                       "tkExitWindow", "tkPulsePositive", "tkPulseNegative", "tkPulseWidthEither",
                       "tkRuntPulsePositive", "tkRuntPulseNegative", "tkRuntPulseEither", "tkPeriodRising",
                       "tkPeriodFalling"});
  TKxTypeInfo Condition = TKxTypeInfo::Enumeration(
      "TTriggerCondition", {"tcNone", "tcShorterThan", "tcLongerThan", "tcInside", "tcOutside"});
  TKxTypeInfo LevelMode = TKxTypeInfo::Enumeration("TTriggerLevelMode", {"tlmRelative", "tlmAbsolute"});
  TKxTypeInfo OutputEvent = TKxTypeInfo::Enumeration(
      "TTriggerOutputEvent", {"toeGeneratorStart", "toeGeneratorStop", "toeGeneratorNewPeriod",
                              "toeOscilloscopeRunning", "toeOscilloscopeTriggered"});
  TKxTypeInfo Kinds = TKxTypeInfo::Set("TTriggerKinds", &Kind);
  TKxTypeInfo Conditions = TKxTypeInfo::Set("TTriggerConditions", &Condition);
  TKxTypeInfo LevelModes = TKxTypeInfo::Set("TTriggerLevelModes", &LevelMode);
  TKxTypeInfo OutputEvents = TKxTypeInfo::Set("TTriggerOutputEvents", &OutputEvent);

  TTriggerEnumTypes() {
    AddEnumItemStringIDs(&Kind, {0x10007F, 0x100080, 0x100081, 0x100082, 0x1002A4, 0x10033B, 0x10033C, 0x10033D,
                                 0x10033E, 0x1003CB, 0x1003CC, 0x1003CD, 0x1003CE, 0x100473, 0x100474});
    AddEnumItemsUIOrder(&Kind, {tkRisingEdge, tkFallingEdge, tkAnyEdge, tkInWindow, tkOutWindow, tkEnterWindow,
                                tkExitWindow, tkPulsePositive, tkPulseNegative, tkPulseWidthEither,
                                tkRuntPulsePositive, tkRuntPulseNegative, tkRuntPulseEither, tkPeriodRising,
                                tkPeriodFalling});
    AddEnumItemStringIDs(&Condition, {0x1001F0, 0x100348, 0x100349, 0x1003C0, 0x1003C1});
    AddEnumItemStringIDs(&LevelMode, {0x1003C8, 0x1003C9});
    AddEnumItemStringIDs(&OutputEvent, {0x100090, 0x100092, 0x100091, 0x10046C, 0x10046D});
  }
};

const TTriggerEnumTypes& Types() {
  static const TTriggerEnumTypes types;
  return types;
}

}  // namespace

PTypeInfo TypeInfoTriggerKind() { return &Types().Kind; }
PTypeInfo TypeInfoTriggerCondition() { return &Types().Condition; }
PTypeInfo TypeInfoTriggerLevelMode() { return &Types().LevelMode; }
PTypeInfo TypeInfoTriggerOutputEvent() { return &Types().OutputEvent; }
PTypeInfo TypeInfoTriggerKinds() { return &Types().Kinds; }
PTypeInfo TypeInfoTriggerConditions() { return &Types().Conditions; }
PTypeInfo TypeInfoTriggerLevelModes() { return &Types().LevelModes; }
PTypeInfo TypeInfoTriggerOutputEvents() { return &Types().OutputEvents; }
