/*
 * Computes the displayed waveform with a small chain of signal objects that ends in a clipper. The
 * clipper is fed either by the built-in signal generator directly or by the arbitrary source
 * through the gain and offset block. SettingsChanged reads the mask of changed settings, switches
 * the clipper's input when the kind of waveform changes, and passes on the values that the changes
 * affect. The display reads the clipper's output, which stays the same object through such a
 * switch.
 */
#include "generator/generator_preview.h"

#include "analysis/arithmetic/gain_offset_display_block.h"
#include "analysis/shaping/clipper_display_block.h"
#include "arrays/kx_array.h"
#include "data/empty_data.h"
#include "data/kx_data.h"
#include "generator/kx_sources.h"
#include "scheme/io_signal_generator.h"
#include "workers/bridges/source_data_copy.h"

#include <algorithm>
#include <vector>

namespace {

// Positions of the settings in a TSettingMask; SettingBit turns a position into its bit.
constexpr TSettingIndex kPreviewSignalType = 8, kPreviewFrequency = 10, kPreviewAmplitude = 12, kPreviewOffset = 14,
                        kPreviewSymmetry = 17, kPreviewPhase = 23, kPreviewOutputInvert = 25, kPreviewWidth = 27;
// One sample of the preview: 0.0002 of a period of 5000 samples is 1, so a very narrow pulse still
// shows.
constexpr double kPulseSymmetryMin = 0.0002;

// Square and pulse share the block shape and differ in the symmetry, amplitude and offset set by
// SettingsChanged. A type without a case of its own is drawn as a sine.
TSignalTypeSoft PreviewSignalType(TGeneratorSignalType type) {
  switch (type) {
    case gstTriangle: return ssTriangle;
    case gstSquare:
    case gstPulse: return ssBlock;
    case gstNoise: return ssNoise;
    default: return ssSine;
  }
}

bool Changed(TSettingMask changes, TSettingIndex setting) { return changes & SettingBit(setting); }

// Until the generator hands over its waveform: a flat line in -1..1.
TKXDataPtr PlaceholderArbitraryData() {
  const auto data = NewData<TKXDataRanged>();
  const std::vector<float> samples(size_t(TGeneratorPreview::kPreviewSamples), 0.0f);
  data->SetArray(TKXArray::CreateOfRaw(vtFloat32, samples.data(), int32_t(samples.size()), 0));
  data->SetMin(-1);
  data->SetMax(1);
  data->SetBase(DefaultLinearBase());
  return data;
}

}  // namespace

TGeneratorPreview::TGeneratorPreview()
    : FSignalInt(NewObject<TIOSignalGenerator>(nullptr)),
      FSignalArb(NewObject<TSrcArbitrary>(nullptr)),
      FGainOffset(NewObject<ioGainOffset::TIOGainOffset>(nullptr)),
      FClipper(NewObject<ioClipper::TIOClipper>(nullptr)) {
  FSignalInt->HoldChanges(false);
  FSignalInt->SetFixedRange(true);
  FSignalInt->SetDataLength(kPreviewSamples);
  FSignalInt->SetSampleFrequency(double(kPreviewSamples));
  // 5000 samples at 5000 per second last one second, so 1 Hz shows exactly one period whatever
  // frequency the generator runs at.
  FSignalInt->SetFrequency(1);
  FSignalInt->ReleaseChanges();
  FSignalArb->SetData(PlaceholderArbitraryData());
  // This link stays for the life of the preview; only the clipper's input is switched.
  FGainOffset->ConnectSource(FSignalArb.get());
  // Must agree with FIsArbInUse starting as false, because SettingsChanged reconnects only when
  // that flag flips.
  FClipper->ConnectSource(FSignalInt->GetOutput(0).get());
}

