/*
 * Decodes two sampled lines into I2C messages by running a chain of workers: levels are found,
 * each line's edges are detected, both edge lists are merged on common positions, and the I2C
 * engine reads the pair. The chain runs whole in DoProcess, or in stages through PrepareStep and
 * DecodePrepared; both ways use the same helpers and state. With paired byte lines, FPairedEdges
 * replaces the edge detectors and the merge, and the detectors just hold the thresholds. Parts
 * must come in stream order, since the engine keeps an open message between calls.
 */
#include "decoders/i2c/i2c_decoder_worker.h"

#include "decoders/edges/line_levels.h"
#include "decoders/edges/same_index_base_worker.h"
#include "decoders/i2c/edges_to_i2c_worker.h"
#include "processing/pulse/edge_detection_worker.h"

#include <cmath>
#include <stdexcept>

namespace {

// Indexed by line, 0 for SCL and 1 for SDA. The names must equal those in PublishedClass, since
// change notifications carry them.
const char* const kI2CLevelNames[2] = {"LevelSCL", "LevelSDA"};
const char* const kI2CHysteresisNames[2] = {"HysteresisSCL", "HysteresisSDA"};

}  // namespace

TWorkerI2CDecoder::TWorkerI2CDecoder()
    : FWorkerSameIndexBase(NewData<TWorkerSameIndexBase>()), FWorkerEdgesToI2C(NewData<TWorkerEdgesToI2C>()) {
  FInputCount = 2;
  // The engine holds the ten-bit setting, so its change notifications are passed on as this
  // worker's own.
  FWorkerEdgesToI2C->SetOnPropertyChanged([this](TKXDataWorker*, const QString& sName) { PropertyChanged(sName); });
  for (TLine& line : FLines) {
    line.Detector = NewData<TWorkerDetectEdges>();
    // The starting thresholds 1.1 and 0.9 amount to a level of 1.0 with a hysteresis of 0.2, in
    // force until a setter or detection replaces them.
    line.Detector->SetHighLevel(1.1);
    line.Detector->SetLowLevel(0.9);
  }
}

TWorkerI2CDecoder::~TWorkerI2CDecoder() = default;

const TPublishedClass* TWorkerI2CDecoder::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerI2CDecoder;
    TPublishedClass c(QStringLiteral("TWorkerI2CDecoder"));
    c.Publish<T>()
        .Property("LevelSCL", &T::LevelSCL, &T::SetLevelSCL)
        .Property("LevelSDA", &T::LevelSDA, &T::SetLevelSDA)
        .Property("HysteresisSCL", &T::HysteresisSCL, &T::SetHysteresisSCL)
        .Property("HysteresisSDA", &T::HysteresisSDA, &T::SetHysteresisSDA)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("IgnoreTenBitAddressing", &T::IgnoreTenBitAddressing, &T::SetIgnoreTenBitAddressing);
    return c;
  }();
  return &cls;
}

// The level is not stored but derived as the midpoint of the detector's two thresholds; the
// hysteresis is likewise their distance.
double TWorkerI2CDecoder::Level(int32_t ALine) const {
  const TWorkerDetectEdges& d = *FLines[ALine].Detector;
  return (d.HighLevel() + d.LowLevel()) / 2;
}

double TWorkerI2CDecoder::Hysteresis(int32_t ALine) const {
  const TWorkerDetectEdges& d = *FLines[ALine].Detector;
  return std::abs(d.HighLevel() - d.LowLevel());
}

// Level 2.0 with hysteresis 0.4 gives thresholds 2.2 and 1.8. The old values are read first
// because they can't be derived once the thresholds have changed. Automatic detection is left
// alone here, so DetectLevels can use this method without switching itself off.
void TWorkerI2CDecoder::SetLevelAndHysteresis(int32_t ALine, double ALevel, double AHysteresis) {
  const double level = Level(ALine), hysteresis = Hysteresis(ALine);
  TWorkerDetectEdges& d = *FLines[ALine].Detector;
  d.SetHighLevel(ALevel + AHysteresis / 2);
  d.SetLowLevel(ALevel - AHysteresis / 2);
  // Notifications follow both threshold changes, so a listener never reads a half-updated pair.
  if (ALevel != level) PropertyChanged(QLatin1String(kI2CLevelNames[ALine]));
  if (AHysteresis != hysteresis) PropertyChanged(QLatin1String(kI2CHysteresisNames[ALine]));
}

void TWorkerI2CDecoder::SetLevel(int32_t ALine, double value) {
  // A level that is no number would never switch the detector.
  if (!std::isfinite(value)) return;
  // A level written is a level given, the one in force too: it switches detection off either way.
  SetAutoDetectLevels(false);
  if (value != Level(ALine)) SetLevelAndHysteresis(ALine, value, Hysteresis(ALine));
}

void TWorkerI2CDecoder::SetHysteresis(int32_t ALine, double value) {
  // The negated comparison refuses NaN as well as negative values. Zero is accepted and puts both
  // thresholds on the level.
  if (!(value >= 0) || !std::isfinite(value)) return;
  SetAutoDetectLevels(false);
  if (value != Hysteresis(ALine)) SetLevelAndHysteresis(ALine, Level(ALine), value);
}

void TWorkerI2CDecoder::SetAutoDetectLevels(bool value) {
  // Writing the value already in force must not discard levels that have settled.
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  for (TLine& line : FLines) line.Levels.Forget();
  PropertyChanged(QStringLiteral("AutoDetectLevels"));
}

bool TWorkerI2CDecoder::IgnoreTenBitAddressing() const { return FWorkerEdgesToI2C->IgnoreTenBitAddressing(); }

void TWorkerI2CDecoder::SetIgnoreTenBitAddressing(bool value) { FWorkerEdgesToI2C->SetIgnoreTenBitAddressing(value); }

