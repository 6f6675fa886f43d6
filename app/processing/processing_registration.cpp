/*
 * Makes the processing blocks known to the program once at start-up. RegisterProcessingClasses
 * fills the class catalogue, touches the enumeration types so that their display texts exist, and
 * hooks a loader for stored memory holds into the signal registry. The type information lives in
 * one function-local static that the accessor functions point into, so an accessor also works
 * before the start-up has run.
 */
#include "processing/processing_registration.h"

#include "objectmodel/items/enum_texts.h"
#include "processing/extractors/value_extractor_types.h"
#include "processing/pulse/crankshaft_angle_block.h"
#include "processing/pulse/duty_cycle_block.h"
#include "processing/pulse/rpm_block.h"
#include "processing/resampling/resampling_method.h"
#include "processing/selfcomputing/fft_block.h"
#include "processing/selfcomputing/gain_offset.h"
#include "processing/selfcomputing/log_block.h"
#include "processing/selfcomputing/low_pass.h"
#include "processing/selfcomputing/memory_hold.h"
#include "processing/slice/slice_block.h"
#include "signals/mem_hold_replacement.h"
#include "signals/signal_registry.h"

#include "arrays/lib_korvex_m.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"

namespace {

// Each member lists the enumeration's item names by ordinal, so their order has to follow the
// enumeration itself. Pointers to the members are handed out, so the object must neither move nor
// be destroyed while they are in use.
struct TProcessingEnumTypes {
  TKxTypeInfo WindowType = TKxTypeInfo::Enumeration(
      "TWindowType", {"wtRectangle", "wtHanning", "wtHamming", "wtBartlett", "wtParzen", "wtWelch", "wtBlackman",
                      "wtBlackmanHarris", "wtFlatTop", "wtNuttall", "wtBlackmanNuttall", "wtGaussian"});
  TKxTypeInfo AutoGainSetting = TKxTypeInfo::Enumeration("TAutoGainSetting", {"agOff", "agSpec2Dens"});
  TKxTypeInfo LogPreset = TKxTypeInfo::Enumeration(
      "TIOLogPreset",
      {"IOLogPreset_None", "IOLogPreset_dB_from_Vrms", "IOLogPreset_dBV_from_Vpeak", "IOLogPreset_dBu_from_Vpeak",
       "IOLogPreset_dBmV_from_Vpeak", "IOLogPreset_dBuV_from_Vpeak", "IOLogPreset_dBuVdivmAt10m_from_Vpeak",
       "IOLogPreset_dBm_from_Vpeak", "IOLogPreset_dB_from_Power"});
  TKxTypeInfo TDC = TKxTypeInfo::Enumeration("TTDC", {"ATDC", "BTDC"});
  TKxTypeInfo CrankshaftAnglePreset = TKxTypeInfo::Enumeration(
      "TWorkerCrankshaftAnglePreset",
      {"wcapInductive_60m2", "wcapInductive_36m1", "wcapHall_5V_60m2", "wcapHall_12V_60m2", "wcapCustom"});
  TKxTypeInfo DutyType = TKxTypeInfo::Enumeration("TDutyType", {"dtNormal", "dtInverted"});
  TKxTypeInfo MeasurementDataRange =
      TKxTypeInfo::Enumeration("TMeasurementDataRange", {"mdrAllSamples", "mdrPostSamplesOnly", "mdrPreSamplesOnly"});

