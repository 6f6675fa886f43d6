/*
 * Builds the runtime type descriptions of the scope enumerations and their sets and hands out
 * pointers to them. One shared table holds them; the first call of an accessor constructs it and
 * registers display texts and orders in the same step, so a caller does not meet a description
 * without its texts. Later calls return addresses inside that same table, which stay fixed until
 * the program ends.
 */
#include "signals/settings/scope_enums.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

namespace {

// The name lists follow the ordinals in the header: clDCA is 2 there and third here, so a new
// enumerator goes into both places at the same position.
struct TScopeEnumTypes {
  TKxTypeInfo MeasuringMode = TKxTypeInfo::Enumeration("TMeasuringMode", {"mmStream", "mmBlock"});
  TKxTypeInfo ResolutionMode = TKxTypeInfo::Enumeration("TResolutionMode", {"rmFixed", "rmAutoNative", "rmAutoAll"});
  TKxTypeInfo Coupling = TKxTypeInfo::Enumeration("TCoupling", {"clDCV", "clACV", "clDCA", "clACA", "clOhm"});
  TKxTypeInfo ClockSource =
      TKxTypeInfo::Enumeration("TClockSource", {"csExternal", "csInternal", "csExternalDifferential"});
  TKxTypeInfo ClockOutput = TKxTypeInfo::Enumeration("TClockOutput", {"coDisabled", "coSample", "coFixed"});
  TKxTypeInfo FixedBaseSetting = TKxTypeInfo::Enumeration("TFixedBaseSetting", {"fbSampleFrequency", "fbDataSize"});
  TKxTypeInfo InputType = TKxTypeInfo::Enumeration("TInputType", {"itDifferential", "itSingleEndedEarthlock"});
  // A set is given the address of its element description in this same object, so the elements are
  // declared above the sets.
  TKxTypeInfo ResolutionModes = TKxTypeInfo::Set("TResolutionModes", &ResolutionMode);
  TKxTypeInfo Couplings = TKxTypeInfo::Set("TCouplings", &Coupling);
  TKxTypeInfo ClockSources = TKxTypeInfo::Set("TClockSources", &ClockSource);
  TKxTypeInfo ClockOutputs = TKxTypeInfo::Set("TClockOutputs", &ClockOutput);
  TKxTypeInfo FixedBaseSettings = TKxTypeInfo::Set("TFixedBaseSettings", &FixedBaseSetting);

  TScopeEnumTypes() {
    AddEnumItemStringIDs(&MeasuringMode, {KXID_STREAM, KXID_BLOCK});
    // This changes the order shown, not the ordinals: block is listed first although mmStream
    // stays 0, so encoded values keep their meaning.
    AddEnumItemsUIOrder(&MeasuringMode, {mmBlock, mmStream});
    AddEnumItemStringIDs(&ResolutionMode, {KXID_FIXED, KXID_AUTO_NATIVE, KXID_AUTO_ALL});
    AddEnumItemStringIDs(
        &Coupling, {KXID_COUPLING_DCV, KXID_COUPLING_ACV, KXID_COUPLING_DCA, KXID_COUPLING_ACA, KXID_COUPLING_OHM});
    AddEnumItemStringIDs(&ClockSource, {KXID_EXTERNAL, KXID_INTERNAL, KXID_DIFFERENTIAL_EXTERNAL});
    AddEnumItemsUIOrder(&ClockSource, {csInternal, csExternal, csExternalDifferential});
    AddEnumItemStringIDs(&ClockOutput, {KXID_OFF, KXID_SAMPLE_FREQUENCY, KXID_FIXED});
    AddEnumItemStringIDs(&FixedBaseSetting, {KXID_SAMPLE_FREQUENCY, KXID_RECORD_LENGTH});
    AddEnumItemStringIDs(&InputType, {KXID_DIFFERENTIAL, KXID_SINGLE_ENDED_EARTHLOCK});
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
PTypeInfo TypeInfoInputType() { return &Types().InputType; }
PTypeInfo TypeInfoResolutionModes() { return &Types().ResolutionModes; }
PTypeInfo TypeInfoCouplings() { return &Types().Couplings; }
PTypeInfo TypeInfoClockSources() { return &Types().ClockSources; }
PTypeInfo TypeInfoClockOutputs() { return &Types().ClockOutputs; }
PTypeInfo TypeInfoFixedBaseSettings() { return &Types().FixedBaseSettings; }
