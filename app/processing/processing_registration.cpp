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

#include "libkorvex-m.h"

namespace {

struct TProcessingEnumTypes {
  TKxTypeInfo WindowType = TKxTypeInfo::Enumeration(
      "TWindowType", {"wtRectangle", "wtHanning", "wtHamming", "wtBartlett", "wtParzen", "wtWelch", "wtBlackman",
                      "wtBlackmanHarris", "wtFlatTop", "wtNuttall", "wtBlackmanNuttall", "wtGaussian"});
  TKxTypeInfo AutoGainSetting = TKxTypeInfo::Enumeration("TAutoGainSetting", {"agOff", "agSpec2Dens"});
  TKxTypeInfo LogPreset = TKxTypeInfo::Enumeration(
      "TIOLogPreset", {"IOLogPreset_None", "IOLogPreset_dB_from_Vrms", "IOLogPreset_dBV_from_Vpeak",
                       "IOLogPreset_dBu_from_Vpeak", "IOLogPreset_dBmV_from_Vpeak", "IOLogPreset_dBuV_from_Vpeak",
                       "IOLogPreset_dBuVdivmAt10m_from_Vpeak", "IOLogPreset_dBm_from_Vpeak",
                       "IOLogPreset_dB_from_Power"});
  TKxTypeInfo TDC = TKxTypeInfo::Enumeration("TTDC", {"ATDC", "BTDC"});
  TKxTypeInfo CrankshaftAnglePreset = TKxTypeInfo::Enumeration(
      "TWorkerCrankshaftAnglePreset",
      {"wcapInductive_60m2", "wcapInductive_36m1", "wcapHall_5V_60m2", "wcapHall_12V_60m2", "wcapCustom"});
  TKxTypeInfo DutyType = TKxTypeInfo::Enumeration("TDutyType", {"dtNormal", "dtInverted"});
  TKxTypeInfo MeasurementDataRange = TKxTypeInfo::Enumeration(
      "TMeasurementDataRange", {"mdrAllSamples", "mdrPostSamplesOnly", "mdrPreSamplesOnly"});

  TProcessingEnumTypes() {
    AddEnumItemStringIDs(&WindowType, {1048984, 1049454, 1049455, 1049456, 1049457, 1049458, 1049459, 1049460,
                                       1049461, 1049830, 1049831, 1050204});
    AddEnumItemStringIDs(&AutoGainSetting, {1048592, 1049172});
    AddEnumItemStringIDs(&LogPreset,
                         {1049072, 1050231, 1050165, 1050166, 1050167, 1050168, 1050169, 1050170, 1050171});
    AddEnumItemStringIDs(&TDC, {1049675, 1049676});
    AddEnumItemStringIDs(&CrankshaftAnglePreset, {1049800, 1049801, 1049802, 1049803, 1048735});
    AddEnumItemStringIDs(&DutyType, {1049051, 1049052});
    AddEnumItemStringIDs(&MeasurementDataRange, {1049647, 1049648, 1049649});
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
  registry.OnCreateSignalFromIFFStream =
      [previous = registry.OnCreateSignalFromIFFStream](TAvailableSignals* sender, TIFFStream* iff, PChunkItem chunk,
                                                        uint32_t options) -> ComPtr<ISignal> {
    TIFFHelper h(iff, chunk);
    if (h.GetSize("CLID") == 16 && h.ReadGUID("CLID", {}) == TIOMemHold::kClassGUID) {
      ComPtr<TCustomMemHold> hold(MemHoldReplacerEnabled()
                                      ? static_cast<TCustomMemHold*>(NewObject<TIOMemHoldExtern>(nullptr))
                                      : static_cast<TCustomMemHold*>(NewObject<TIOMemHold>(nullptr)));
      hold->LoadFromIFFStream(iff, chunk, options);
      return ComPtr<ISignal>(static_cast<ISignal*>(hold.get()));
    }
    return previous ? previous(sender, iff, chunk, options) : nullptr;
  };
}

}  // namespace

PTypeInfo TypeInfoWindowType() { return &ProcessingEnumTypes().WindowType; }
PTypeInfo TypeInfoAutoGainSetting() { return &ProcessingEnumTypes().AutoGainSetting; }
PTypeInfo TypeInfoLogPreset() { return &ProcessingEnumTypes().LogPreset; }
PTypeInfo TypeInfoTDC() { return &ProcessingEnumTypes().TDC; }
PTypeInfo TypeInfoCrankshaftAnglePreset() { return &ProcessingEnumTypes().CrankshaftAnglePreset; }
PTypeInfo TypeInfoDutyType() { return &ProcessingEnumTypes().DutyType; }
PTypeInfo TypeInfoMeasurementDataRange() { return &ProcessingEnumTypes().MeasurementDataRange; }

void RegisterProcessingClasses() {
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
    ProcessingEnumTypes();
    for (PTypeInfo type : {TypeInfoCustomValueExtractor(), TypeInfoCustomValueConverter(), TypeInfoEndianness(),
                           TypeInfoBitsToExtract(), TypeInfoResampleMode()})
      (void)type;  // registers the display texts of the enumeration
    InstallMemHoldReplacer();
    // The Fourier transformer's plans run on FFTW when it can be loaded; the built-in transform
    // stays otherwise (the option then answers -1).
    StartLibKorvexM();
    korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1);
    return true;
  }();
  (void)registered;
}