  // Texts are matched to names by position: entry 1 of the window list pairs wtHanning with
  // KXID_WINDOW_HANNING, and entry 11 pairs wtGaussian with the Gaussian text. An item added in
  // the middle of one list and not the other would shift every text after it.
  TProcessingEnumTypes() {
    AddEnumItemStringIDs(
        &WindowType, {KXID_WINDOW_RECTANGLE, KXID_WINDOW_HANNING, KXID_WINDOW_HAMMING, KXID_WINDOW_BARTLETT,
                      KXID_WINDOW_PARZEN, KXID_WINDOW_WELCH, KXID_WINDOW_BLACKMAN, KXID_WINDOW_BLACKMAN_HARRIS,
                      KXID_WINDOW_FLAT_TOP, KXID_WINDOW_NUTTALL, KXID_WINDOW_BLACKMAN_NUTTALL, KXID_WINDOW_GAUSSIAN});
    AddEnumItemStringIDs(&AutoGainSetting, {KXID_OFF, KXID_SPECTRUM_TO_DENSITY});
    AddEnumItemStringIDs(&LogPreset, {KXID_NONE, KXID_DB_FROM_VOLT_RMS, KXID_DBV_FROM_VOLT_PEAK,
                                      KXID_DBU_FROM_VOLT_PEAK, KXID_DBMV_FROM_VOLT_PEAK, KXID_DB_V_FROM_VOLT_PEAK,
                                      KXID_DB_V_M_AT_10, KXID_DBM_FROM_VOLT_PEAK, KXID_DB_FROM_POWER});
    AddEnumItemStringIDs(&TDC, {KXID_AFTER_TDC, KXID_BEFORE_TDC});
    AddEnumItemStringIDs(&CrankshaftAnglePreset,
                         {KXID_INDUCTIVE_60_2_TEETH, KXID_INDUCTIVE_36_1_TEETH, KXID_HALL_SENSOR_5_V_60,
                          KXID_HALL_SENSOR_12_V_60, KXID_USER_DEFINED});
    AddEnumItemStringIDs(&DutyType, {KXID_NORMAL, KXID_INVERTED});
    AddEnumItemStringIDs(&MeasurementDataRange, {KXID_ALL_SAMPLES, KXID_POST_SAMPLES_ONLY, KXID_PRE_SAMPLES_ONLY});
  }
};

const TProcessingEnumTypes& ProcessingEnumTypes() {
  static const TProcessingEnumTypes types;  // registers the texts once
  return types;
}

// A stored TIOMemHold outside a graph loads as the user's block; while the graph view loads its
// own references (replacement switched off) it stays a TIOMemHold. The registry asks this handler
// only for classes it does not hold, so TIOMemHold is left out of it. Other chunks go to the
// handler this one replaced.
void InstallMemHoldReplacer() {
  TAvailableSignals& registry = AvailableSignals();
  // The capture copies the handler in place before the assignment overwrites it, which forms a
  // chain. Every further call would wrap another layer around it, so this runs under the once-only
  // guard of RegisterProcessingClasses.
  registry.OnCreateSignalFromIFFStream = [previous = registry.OnCreateSignalFromIFFStream](
                                             TAvailableSignals* sender, TIFFStream* iff, PChunkItem chunk,
                                             uint32_t options) -> ComPtr<ISignal> {
    TIFFHelper h(iff, chunk);
    // The size is tested first, so a chunk with no class id, or one that is not the 16 bytes of a
    // GUID, goes straight to the previous handler.
    if (h.GetSize("CLID") == 16 && h.ReadGUID("CLID", {}) == TIOMemHold::kClassGUID) {
      // The switch is read at each load, not at installation, so one handler serves both the graph
      // view and other loading. Both branches are cast to the shared base because a conditional
      // expression needs one common type.
      ComPtr<TCustomMemHold> hold(MemHoldReplacerEnabled()
                                      ? static_cast<TCustomMemHold*>(NewObject<TIOMemHoldExtern>(nullptr))
                                      : static_cast<TCustomMemHold*>(NewObject<TIOMemHold>(nullptr)));
      hold->LoadFromIFFStream(iff, chunk, options);
      return ComPtr<ISignal>(static_cast<ISignal*>(hold.get()));
    }
    // With no earlier handler the answer is null: no signal was created.
    return previous ? previous(sender, iff, chunk, options) : nullptr;
  };
}

}  // namespace

// This and the accessors below return the same address on every call, valid until the program's
// static objects are destroyed.
PTypeInfo TypeInfoWindowType() { return &ProcessingEnumTypes().WindowType; }
PTypeInfo TypeInfoAutoGainSetting() { return &ProcessingEnumTypes().AutoGainSetting; }
PTypeInfo TypeInfoLogPreset() { return &ProcessingEnumTypes().LogPreset; }
PTypeInfo TypeInfoTDC() { return &ProcessingEnumTypes().TDC; }
PTypeInfo TypeInfoCrankshaftAnglePreset() { return &ProcessingEnumTypes().CrankshaftAnglePreset; }
PTypeInfo TypeInfoDutyType() { return &ProcessingEnumTypes().DutyType; }
PTypeInfo TypeInfoMeasurementDataRange() { return &ProcessingEnumTypes().MeasurementDataRange; }

void RegisterProcessingClasses() {
  // The initialiser of a local static runs once, and a second thread arriving meanwhile waits for
  // it. Later calls therefore neither catalogue the classes twice nor lengthen the handler chain.
  static const bool registered = [] {
    CatalogueSignalClass(SignalClassOf<TIOMemHoldExtern>());
    CatalogueSignalClass(SignalClassOf<TIOMemHold2>());
    CatalogueSignalClass(SignalClassOf<TIOMemHold3>());
    // The worker block shares its name with the self-computing slice block.
    CatalogueSignalClass(QStringLiteral("ioSlice.TIOSlice"), SignalClassOf<TIOSlice>());
    CatalogueSignalClass(SignalClassOf<TIOLog>());
    CatalogueSignalClass(SignalClassOf<TIOLowPass>());
    CatalogueSignalClass(SignalClassOf<TIOGainOffset>());
    CatalogueSignalClass(SignalClassOf<TIOCrankshaftAngle>());
    CatalogueSignalClass(SignalClassOf<TIORPM>());
    CatalogueSignalClass(SignalClassOf<TIODutyCycle>());
    CatalogueSignalClass(SignalClassOf<TIOFFT>());
    // The result is dropped on purpose: the call constructs the static, which registers the texts
    // even if no accessor is ever used.
    ProcessingEnumTypes();
    // The work happens while the list is built, since each accessor is called there; the empty
    // loop body only uses up the pointers.
    for (PTypeInfo type : {TypeInfoCustomValueExtractor(), TypeInfoCustomValueConverter(), TypeInfoEndianness(),
                           TypeInfoBitsToExtract(), TypeInfoResampleMode()})
      (void)type;  // registers the display texts of the enumeration
    InstallMemHoldReplacer();
    PreferFftwTransforms();
    return true;
  }();
  (void)registered;
}
