#include "decoders/can/can_decoder_worker.h"

#include "decoders/can/can_frame_decoder.h"
#include "decoders/levels/destuff_bits_worker.h"
#include "decoders/levels/detect_levels_worker.h"
#include "decoders/levels/section_to_bits_worker.h"
#include "decoders/levels/split_sections_worker.h"

#include "core/objects/numeric_helpers.h"
#include "workers/bridges/value_range.h"

#include <cmath>

namespace {

constexpr int32_t kCanStuffBitCount = 5;
constexpr double kCanIdleBitTimes = 8;
constexpr double kCanMinBitRate = 0.001;

}  // namespace

TWorkerCANDecoder::TWorkerCANDecoder()
    : FWorkerDetectLevels(NewData<TWorkerDetectLevels>()),
      FWorkerSplitSections(NewData<TWorkerSplitSections>()),
      FWorkerSectionToBits(NewData<TWorkerSectionToBitsReSync>()),
      FWorkerDestuffBits(NewData<TWorkerDestuffBits>()),
      FWorkerDecodeBitsCAN(NewData<TWorkerDecodeBitsCAN>()) {
  FWorkerSectionToBits->SetInvert(true);
  FWorkerDestuffBits->SetMaxConsecutiveBitCount(kCanStuffBitCount);
  FWorkerDestuffBits->SetStrict(false);
  SetLevels(0.7, 0);
  SetAutoDetectLevels(true);
  SetBitRate(250000);
}

TWorkerCANDecoder::~TWorkerCANDecoder() {
  FWorkerDetectLevels.reset();
  FWorkerSplitSections.reset();
  FWorkerSectionToBits.reset();
  FWorkerDestuffBits.reset();
  FWorkerDecodeBitsCAN.reset();
}

const TPublishedClass* TWorkerCANDecoder::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerCANDecoder;
    TPublishedClass c(QStringLiteral("TWorkerCANDecoder"));
    c.Publish<T>()
        .Property("Level", &T::Level, &T::SetLevel)
        .Property("Hysteresis", &T::Hysteresis, &T::SetHysteresis)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("BitRate", &T::BitRate, &T::SetBitRate);
    return c;
  }();
  return &cls;
}

TKXDataPtr TWorkerCANDecoder::Perform(const TKXDataPtr& AInput, double ABitRate, double ALevel, double AHysteresis) {
  const ComPtr<TWorkerCANDecoder> worker = NewData<TWorkerCANDecoder>();
  worker->SetBitRate(ABitRate);
  if (!std::isnan(ALevel)) {
    worker->SetAutoDetectLevels(false);
    worker->SetLevels(ALevel, AHysteresis);
  }
  return worker->Process(AInput);
}

double TWorkerCANDecoder::Level() const {
  return (FWorkerDetectLevels->ActiveLevel() + FWorkerDetectLevels->InactiveLevel()) / 2;
}

double TWorkerCANDecoder::Hysteresis() const {
  return std::abs(FWorkerDetectLevels->ActiveLevel() - FWorkerDetectLevels->InactiveLevel());
}

void TWorkerCANDecoder::SetLevels(double ALevel, double AHysteresis) {
  const double level = Level(), hysteresis = Hysteresis();
  if (ALevel == level && AHysteresis == hysteresis) return;  // a NaN never equals
  const double active = ALevel + AHysteresis / 2, inactive = ALevel - AHysteresis / 2;
  // A refused second level must not leave the first one changed.
  if (!std::isfinite(active) || !std::isfinite(inactive)) throw Exception(QStringLiteral("Invalid property value!"));
  FWorkerDetectLevels->SetActiveLevel(active);
  FWorkerDetectLevels->SetInactiveLevel(inactive);
  if (ALevel != level) PropertyChanged(QStringLiteral("Level"));
  if (AHysteresis != hysteresis) PropertyChanged(QStringLiteral("Hysteresis"));
}

void TWorkerCANDecoder::SetLevel(double value) {
  if (value == Level()) return;
  SetAutoDetectLevels(false);
  SetLevels(value, Hysteresis());
}

void TWorkerCANDecoder::SetHysteresis(double value) {
  if (!(value >= 0) || value == Hysteresis()) return;
  SetAutoDetectLevels(false);
  SetLevels(Level(), value);
}

void TWorkerCANDecoder::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  FLevelsAutoDetected = false;
  PropertyChanged(QStringLiteral("AutoDetectLevels"));
}

void TWorkerCANDecoder::SetBitRate(double value) {
  if (!(value >= kCanMinBitRate) || value == FBitRate) return;
  FBitRate = value;
  FWorkerSplitSections->SetMinDistance(1 / FBitRate * kCanIdleBitTimes);
  FWorkerSectionToBits->SetBitDuration(1 / FBitRate);
  PropertyChanged(QStringLiteral("BitRate"));
}

TKXDataPtr TWorkerCANDecoder::GetEmptyResult() { return FWorkerDecodeBitsCAN->GetEmptyResult(); }

void TWorkerCANDecoder::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FLevelsAutoDetected = false;
  FWorkerDetectLevels->InvalidateCache();
  FWorkerSplitSections->InvalidateCache();
  FWorkerSectionToBits->InvalidateCache();
  FWorkerDestuffBits->InvalidateCache();
  FWorkerDecodeBitsCAN->InvalidateCache();
}

void TWorkerCANDecoder::DetectLevelsOf(const TKXDataPtr& AInput) {
  TBounds full, levels;
  GetDataRanges(AInput, full, levels, kLevelsTwoPeaks, 50);
  if (!IsValidBounds(full) || !IsValidBounds(levels)) return;
  const double level = RoundInRange(full, levels, 0.5, 3);
  const double hysteresis = RoundRangeFraction(full, levels, 0.05, 3);
  if (!std::isfinite(level) || !(hysteresis >= 0)) return;
  SetLevels(level, hysteresis);
  FLevelsAutoDetected = true;
}

void TWorkerCANDecoder::DoProcess() {
  TKXDataPtr x = GetInput(0);
  if (FAutoDetectLevels && !FLevelsAutoDetected) DetectLevelsOf(x);
  x = FWorkerDetectLevels->Process(x);
  if (x) x = FWorkerSplitSections->Process(x);
  if (x) x = FWorkerSectionToBits->Process(x);
  if (x) x = FWorkerDestuffBits->Process(x);
  if (x) x = FWorkerDecodeBitsCAN->Process(x);
  GetOutput(0) = x;
}
