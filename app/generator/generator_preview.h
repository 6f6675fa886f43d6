#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform a generator puts out, computed for its display: standard waveforms come from a
// test-signal source, the arbitrary waveform from the generator's own data through a gain and
// offset; either is clipped to the generator's output window. Nothing is measured.

#include "core/objects/interfaces.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/settings_objects.h"

class ISource;
class TIOSignalGenerator;
class TSrcArbitrary;
namespace ioClipper {
class TIOClipper;
}
namespace ioGainOffset {
class TIOGainOffset;
}

class TGeneratorPreview {
 public:
  static constexpr int64_t kPreviewSamples = 5000;
  // Set by the data-fed generator when its arbitrary data changed.
  static constexpr TSettingMask kArbitraryDataChanged = TSettingMask(1) << 63;

  TGeneratorPreview();
  ~TGeneratorPreview();
  TGeneratorPreview(const TGeneratorPreview&) = delete;
  TGeneratorPreview& operator=(const TGeneratorPreview&) = delete;

  // The clipped output, the trace of the display.
  ComPtr<ISource> Output() const;
  bool IsArbitraryInUse() const { return FIsArbInUse; }
  TIOSignalGenerator& SignalGenerator() const { return *FSignalInt; }
  ioGainOffset::TIOGainOffset& GainOffset() const { return *FGainOffset; }
  ioClipper::TIOClipper& Clipper() const { return *FClipper; }

  // The window the generator's output stays in: the range of the standard waveforms and the
  // clipper's bounds.
  void SetOutputWindow(double min, double max);
  // Follows the changed settings of the generator.
  void SettingsChanged(IFunctionGenerator* generator, IFGSettings& settings, TSettingMask changes);

 private:
  ComPtr<TIOSignalGenerator> FSignalInt;
  ComPtr<TSrcArbitrary> FSignalArb;
  ComPtr<ioGainOffset::TIOGainOffset> FGainOffset;
  ComPtr<ioClipper::TIOClipper> FClipper;
  bool FIsArbInUse = false;
};
