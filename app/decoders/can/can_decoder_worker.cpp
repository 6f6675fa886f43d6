#include "decoders/can/can_decoder_worker.h"

#include "decoders/can/can_frame_decoder.h"
#include "decoders/edges/line_levels.h"
#include "decoders/levels/destuff_bits_worker.h"
#include "decoders/levels/detect_levels_worker.h"
#include "decoders/levels/element_sections.h"
#include "decoders/levels/section_records.h"
#include "decoders/levels/section_to_bits_worker.h"
#include "decoders/levels/split_sections_worker.h"

#include "arrays/kx_array.h"
#include "core/objects/numeric_helpers.h"
#include "data/array_services.h"
#include "data/base_index.h"
#include "data/data_flags.h"
#include "data/data_queries.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int32_t kCanStuffBitCount = 5;
constexpr double kCanIdleBitTimes = 8;
constexpr double kCanMinBitRate = 0.001;
// A frame decodes from its first 120 bits or is cut off for a dominant bit after them; a group of
// runs longer than this many bits (a stuck bus, or a bit rate far above the signal's) is decoded
// from its first bits, so that its size never sets what is allocated.
constexpr int64_t kCanLongestGroupBits = int64_t(1) << 12;

// The faults of a reading whose bits do not check: its CRC, CRC delimiter or length, or a CAN FD
// frame, which has no check here.
constexpr uint32_t kCanUnchecked = CAN_ERR_CRC | CAN_ERR_CRCDELIM | CAN_ERR_SIZE | CAN_ERR_INVALID | CAN_FLAG_FDFRAME;

// The readings of a frame whose sample points fell on edges, after the grid's: the ends of its
// acknowledge slot turned (the receivers send it on their own grid), then the sender's bits turned
// with each of those.
constexpr TTiedBits kGrid = TTiedBits::AsTheGrid, kTurned = TTiedBits::Turned;
constexpr TFrameTies kTurnedReadings[] = {
    {kGrid, kGrid, kTurned},   {kGrid, kTurned, kGrid},   {kGrid, kTurned, kTurned},  {kTurned, kGrid, kGrid},
    {kTurned, kGrid, kTurned}, {kTurned, kTurned, kGrid}, {kTurned, kTurned, kTurned}};

// Of a frame whose grid reading AGrid has a fault and whose sample points fell on edges: the first
// reading without a fault, else the first whose bits check, else AGrid. It reads as a CAN FD frame
// only where every reading says so: then its bits do, else it reads as the first classic one.
template <class TRead>
TCANMessage BestReading(const TCANMessage& AGrid, TRead&& ARead) {
  const TCANMessage* checked = AGrid.dwFlags & kCanUnchecked ? nullptr : &AGrid;
  std::optional<TCANMessage> firstChecked, firstClassic;
  for (const TFrameTies& ties : kTurnedReadings) {
    const TCANMessage m = ARead(ties);
    if (m.dwFlags == 0) return m;
    if (!(m.dwFlags & kCanUnchecked) && !firstChecked) firstChecked = m;
    if (!(m.dwFlags & CAN_FLAG_FDFRAME) && !firstClassic) firstClassic = m;
  }
  if (checked) return *checked;
  if (firstChecked) return *firstChecked;
  return AGrid.dwFlags & CAN_FLAG_FDFRAME && firstClassic ? *firstClassic : AGrid;
}

// The sections of the frames at ALow, over the range of the time axis they cover.
TKXDataPtr FrameSections(const std::vector<TSection64>& ranges, int64_t low, const TKXDataPtr& base, uint32_t flags) {
  int64_t lo = ranges.front().nBegin, hi = ranges.front().nEnd;
  for (const TSection64& s : ranges) {
    lo = std::min(lo, s.nBegin);
    hi = std::max(hi, s.nEnd);
  }
  const ComPtr<IArrayNew> sections = ElementSectionsArray(ranges, low, true);
  const uint32_t partFlags = flags & (kDataContinuation | kDataFinal);
  const ComPtr<TKXCustomData> data = NewData<TKXCustomData>();
  data->SetArray(sections);
  data->SetFlags(partFlags);
  data->SetBase(MakeRangeSection(StripRangeSection(base), lo, hi, 0, partFlags));
  return data;
}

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

double TWorkerCANDecoder::Level() const { return FWorkerDetectLevels->MidLevel(); }
double TWorkerCANDecoder::Hysteresis() const { return FWorkerDetectLevels->LevelDistance(); }

void TWorkerCANDecoder::SetLevels(double ALevel, double AHysteresis) {
  const double level = Level(), hysteresis = Hysteresis();
  if (ALevel == level && AHysteresis == hysteresis) return;  // a NaN never equals
  FWorkerDetectLevels->SetLevelsAround(ALevel, AHysteresis, false);
  if (ALevel != level) PropertyChanged(QStringLiteral("Level"));
  if (AHysteresis != hysteresis) PropertyChanged(QStringLiteral("Hysteresis"));
}

// A level written is a level given, the one in force too: it switches detection off either way.
void TWorkerCANDecoder::SetLevel(double value) {
  SetAutoDetectLevels(false);
  SetLevels(value, Hysteresis());
}

