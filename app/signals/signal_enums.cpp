/*
 * Builds one shared set of type descriptions for the signal enumerations and hands out pointers
 * into it. The first accessor call constructs the set: item names first, then display texts and,
 * for two of the types, a separate display order. Later calls point to the same objects, which
 * live until the program ends. The mask helpers at the end do not use this set.
 */
#include "signals/signal_enums.h"

#include "core/objects/numeric_helpers.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

namespace {

struct TSignalEnumTypes {
  // Names follow the ordinals of the enum in the header, so a new enumerator needs its name at the
  // same place here and its entry in the text list below.
  TKxTypeInfo SignalTypeSoft =
      TKxTypeInfo::Enumeration("TSignalTypeSoft", {"ssSine", "ssTriangle", "ssBlock", "ssNoise"});
  TKxTypeInfo FillMode = TKxTypeInfo::Enumeration("TDataCollectorFillMode", {"fmLeftToRight", "fmRightToLeft"});
  TKxTypeInfo FullOption = TKxTypeInfo::Enumeration(
      "TDataCollectorFullOption", {"foContinue", "foStop", "foFlush", "foSaveAndFlush", "foOverwrite", "foGrow"});
  TKxTypeInfo GeneratorMode = TKxTypeInfo::Enumeration("TGeneratorMode", {"gmSignalFrequency", "gmSampleFrequency"});
  TKxTypeInfo GeneratorSignalType = TKxTypeInfo::Enumeration(
      "TGeneratorSignalType", {"gstSine", "gstTriangle", "gstSquare", "gstDC", "gstNoise", "gstArbitrary", "gstPulse"});
  TKxTypeInfo BurstMode = TKxTypeInfo::Enumeration(
      "TBurstMode", {"bmDisabled", "bmCount", "bmGatedPeriods", "bmGated", "bmGatedPeriodStart", "bmGatedPeriodFinish",
                     "bmGatedRun", "bmGatedRunOutput", "bmSampleCount", "bmSampleCountOutput"});

  TSignalEnumTypes() {
    AddEnumItemStringIDs(&SignalTypeSoft, {KXID_SINE, KXID_TRIANGLE, KXID_SQUARE, KXID_NOISE});
    AddEnumItemStringIDs(&FillMode, {KXID_LEFT_TO_RIGHT, KXID_RIGHT_TO_LEFT});
    // Texts are matched by position: the sixth entry belongs to foGrow, which has 0 in place of a
    // text id.
    AddEnumItemStringIDs(&FullOption, {KXID_CONTINUE, KXID_STOP, KXID_CLEAR, KXID_SAVE_AND_FLUSH, KXID_OVERWRITE, 0});
    AddEnumItemStringIDs(&GeneratorMode, {KXID_SIGNAL_FREQUENCY, KXID_SAMPLE_FREQUENCY_MODE});
    AddEnumItemStringIDs(&GeneratorSignalType,
                         {KXID_SINE, KXID_TRIANGLE, KXID_SQUARE, KXID_DC, KXID_NOISE, KXID_ARBITRARY, KXID_PULSE});
    // Only the display order differs: gstPulse keeps ordinal 6 but is listed fourth.
    AddEnumItemsUIOrder(&GeneratorSignalType,
                        {gstSine, gstTriangle, gstSquare, gstPulse, gstDC, gstNoise, gstArbitrary});
    AddEnumItemStringIDs(&BurstMode, {KXID_CONTINUOUS, KXID_COUNT, KXID_GATED_PERIODS, KXID_GATED,
                                      KXID_GATED_PERIOD_START, KXID_GATED_PERIOD_FINISH, KXID_GATED_RUN,
                                      KXID_GATED_RUN_OUTPUT, KXID_SAMPLE_COUNT, KXID_SAMPLE_COUNT_OUTPUT});
    AddEnumItemsUIOrder(&BurstMode, {bmDisabled, bmCount, bmSampleCount, bmSampleCountOutput, bmGated, bmGatedPeriods,
                                     bmGatedPeriodStart, bmGatedPeriodFinish, bmGatedRun, bmGatedRunOutput});
  }
};

const TSignalEnumTypes& SignalEnumTypes() {
  static const TSignalEnumTypes types;  // registers the texts and orders once
  return types;
}

}  // namespace

PTypeInfo TypeInfoSignalTypeSoft() { return &SignalEnumTypes().SignalTypeSoft; }
PTypeInfo TypeInfoDataCollectorFillMode() { return &SignalEnumTypes().FillMode; }
PTypeInfo TypeInfoDataCollectorFullOption() { return &SignalEnumTypes().FullOption; }
PTypeInfo TypeInfoGeneratorMode() { return &SignalEnumTypes().GeneratorMode; }
PTypeInfo TypeInfoGeneratorSignalType() { return &SignalEnumTypes().GeneratorSignalType; }
PTypeInfo TypeInfoBurstMode() { return &SignalEnumTypes().BurstMode; }

// Higher bits are ignored: mask 0x14 has bits 2 and 4 set and gives 2, gstSquare.
int32_t GeneratorSignalTypeIndex(uint64_t mask) { return LowestSetBit(mask); }
int32_t GeneratorModeIndex(uint64_t mask) { return LowestSetBit(mask); }
int32_t GeneratorBurstModeIndex(uint64_t mask) { return LowestSetBit(mask); }
// The mask keeps the shift below 64, beyond which it would be undefined; n = 65 gives bit 1, the
// value 2.
uint64_t GeneratorSetBit(uint32_t n) { return uint64_t(1) << (n & 63); }
