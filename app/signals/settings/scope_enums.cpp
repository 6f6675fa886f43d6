#include "signals/settings/scope_enums.h"

#include "objectmodel/items/enum_texts.h"

namespace {

struct TScopeEnumTypes {
  TKxTypeInfo MeasuringMode = TKxTypeInfo::Enumeration("TMeasuringMode", {"mmStream", "mmBlock"});
  TKxTypeInfo ResolutionMode = TKxTypeInfo::Enumeration("TResolutionMode", {"rmFixed", "rmAutoNative", "rmAutoAll"});
  TKxTypeInfo Coupling = TKxTypeInfo::Enumeration("TCoupling", {"clDCV", "clACV", "clDCA", "clACA", "clOhm"});
  TKxTypeInfo ClockSource =
      TKxTypeInfo::Enumeration("TClockSource", {"csExternal", "csInternal", "csExternalDifferential"});
  TKxTypeInfo ClockOutput = TKxTypeInfo::Enumeration("TClockOutput", {"coDisabled", "coSample", "coFixed"});
  TKxTypeInfo FixedBaseSetting = TKxTypeInfo::Enumeration("TFixedBaseSetting", {"fbSampleFrequency", "fbDataSize"});
  TKxTypeInfo InputType = TKxTypeInfo::Enumeration("TInputType", {"itDifferential", "itSingleEndedEarthlock"});
  TKxTypeInfo ResolutionModes = TKxTypeInfo::Set("TResolutionModes", &ResolutionMode);
  TKxTypeInfo Couplings = TKxTypeInfo::Set("TCouplings", &Coupling);
  TKxTypeInfo ClockSources = TKxTypeInfo::Set("TClockSources", &ClockSource);
  TKxTypeInfo ClockOutputs = TKxTypeInfo::Set("TClockOutputs", &ClockOutput);
  TKxTypeInfo FixedBaseSettings = TKxTypeInfo::Set("TFixedBaseSettings", &FixedBaseSetting);

  TScopeEnumTypes() {
    AddEnumItemStringIDs(&MeasuringMode, {0x100069, 0x100068});
    AddEnumItemsUIOrder(&MeasuringMode, {mmBlock, mmStream});
    AddEnumItemStringIDs(&ResolutionMode, {0x10018A, 0x1002E9, 0x1002EA});
    AddEnumItemStringIDs(&Coupling, {0x100331, 0x100332, 0x100333, 0x100334, 0x100335});
    AddEnumItemStringIDs(&ClockSource, {0x10008D, 0x100203, 0x100330});
    AddEnumItemsUIOrder(&ClockSource, {csInternal, csExternal, csExternalDifferential});
    AddEnumItemStringIDs(&ClockOutput, {0x100010, 0x10006B, 0x10018A});
    AddEnumItemStringIDs(&FixedBaseSetting, {0x10006B, 0x10006C});
    AddEnumItemStringIDs(&InputType, {0x10049E, 0x10050E});
  }
};

const TScopeEnumTypes& Types() {
  static const TScopeEnumTypes types;
  return types;
}

}  // namespace

PTypeInfo TypeInfoMeasuringMode() { return &Types().MeasuringMode; }
PTypeInfo TypeInfoResolutionMode() { return &Types().ResolutionMode; }
PTypeInfo TypeInfoCoupling() { return &Types().Coupling; }
PTypeInfo TypeInfoClockSource() { return &Types().ClockSource; }
PTypeInfo TypeInfoClockOutput() { return &Types().ClockOutput; }
PTypeInfo TypeInfoFixedBaseSetting() { return &Types().FixedBaseSetting; }
PTypeInfo TypeInfoInputType() { return &Types().InputType; }
PTypeInfo TypeInfoResolutionModes() { return &Types().ResolutionModes; }
PTypeInfo TypeInfoCouplings() { return &Types().Couplings; }
PTypeInfo TypeInfoClockSources() { return &Types().ClockSources; }
PTypeInfo TypeInfoClockOutputs() { return &Types().ClockOutputs; }
PTypeInfo TypeInfoFixedBaseSettings() { return &Types().FixedBaseSettings; }
