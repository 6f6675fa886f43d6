/*
 * Builds one shared set of run-time type descriptions for the trigger enumerations and for the
 * sets over them, and hands out pointers into it. The first call to an accessor constructs the
 * whole set, attaching display texts and a listing order; later calls return addresses within the
 * same object.
 */
#include "signals/settings/trigger_enums.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

namespace {

struct TTriggerEnumTypes {
  // The names stand in the order of the enumerators, since a name's position is its ordinal:
  // "tkAnyEdge" is fifth, matching tkAnyEdge = 4. A new kind has to take the same place here, in
  // the enumeration and in the text list below.
  TKxTypeInfo Kind = TKxTypeInfo::Enumeration(
      "TTriggerKind",
      {"tkRisingEdge", "tkFallingEdge", "tkInWindow", "tkOutWindow", "tkAnyEdge", "tkEnterWindow", "tkExitWindow",
       "tkPulsePositive", "tkPulseNegative", "tkPulseWidthEither", "tkRuntPulsePositive", "tkRuntPulseNegative",
       "tkRuntPulseEither", "tkPeriodRising", "tkPeriodFalling"});
  TKxTypeInfo Condition = TKxTypeInfo::Enumeration(
      "TTriggerCondition", {"tcNone", "tcShorterThan", "tcLongerThan", "tcInside", "tcOutside"});
  TKxTypeInfo LevelMode = TKxTypeInfo::Enumeration("TTriggerLevelMode", {"tlmRelative", "tlmAbsolute"});
  TKxTypeInfo OutputEvent =
      TKxTypeInfo::Enumeration("TTriggerOutputEvent", {"toeGeneratorStart", "toeGeneratorStop", "toeGeneratorNewPeriod",
                                                       "toeOscilloscopeRunning", "toeOscilloscopeTriggered"});
  // The sets follow their element types because members are initialised in declaration order, so
  // each pointer passed here refers to a finished description.
  TKxTypeInfo Kinds = TKxTypeInfo::Set("TTriggerKinds", &Kind);
  TKxTypeInfo Conditions = TKxTypeInfo::Set("TTriggerConditions", &Condition);
  TKxTypeInfo LevelModes = TKxTypeInfo::Set("TTriggerLevelModes", &LevelMode);
  TKxTypeInfo OutputEvents = TKxTypeInfo::Set("TTriggerOutputEvents", &OutputEvent);

  TTriggerEnumTypes() {
    // Texts pair with ordinals by position, so this list has one entry per kind, in enumerator
    // order and not in display order.
    AddEnumItemStringIDs(&Kind,
                         {KXID_RISING_EDGE, KXID_FALLING_EDGE, KXID_INSIDE_WINDOW, KXID_OUTSIDE_WINDOW, KXID_ANY_EDGE,
                          KXID_ENTERING_WINDOW, KXID_EXITING_WINDOW, KXID_POSITIVE_PULSE, KXID_NEGATIVE_PULSE,
                          KXID_PULSE_WIDTH_EITHER_POLARITY, KXID_POSITIVE_RUNT_PULSE, KXID_NEGATIVE_RUNT_PULSE,
                          KXID_RUNT_PULSE_EITHER_POLARITY, KXID_RISING_PERIOD, KXID_FALLING_PERIOD});
    // Only the listing differs from the ordinals: tkAnyEdge (4) moves up to third place, ahead of
    // tkInWindow (2), to stand with the other edges. Stored values and mask bits are unaffected.
    AddEnumItemsUIOrder(&Kind, {tkRisingEdge, tkFallingEdge, tkAnyEdge, tkInWindow, tkOutWindow, tkEnterWindow,
                                tkExitWindow, tkPulsePositive, tkPulseNegative, tkPulseWidthEither, tkRuntPulsePositive,
                                tkRuntPulseNegative, tkRuntPulseEither, tkPeriodRising, tkPeriodFalling});
    AddEnumItemStringIDs(&Condition, {KXID_NONE, KXID_SHORTER_THAN, KXID_LONGER_THAN, KXID_INSIDE, KXID_OUTSIDE});
    AddEnumItemStringIDs(&LevelMode, {KXID_RELATIVE, KXID_ABSOLUTE});
    AddEnumItemStringIDs(&OutputEvent, {KXID_GENERATOR_START, KXID_GENERATOR_STOP, KXID_GENERATOR_NEW_PERIOD,
                                        KXID_OSCILLOSCOPE_RUNNING, KXID_OSCILLOSCOPE_TRIGGERED});
  }
};

const TTriggerEnumTypes& Types() {
  // A function-local static is built on first use, once even with concurrent callers, so static
  // initialisers elsewhere can already ask for these types.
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
