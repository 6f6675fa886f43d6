/*
 * Decodes a clock line and a data line into SPI words by chaining two workers: the synchronous
 * decoder finds edges and samples bits, and the word builder groups the bits. DoProcess runs the
 * chain on one part; PrepareLines and DecodePrepared run it in two halves, the result of the first
 * going into the second. The thresholds live in the synchronous decoder as high and low levels,
 * and level and hysteresis are computed from them on demand. With automatic detection on, a line
 * whose levels are not settled has them looked for in its data before its edges are detected.
 */
#include "decoders/spi/spi_worker.h"

#include "decoders/edges/line_levels.h"
#include "decoders/spi/bits_to_word_worker.h"
#include "decoders/synchronous/synchronous_data_decoder_worker.h"

#include "arrays/record_arrays.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/empty_data.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by line, clock first. SetLevelAndHysteresis announces changes under these strings, so
// they have to match the property names published below.
const char* const kSPILevelNames[2] = {"LevelClock", "LevelData"};
const char* const kSPIHysteresisNames[2] = {"HysteresisClock", "HysteresisData"};

}  // namespace

TWorkerSPI::TWorkerSPI()
    : FWorkerSynchronousDataDecoder(NewData<TWorkerSynchronousDataDecoder>()),
      FWorkerBitsToWord(NewData<TWorkerBitsToWord>()) {
  FInputCount = 2;
  // SetBitOrder and SetWordSize only delegate, so a change the word builder reports reaches this
  // worker's listeners through this callback.
  FWorkerBitsToWord->SetOnPropertyChanged([this](TKXDataWorker*, const QString& sName) { PropertyChanged(sName); });
}

TWorkerSPI::~TWorkerSPI() = default;

const TPublishedClass* TWorkerSPI::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerSPI;
    TPublishedClass c(QStringLiteral("TWorkerSPI"));
    // Mode is published with 32 bits but held in 8. Without the clamp 256 would wrap to 0 and be
    // taken as mode 0; clamped to 255 it is ignored by SetMode.
    c.Publish<T>()
        .Property("LevelClock", &T::LevelClock, &T::SetLevelClock)
        .Property("LevelData", &T::LevelData, &T::SetLevelData)
        .Property("HysteresisClock", &T::HysteresisClock, &T::SetHysteresisClock)
        .Property("HysteresisData", &T::HysteresisData, &T::SetHysteresisData)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property(
            "Mode", [](const T& s) { return uint32_t(s.Mode()); },
            [](T& s, uint32_t v) { s.SetMode(uint8_t(std::min<uint32_t>(v, 0xFF))); });
    return c;
  }();
  return &cls;
}

// The midpoint of the two thresholds: 2.0 and 0.8 give a level of 1.4 and, below, a hysteresis of
// 1.2.
double TWorkerSPI::Level(int32_t AIndex) const {
  return (FWorkerSynchronousDataDecoder->GetHighLevel(AIndex) + FWorkerSynchronousDataDecoder->GetLowLevel(AIndex)) / 2;
}

double TWorkerSPI::Hysteresis(int32_t AIndex) const {
  return std::abs(FWorkerSynchronousDataDecoder->GetHighLevel(AIndex) -
                  FWorkerSynchronousDataDecoder->GetLowLevel(AIndex));
}

void TWorkerSPI::SetLevelAndHysteresis(int32_t AIndex, double ALevel, double AHysteresis) {
  // Read before the setters run, since both values derive from the thresholds and would afterwards
  // show the new state. A level of 1.5 with a hysteresis of 0.5 is stored as 1.75 and 1.25.
  const double level = Level(AIndex), hysteresis = Hysteresis(AIndex);
  if (ALevel == level && AHysteresis == hysteresis) return;
  FWorkerSynchronousDataDecoder->SetHighLevel(AIndex, ALevel + AHysteresis / 2);
  FWorkerSynchronousDataDecoder->SetLowLevel(AIndex, ALevel - AHysteresis / 2);
  if (ALevel != level) PropertyChanged(QLatin1String(kSPILevelNames[AIndex]));
  if (AHysteresis != hysteresis) PropertyChanged(QLatin1String(kSPIHysteresisNames[AIndex]));
}

void TWorkerSPI::SetLevel(int32_t AIndex, double value) {
  // A level that is no number would never switch the detector.
  if (!std::isfinite(value)) return;
  // A level written is a level given, the one in force too: it switches detection off either way.
  SetAutoDetectLevels(false);
  SetLevelAndHysteresis(AIndex, value, Hysteresis(AIndex));
}

void TWorkerSPI::SetHysteresis(int32_t AIndex, double value) {
  // The negated comparison also turns NaN away. Zero is accepted and puts both thresholds on the
  // level itself.
  if (!(value >= 0) || !std::isfinite(value)) return;
  SetAutoDetectLevels(false);
  SetLevelAndHysteresis(AIndex, Level(AIndex), value);
}

void TWorkerSPI::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  for (TSettledDetection& levels : FLevels) levels.Forget();
  PropertyChanged(QStringLiteral("AutoDetectLevels"));
}

void TWorkerSPI::SetMode(uint8_t value) {
  if (value > 3 || value == FMode) return;
  FMode = value;
  // Modes 0 and 3 differ in the clock's idle level but both sample on the rising edge, 1 and 2 on
  // the falling one. Going from 0 to 3 therefore leaves the sampler and its cache untouched.
  FWorkerSynchronousDataDecoder->SetClockEdge(value == 0 || value == 3 ? ceRising : ceFalling);
  PropertyChanged(QStringLiteral("Mode"));
}