void TWorkerCANDecoder::SetHysteresis(double value) {
  if (!(value >= 0)) return;
  SetAutoDetectLevels(false);
  SetLevels(Level(), value);
}

void TWorkerCANDecoder::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  FLevels.Forget();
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
  FLevels.ResetCache();
  FWorkerDetectLevels->InvalidateCache();
  FWorkerSplitSections->InvalidateCache();
  FWorkerSectionToBits->InvalidateCache();
  FWorkerDestuffBits->InvalidateCache();
  FWorkerDecodeBitsCAN->InvalidateCache();
}

void TWorkerCANDecoder::DetectLevelsOf(const TKXDataPtr& AInput) {
  double level = 0, hysteresis = 0;
  if (!DetectLineLevels(AInput, level, hysteresis) || !(hysteresis >= 0)) return;
  SetLevels(level, hysteresis);
  FLevels.Settle();
}

bool TWorkerCANDecoder::AwaitsLeadingSamples(int32_t ALine) const {
  return ALine == 0 && FAutoDetectLevels && !FLevels.Settled();
}

void TWorkerCANDecoder::TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) {
  if (!AwaitsLeadingSamples(ALine)) return;
  DetectLevelsOf(ALeading);
  FLevels.AfterLeadingSamples(AWholeLine);
}

// The stages after splitting run on each frame's runs in plain memory: a frame is a complete
// record of its own for them, so their kernels give what the stages give as workers on one data
// set per frame, without building those sets; a frame with a fault whose sample points fell on
// edges is read again (BestReading). The records lie on the sections of their frames.
TKXDataPtr TWorkerCANDecoder::FramesOf(const TKXDataPtr& runs) {
  if (!runs) return nullptr;
  const TSectionGroups split = FWorkerSplitSections->SplitRuns(runs);
  if (!split.Emit) return nullptr;
  const TKXDataPtr& joined = split.Joined;
  const ComPtr<IArrayNew> joinedRuns = joined->GetArray();
  const int64_t frames = int64_t(split.Groups.size());
  const ComPtr<IArrayNew> messages = NewCanMessages(frames, split.Low);
  const ComPtr<TKXCustomData> result = NewData<TKXCustomData>();
  result->SetArray(messages);
  result->SetFlags(split.Flags);
  result->SetTimeStamp(joined->GetTimeStamp());
  if (frames > 0) {
    const TKXDataPtr base = joined->GetBase();
    ComPtr<IKXDataLinear> linear;
    const double samplesPerBit = FindDataSupporting(base, linear)
                                     ? FWorkerSectionToBits->BitDuration() / linear->GetDelta()
                                     : FWorkerSectionToBits->BitDuration();
    const data_arrays::TArrayData held(joinedRuns.get());
    const data_arrays::TArrayData out(messages.get());
    const bool is32 = joinedRuns->GetElementType() == vtSection32;
    const int32_t size = joinedRuns->GetElementSize();
    const TSectionRuns r(held.Pointer(), is32);
    std::vector<int16_t> bits, destuffed;
    std::vector<TSection64> ranges;
    for (int64_t k = 0; k < frames; ++k) {
      const TRunGroup& g = split.Groups[size_t(k)];
      const TSection64 range =
          base ? TSection64{g.RangeBegin, g.RangeEnd} : TSection64{r.Begin(g.First), r.End(g.Last)};
      bool tied = false;
      const auto read = [&](TFrameTies ties) {
        tied = FWorkerSectionToBits->FrameBits(held.As<uint8_t>() + g.First * size, is32, g.Last - g.First + 1, range,
                                               samplesPerBit, bits, kCanLongestGroupBits, ties);
        destuffed.resize(bits.size());
        const int64_t n = DestuffBits(bits.data(), int64_t(bits.size()), destuffed.data(),
                                      FWorkerDestuffBits->MaxConsecutiveBitCount(), FWorkerDestuffBits->Strict());
        return DecodeCanFrame(destuffed.data(), n);
      };
      const TCANMessage grid = read({});
      out.As<TCANMessage>()[k] = tied && grid.dwFlags ? BestReading(grid, read) : grid;
      ranges.push_back(range);
    }
    if (base) result->SetBase(FrameSections(ranges, split.Low, base, split.Flags));
  }
  FWorkerSplitSections->GroupsEmitted(split, runs->GetFlags());
  return result;
}

TKXDataPtr TWorkerCANDecoder::FindRuns(const TKXDataPtr& AInput) {
  if (AwaitsLeadingSamples(0)) DetectLevelsOf(AInput);
  return FWorkerDetectLevels->Process(AInput);
}

void TWorkerCANDecoder::DoProcess() { GetOutput(0) = FramesOf(FindRuns(GetInput(0))); }

TKXDataList TWorkerCANDecoder::PrepareLines(const TKXDataList& ALines) {
  return {FindRuns(ALines.empty() ? nullptr : ALines[0])};
}

TKXDataPtr TWorkerCANDecoder::DecodePrepared(const TKXDataList& APrepared) {
  return FramesOf(APrepared.empty() ? nullptr : APrepared[0]);
}
