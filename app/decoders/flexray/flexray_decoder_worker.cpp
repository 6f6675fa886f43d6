/*
 * Runs a signal through level detection, an optional rate measurement and the frame decoder, and
 * publishes the settings of that chain as its own. Levels, rate and channel live in the inner
 * workers; only the two rate detection switches and the flag that a rate was measured are kept
 * here. InvalidateCache and a change of either switch clear that flag, so that the rate can be
 * measured again.
 */
#include "decoders/flexray/flexray_decoder_worker.h"

#include "decoders/levels/detect_levels_worker.h"
#include "decoders/uart/bit_duration_worker.h"

#include <cmath>

namespace {

constexpr double kFlexRaySnapTolerance = 0.02;
constexpr double kFlexRayStandardRates[] = {2500000, 5000000, 10000000};

// The tolerance is relative: around 10000000 it spans about 9800000 to 10200000, around 2500000
// only 2450000 to 2550000.
bool WithinFlexRaySnap(double rate, double reference) {
  return std::fabs(rate / reference - 1) <= kFlexRaySnapTolerance;
}

}  // namespace

double SnappedFlexRayBaudrate(double AMeasured, double ACurrent, bool ASnap) {
  if (!ASnap) return AMeasured;
  // The current rate is tried before the standard ones, so a special rate stays in force. With
  // 5050000 set and 5000000 measured, the ratio is about 0.99 and 5050000 is returned.
  if (WithinFlexRaySnap(AMeasured, ACurrent)) return ACurrent;
  for (double rate : kFlexRayStandardRates)
    if (WithinFlexRaySnap(AMeasured, rate)) return rate;
  return AMeasured;
}

TWorkerFlexRayDecoder::TWorkerFlexRayDecoder()
    : FWorkerDetectLevels(NewData<TWorkerDetectLevels>()),
      FWorkerBitDuration(NewData<TWorkerBitDuration>()),
      FWorkerSectionToFlexRay(NewData<TWorkerSectionToFlexRay>()) {
  FWorkerBitDuration->SetEdgeDistance(2);
  // Changes inside the frame decoder, such as a new rate, are passed on under the same property
  // name.
  FWorkerSectionToFlexRay->SetOnPropertyChanged([this](TKXDataWorker*, const QString& name) { PropertyChanged(name); });
  SetLevel(-0.2);
  SetHysteresis(0.05);
  SetAutoDetectBaudrate(true);
  SetAutoDetectBaudrateSnap(true);
}

// The callback holds a plain pointer to this object, and the reference-counted inner worker may
// outlive it, so it is removed first.
TWorkerFlexRayDecoder::~TWorkerFlexRayDecoder() { FWorkerSectionToFlexRay->SetOnPropertyChanged({}); }

const TPublishedClass* TWorkerFlexRayDecoder::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerFlexRayDecoder;
    TPublishedClass c(QStringLiteral("TWorkerFlexRayDecoder"));
    c.Publish<T>()
        .Property("Level", &T::Level, &T::SetLevel)
        .Property("Hysteresis", &T::Hysteresis, &T::SetHysteresis)
        .Property("Invert", &T::Invert, &T::SetInvert)
        .Property("Baudrate", &T::Baudrate, &T::SetBaudrate)
        .Property("AutoDetectBaudrate", &T::AutoDetectBaudrate, &T::SetAutoDetectBaudrate)
        .Property("AutoDetectBaudrateSnap", &T::AutoDetectBaudrateSnap, &T::SetAutoDetectBaudrateSnap)
        .Property("Channel", TypeInfoFlexRayChannel(), &T::Channel, &T::SetChannel)
        .Property("AutoDetectChannel", &T::AutoDetectChannel, &T::SetAutoDetectChannel);
    return c;
  }();
  return &cls;
}

double TWorkerFlexRayDecoder::Level() const { return FWorkerDetectLevels->MidLevel(); }
double TWorkerFlexRayDecoder::Hysteresis() const { return FWorkerDetectLevels->LevelDistance(); }
bool TWorkerFlexRayDecoder::Invert() const { return FWorkerDetectLevels->Inverted(); }