TBitOrder TWorkerSPI::BitOrder() const { return FWorkerBitsToWord->BitOrder(); }
void TWorkerSPI::SetBitOrder(TBitOrder value) { FWorkerBitsToWord->SetBitOrder(value); }
int32_t TWorkerSPI::WordSize() const { return FWorkerBitsToWord->WordSize(); }
void TWorkerSPI::SetWordSize(int32_t value) { FWorkerBitsToWord->SetWordSize(value); }

void TWorkerSPI::InvalidateCache() {
  TKXDataWorkerMISO::InvalidateCache();
  // The sampler carries the last clock level and its output numbering from part to part, so a
  // reset has to reach the inner stages too, or a new stream would be joined to the old one.
  for (TSettledDetection& levels : FLevels) levels.ResetCache();
  FWorkerSynchronousDataDecoder->InvalidateCache();
  FWorkerBitsToWord->InvalidateCache();
}

TKXDataPtr TWorkerSPI::GetEmptyResult() {
  const ComPtr<IKXDataFactory> axis = CreateDataFactory(nullptr);
  axis->SetDelta(1);
  const TKXDataPtr sections = CreateEmptySectionData(axis->Build(), 0, 0, 0, true);
  const ComPtr<IKXDataFactory> result = CreateDataFactory(nullptr);
  result->SetArray(ComPtr<IArrayNew>(new TKXArraySPIMessage(0, 0)));
  result->SetBase(sections);
  result->SetFlags(kDataFinal);
  return result->Build();
}

bool TWorkerSPI::AwaitsLeadingSamples(int32_t ALine) const {
  // The range check comes first, so a line number outside 0 and 1 answers false without reading
  // FLevels.
  return ALine >= 0 && ALine < 2 && FAutoDetectLevels && !FLevels[ALine].Settled();
}

void TWorkerSPI::DetectLineLevelsOf(int32_t ALine, const TKXDataPtr& AData) {
  double level = 0, hysteresis = 0;
  if (!AData || !DetectLineLevels(AData, level, hysteresis)) return;
  // SetLevel would switch automatic detection off. The line is settled only after a successful
  // detection; otherwise the current thresholds stay and a later part can try again.
  SetLevelAndHysteresis(ALine, level, hysteresis);
  FLevels[ALine].Settle();
}

void TWorkerSPI::DetectLevels(const TKXDataPtr (&ALines)[2]) {
  for (int32_t i = 0; i < 2; ++i)
    if (AwaitsLeadingSamples(i)) DetectLineLevelsOf(i, ALines[i]);
}

void TWorkerSPI::TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) {
  // A settled line ignores further leading samples, so a repeated call does not move its
  // thresholds.
  if (!AwaitsLeadingSamples(ALine)) return;
  DetectLineLevelsOf(ALine, ALeading);
  FLevels[ALine].AfterLeadingSamples(AWholeLine);
}

TKXDataPtr TWorkerSPI::WordsOf(const TKXDataPtr& ABits) {
  const TKXDataPtr words = ABits ? FWorkerBitsToWord->Process(ABits) : nullptr;
  if (!words) return nullptr;
  const ComPtr<IArrayNew> values = words->GetArray();
  const int64_t n = data_arrays::ArrayCount(values.get());
  // The messages keep the low index of the words, so their numbering is that of the word builder.
  const ComPtr<TKXArraySPIMessage> messages(new TKXArraySPIMessage(n, values->GetLow()));
  const auto numeric = QueryAs<IKXDataNumeric>(words);
  const uint8_t size = uint8_t(FWorkerBitsToWord->WordSize());
  for (int64_t k = 0; k < n; ++k)
    messages->SetItem(values->GetLow() + k, TSPIMessage{uint32_t(numeric->GetValue(values->GetLow() + k)), size});
  const ComPtr<IKXDataFactory> result = CreateDataFactory(words, false);
  result->SetArray(messages);
  // The elements are now records of value and word size, no longer plain numbers, so the numeric
  // and ranged views are switched off.
  result->SetRanged(false);
  result->SetNumeric(false);
  return result->Build();
}

void TWorkerSPI::DoProcess() {
  const TKXDataPtr lines[2] = {InputCount() >= 1 ? GetInput(0) : nullptr, InputCount() == 2 ? GetInput(1) : nullptr};
  DetectLevels(lines);
  TKXDataPtr bits;
  FWorkerSynchronousDataDecoder->Process({lines[0], lines[1]}, {&bits});
  GetOutput(0) = WordsOf(bits);
}

TKXDataList TWorkerSPI::PrepareLines(const TKXDataList& ALines) {
  const TKXDataPtr lines[2] = {ALines.size() >= 1 ? ALines[0] : nullptr, ALines.size() == 2 ? ALines[1] : nullptr};
  DetectLevels(lines);
  return FWorkerSynchronousDataDecoder->AlignedEdges({lines[0], lines[1]});
}

TKXDataPtr TWorkerSPI::DecodePrepared(const TKXDataList& APrepared) {
  TKXDataPtr bits;
  // Uses only the sampler and the word builder, while PrepareLines uses only level and edge
  // stages. That lets the first half run a part ahead, as long as each half sees the parts in
  // stream order.
  FWorkerSynchronousDataDecoder->SampleBits(APrepared, {&bits});
  return WordsOf(bits);
}
