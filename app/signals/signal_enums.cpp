#include "signals/signal_enums.h"

#include "core/objects/numeric_helpers.h"
#include "objectmodel/items/enum_texts.h"

namespace {

struct TSignalEnumTypes {
  TKxTypeInfo SignalTypeSoft = TKxTypeInfo::Enumeration(
      "TSignalTypeSoft", {"ssSine", "ssTriangle", "ssBlock", "ssNoise"});
  TKxTypeInfo FillMode = TKxTypeInfo::Enumeration("TDataCollectorFillMode", {"fmLeftToRight", "fmRightToLeft"});
  TKxTypeInfo FullOption = TKxTypeInfo::Enumeration(
      "TDataCollectorFullOption", {"foContinue", "foStop", "foFlush", "foSaveAndFlush", "foOverwrite", "foGrow"});
  TKxTypeInfo GeneratorMode = TKxTypeInfo::Enumeration("TGeneratorMode", {"gmSignalFrequency", "gmSampleFrequency"});
  TKxTypeInfo GeneratorSignalType = TKxTypeInfo::Enumeration(
      "TGeneratorSignalType", {"gstSine", "gstTriangle", "gstSquare", "gstDC", "gstNoise", "gstArbitrary", "gstPulse"});
  TKxTypeInfo BurstMode = TKxTypeInfo::Enumeration(
      "TBurstMode", {"bmDisabled", "bmCount", "bmGatedPeriods", "bmGated", "bmGatedPeriodStart",
                     "bmGatedPeriodFinish", "bmGatedRun", "bmGatedRunOutput", "bmSampleCount",
                     "bmSampleCountOutput"});

  TSignalEnumTypes() {
    AddEnumItemStringIDs(&SignalTypeSoft, {0x100011, 0x100012, 0x100013, 0x100015});
    AddEnumItemStringIDs(&FillMode, {0x10019B, 0x10019C});
    AddEnumItemStringIDs(&FullOption, {0x10019E, 0x1000E7, 0x1000D7, 0x10045A, 0x10019F, 0});
    AddEnumItemStringIDs(&GeneratorMode, {0x1000FC, 0x1000FD});
    AddEnumItemStringIDs(&GeneratorSignalType,
                         {0x100011, 0x100012, 0x100013, 0x100014, 0x100015, 0x100018, 0x10035E});
    AddEnumItemsUIOrder(&GeneratorSignalType, {gstSine, gstTriangle, gstSquare, gstPulse, gstDC, gstNoise, gstArbitrary});
    AddEnumItemStringIDs(&BurstMode, {0x100308, 0x1002F6, 0x100300, 0x100357, 0x100358, 0x100359, 0x10035A,
                                      0x10035B, 0x10035C, 0x10035D});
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

int32_t GeneratorSignalTypeIndex(uint64_t mask) { return LowestSetBit(mask); }
int32_t GeneratorModeIndex(uint64_t mask) { return LowestSetBit(mask); }
int32_t GeneratorBurstModeIndex(uint64_t mask) { return LowestSetBit(mask); }
uint64_t GeneratorSetBit(uint32_t n) { return uint64_t(1) << (n & 63); }