void TWorkerI2CDecoder::SetPairedByteLines(bool value) {
  if (value == FPairedByteLines) return;
  FPairedByteLines = value;
  // The two modes keep their stream state in different objects, so a switch resets both sets.
  InvalidateCache();
}

// All stages are reset together; otherwise edges of the new stream could meet a message still open
// from the old one.
void TWorkerI2CDecoder::InvalidateCache() {
  TKXDataWorkerMISO::InvalidateCache();
  FPairedEdges.Reset();
  for (TLine& line : FLines) {
    line.Levels.ResetCache();
    line.Detector->InvalidateCache();
  }
  FWorkerSameIndexBase->InvalidateCache();
  FWorkerEdgesToI2C->InvalidateCache();
}

TKXDataPtr TWorkerI2CDecoder::GetEmptyResult() { return FWorkerEdgesToI2C->GetEmptyResult(); }

// Moves the thresholds only until detection has succeeded once; later parts then keep the settled
// levels. When no levels are found, the thresholds stay as they were and the next part is tried.
void TWorkerI2CDecoder::DetectLevels(int32_t ALine, const TKXDataPtr& AInput) {
  TLine& line = FLines[ALine];
  if (!AwaitsLeadingSamples(ALine)) return;
  double level = 0, hysteresis = 0;
  if (!DetectLineLevels(AInput, level, hysteresis)) return;
  SetLevelAndHysteresis(ALine, level, hysteresis);
  line.Levels.Settle();
}

// A line number other than 0 or 1 gives false, which also keeps TakeLeadingSamples from indexing
// outside FLines.
bool TWorkerI2CDecoder::AwaitsLeadingSamples(int32_t ALine) const {
  return ALine >= 0 && ALine < 2 && FAutoDetectLevels && !FLines[ALine].Levels.Settled();
}

void TWorkerI2CDecoder::TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) {
  if (!AwaitsLeadingSamples(ALine)) return;
  DetectLevels(ALine, ALeading);
  // Runs whether or not the detection above succeeded.
  FLines[ALine].Levels.AfterLeadingSamples(AWholeLine);
}

TKXDataPtr TWorkerI2CDecoder::FindEdges(int32_t ALine, const TKXDataPtr& AInput) {
  if (!AInput) return nullptr;
  // Must come before Process, so that this part is already judged by the levels found in it.
  DetectLevels(ALine, AInput);
  return FLines[ALine].Detector->Process(AInput);
}

TKXDataList TWorkerI2CDecoder::CommonEdges(const TKXDataPtr& AScl, const TKXDataPtr& ASda) {
  TKXDataList edges(2);
  // One missing line still goes through the merge. With both missing, the list holds two null
  // entries, for which DecodeEdges returns null.
  if (AScl || ASda) FWorkerSameIndexBase->Process({AScl, ASda}, {&edges[0], &edges[1]});
  return edges;
}

TKXDataList TWorkerI2CDecoder::PairedWords(const TKXDataPtr& AScl, const TKXDataPtr& ASda) {
  // Refused before any level is detected, so unsuitable input leaves the thresholds unchanged.
  if (!TPairedByteEdges::Reads(AScl, ASda)) throw EKXDUnsupportedInputData();
  const TKXDataPtr lines[2] = {AScl, ASda};
  double high[2], low[2];
  for (int32_t i = 0; i < 2; ++i) {
    DetectLevels(i, lines[i]);
    high[i] = FLines[i].Detector->HighLevel();
    low[i] = FLines[i].Detector->LowLevel();
  }
  return FPairedEdges.ReadWords(lines, high, low);
}

TKXDataPtr TWorkerI2CDecoder::DecodeEdges(const TKXDataList& AEdges) {
  // The list must have two entries, though either may be null; DecodePrepared checks the size
  // before it calls this.
  return AEdges[0] || AEdges[1] ? FWorkerEdgesToI2C->Process(AEdges) : nullptr;
}

void TWorkerI2CDecoder::DoProcess() {
  if (FPairedByteLines) {
    GetOutput(0) = DecodeEdges(FPairedEdges.CommonEdges(
        PairedWords(InputCount() > 0 ? GetInput(0) : nullptr, InputCount() > 1 ? GetInput(1) : nullptr)));
    return;
  }
  TKXDataPtr edges[2];
  for (int32_t i = 0; i < 2 && i < InputCount(); ++i) edges[i] = FindEdges(i, GetInput(i));
  GetOutput(0) = DecodeEdges(CommonEdges(edges[0], edges[1]));
}

TKXDataList TWorkerI2CDecoder::PrepareLines(const TKXDataList& ALines) {
  return PrepareStep(1, PrepareStep(0, ALines));
}

// Step 0 takes the sampled lines and step 1 takes what step 0 returned. In paired mode that is
// words rather than edges, so the mode must not change between the steps. Entries absent from the
// list count as null lines.
TKXDataList TWorkerI2CDecoder::PrepareStep(int32_t AStep, const TKXDataList& AIn) {
  const auto line = [&](size_t i) { return i < AIn.size() ? AIn[i] : nullptr; };
  if (AStep == 0)
    return FPairedByteLines ? PairedWords(line(0), line(1)) : TKXDataList{FindEdges(0, line(0)), FindEdges(1, line(1))};
  if (AStep == 1) return FPairedByteLines ? FPairedEdges.CommonEdges(AIn) : CommonEdges(line(0), line(1));
  throw std::out_of_range("the I2C decoder's first stage has two steps");
}

TKXDataPtr TWorkerI2CDecoder::DecodePrepared(const TKXDataList& APrepared) {
  return APrepared.size() == 2 ? DecodeEdges(APrepared) : nullptr;
}