// The sign passed in is ignored: with Invert off, 0.2 is applied as -0.2. Switching Invert
// therefore also flips the level, and the values are read back afterwards so that just the
// properties that really changed are announced.
void TWorkerFlexRayDecoder::SetLevels(double ALevel, double AHysteresis, bool AInvert) {
  const double level = Level(), hysteresis = Hysteresis();
  const bool invert = Invert();
  if (ALevel == level && AHysteresis == hysteresis && AInvert == invert) return;
  FWorkerDetectLevels->SetLevelsAround(AInvert ? std::fabs(ALevel) : -std::fabs(ALevel), AHysteresis, AInvert);
  if (Level() != level) PropertyChanged(QStringLiteral("Level"));
  if (Hysteresis() != hysteresis) PropertyChanged(QStringLiteral("Hysteresis"));
  if (Invert() != invert) PropertyChanged(QStringLiteral("Invert"));
}

double TWorkerFlexRayDecoder::Baudrate() const { return FWorkerSectionToFlexRay->Baudrate(); }

// A rate written is a rate given, the one in force too: it switches detection off either way.
void TWorkerFlexRayDecoder::SetBaudrate(double value) {
  FWorkerSectionToFlexRay->SetBaudrate(value);  // refuses before anything changes
  SetAutoDetectBaudrate(false);
}

void TWorkerFlexRayDecoder::SetAutoDetectBaudrate(bool value) {
  if (value == FAutoDetectBaudrate) return;
  FAutoDetectBaudrate = value;
  FBaudrateAutoDetected = false;
  PropertyChanged(QStringLiteral("AutoDetectBaudrate"));
}

void TWorkerFlexRayDecoder::SetAutoDetectBaudrateSnap(bool value) {
  if (value == FAutoDetectBaudrateSnap) return;
  // Snapping is applied only at the moment of measuring, so a new choice needs a new measurement.
  FAutoDetectBaudrateSnap = value;
  FBaudrateAutoDetected = false;
  PropertyChanged(QStringLiteral("AutoDetectBaudrateSnap"));
}

TFlexRayChannel TWorkerFlexRayDecoder::Channel() const { return FWorkerSectionToFlexRay->Channel(); }
void TWorkerFlexRayDecoder::SetChannel(TFlexRayChannel value) { FWorkerSectionToFlexRay->SetChannel(value); }
bool TWorkerFlexRayDecoder::AutoDetectChannel() const { return FWorkerSectionToFlexRay->AutoDetectChannel(); }
void TWorkerFlexRayDecoder::SetAutoDetectChannel(bool value) { FWorkerSectionToFlexRay->SetAutoDetectChannel(value); }

TKXDataPtr TWorkerFlexRayDecoder::GetEmptyResult() { return FWorkerSectionToFlexRay->GetEmptyResult(); }

void TWorkerFlexRayDecoder::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FBaudrateAutoDetected = false;
  FWorkerDetectLevels->InvalidateCache();
  FWorkerBitDuration->InvalidateCache();
  FWorkerSectionToFlexRay->InvalidateCache();
}

void TWorkerFlexRayDecoder::DoProcess() {
  TKXDataPtr sections = FWorkerDetectLevels->Process(GetInput(0));
  // Once a rate is found, later parts skip the measurement and go straight from level detection to
  // the frame decoder.
  if (sections && FAutoDetectBaudrate && !FBaudrateAutoDetected) {
    sections = FWorkerBitDuration->Process(sections);
    if (FWorkerBitDuration->BitDurationValid()) {
      // A bit of 0.199 µs gives about 5025126, which snaps to 5000000.
      const double rate =
          SnappedFlexRayBaudrate(1 / FWorkerBitDuration->BitDuration(), Baudrate(), FAutoDetectBaudrateSnap);
      // Written to the inner worker directly, since this class's own SetBaudrate would switch the
      // detection off. A duration of 0 gives an infinite rate, which is skipped and leaves the
      // current one in force.
      if (std::isfinite(rate) && rate >= 1) FWorkerSectionToFlexRay->SetBaudrate(rate);
      FBaudrateAutoDetected = true;
    }
  }
  // The sections may be null from either earlier stage; the output is then null too.
  GetOutput(0) = sections ? FWorkerSectionToFlexRay->Process(sections) : nullptr;
}