TGeneratorPreview::~TGeneratorPreview() {
  // Hidden objects let go of each other.
  for (IHide* hide : {static_cast<IHide*>(QueryAs<IHide>(FClipper.get()).get()),
                      static_cast<IHide*>(QueryAs<IHide>(FGainOffset.get()).get()),
                      static_cast<IHide*>(QueryAs<IHide>(FSignalArb.get()).get()),
                      static_cast<IHide*>(QueryAs<IHide>(FSignalInt.get()).get())})
    if (hide) hide->Hide();
}

ComPtr<ISource> TGeneratorPreview::Output() const { return FClipper->GetOutput(0); }

void TGeneratorPreview::SetOutputWindow(double min, double max) {
  // Written as a negation so that NaN bounds are refused too, along with an empty or reversed
  // window.
  if (!(min < max)) return;
  FSignalInt->SetRangeMin(min);
  FSignalInt->SetRangeMax(max);
  FClipper->SetClipBounds(min, max);
}

void TGeneratorPreview::SettingsChanged(IFunctionGenerator* generator, IFGSettings& settings, TSettingMask changes) {
  const double amplitude = settings.GetOutputInvert() ? -settings.GetAmplitude() : settings.GetAmplitude();
  // Inversion is drawn as a negative amplitude, so a change of it must count as an amplitude
  // change for the update below.
  if (Changed(changes, kPreviewOutputInvert) && (settings.GetSupportsSet() & SettingBit(kPreviewAmplitude)))
    changes |= SettingBit(kPreviewAmplitude);
  const TGeneratorSignalType type = settings.GetSignalType();
  if (Changed(changes, kPreviewSignalType)) {
    if (type != gstArbitrary) FSignalInt->SetSignalType(PreviewSignalType(type));
    // Only a change between standard and arbitrary rewires the clipper; sine to square keeps the
    // connection.
    if ((type == gstArbitrary) != FIsArbInUse) {
      FIsArbInUse = !FIsArbInUse;
      FClipper->DisconnectSources();
      if (FIsArbInUse)
        FClipper->ConnectSource(FGainOffset->GetOutput(0).get());
      else
        FClipper->ConnectSource(FSignalInt->GetOutput(0).get());
    }
  }
  if (changes & (SettingBit(kPreviewSignalType) | SettingBit(kPreviewAmplitude) | SettingBit(kPreviewOffset))) {
    const bool pulse = type == gstPulse;
    // A pulse stands on its offset instead of swinging around it. Amplitude 2 and offset 1 become
    // amplitude 1 around 2, so the levels are 1 and 3.
    FSignalInt->SetAmplitude(pulse ? amplitude / 2 : amplitude);
    FSignalInt->SetOffset(pulse ? settings.GetOffset() + amplitude / 2 : settings.GetOffset());
    // Set for standard waveforms too, so a later switch to arbitrary finds the current values.
    FGainOffset->SetGain(amplitude);
    FGainOffset->SetOutputOffset(settings.GetOffset());
  }
  // The share of the period that the pulse is high is width times frequency: 0.0001 s at 1000 Hz
  // gives 0.1. A new frequency therefore changes the shape even though the preview's own frequency
  // is fixed.
  if (type == gstPulse &&
      (changes & (SettingBit(kPreviewSignalType) | SettingBit(kPreviewFrequency) | SettingBit(kPreviewWidth))))
    FSignalInt->SetSymmetry(std::max(settings.GetWidth() * settings.GetFrequency(), kPulseSymmetryMin));
  else if (changes & (SettingBit(kPreviewSignalType) | SettingBit(kPreviewSymmetry)))
    FSignalInt->SetSymmetry(settings.GetSymmetry());
  if (Changed(changes, kPreviewPhase)) FSignalInt->SetPhase(settings.GetPhase());
  if (changes & kArbitraryDataChanged) {
    const ComPtr<IAWG> awg = QueryAs<IAWG>(generator);
    // The data is normalized first because the gain block applies the amplitude. Without an IAWG
    // or without data, the waveform shown before stays.
    if (const TKXDataPtr data = awg ? NormalizeDataPeak(TKXDataPtr(awg->GetDataArbitrary()), 0) : nullptr)
      FSignalArb->SetData(data);
  }
}
