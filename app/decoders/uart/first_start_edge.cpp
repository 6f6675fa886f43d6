#include "decoders/uart/first_start_edge.h"

#include "decoders/levels/element_sections.h"
#include "decoders/serial/bit_count.h"
#include "decoders/uart/run_sections.h"
#include "decoders/uart/section_to_serial_worker.h"

#include "arrays/kx_array.h"
#include "arrays/records.h"
#include "arrays/uart_message.h"
#include "data/array_services.h"
#include "data/data_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr size_t kEdgeCandidates = 10;  // falling edges: two words' worth at least
constexpr int64_t kJudgedWords = 32;    // the span over which the candidates are compared

struct TFramingScore {
  int64_t Errors = 0, Valid = 0;
  bool BetterThan(const TFramingScore& other) const { return Valid - Errors > other.Valid - other.Errors; }
};

// The runs from `from` to `until`: runs before it dropped, one it falls in cut there.
TKXDataPtr RunsBetween(const TKXDataPtr& ARuns, const std::vector<TSection64>& runs, int64_t from, int64_t until,
                       bool is32) {
  std::vector<TSection64> kept;
  for (const TSection64& run : runs) {
    if (run.nEnd < from) continue;
    if (run.nBegin > until) break;
    kept.push_back({std::max(run.nBegin, from), run.nEnd});
  }
  const auto result = NewData<TKXCustomData>();
  result->SetArray(ElementSectionsArray(kept, ARuns->GetArray()->GetLow(), is32));
  result->SetBase(ARuns->GetBase());
  result->SetFlags(ARuns->GetFlags());
  return result;
}

TFramingScore Score(const TKXDataPtr& ARuns, const TWorkerSectionToSerial& AFraming) {
  const ComPtr<TWorkerSectionToSerial> trial = AFraming.FramingLike(AFraming.Baudrate());
  const TKXDataPtr words = trial->Process(ARuns);
  const ComPtr<IArrayNew> messages = words ? words->GetArray() : nullptr;
  const int64_t count = messages ? data_arrays::ArrayCount(messages.get()) : 0;
  TFramingScore score;
  if (count == 0) return score;
  constexpr uint16_t kNoWord = UART_FLAG_ISBREAK | UART_FLAG_ISMARKAFTERBREAK | UART_FLAG_ISIDLE;
  const data_arrays::TArrayData raw(messages.get());
  for (int64_t i = 0; i < count; ++i) {
    const TUARTMessage m = raw.As<TUARTMessage>()[i];
    if (m.flags & kNoWord) continue;
    // Bits in doubt are the sampling's, the same from any start edge: errors tell the edge.
    ++(UARTMessageValid(TUARTMessage{m.Data, uint16_t(m.flags & ~UART_FLAG_BITSINDOUBT)}) ? score.Valid : score.Errors);
  }
  return score;
}

}  // namespace

TKXDataPtr RunsFromFirstStartEdge(const TKXDataPtr& ARuns, const TWorkerSectionToSerial& AFraming) {
  bool is32 = false;
  if (!IsSectionIntData(ARuns, is32)) return ARuns;
  const TKXDataPtr base = ARuns->GetBase();
  const auto linear = QueryAs<IKXDataLinear>(base);
  const ComPtr<IArrayNew> baseArray = base ? base->GetArray() : nullptr;
  if (!linear || !baseArray || !(linear->GetDelta() > 0)) return ARuns;
  const std::vector<TSection64> runs = SectionsOf(ARuns->GetArray().get());
  if (runs.size() < 2) return ARuns;
  const double samplesPerBit = 1 / (linear->GetDelta() * AFraming.Baudrate());
  if (!std::isfinite(samplesPerBit)) return ARuns;
  const int64_t frameBits =
      int64_t(AFraming.DataBitCount()) + 2 + (AFraming.ParityKind() != spNone ? 1 : 0) + (AFraming.Multidrop() ? 1 : 0);
  // A run the record opens with began before it: its falling edge is no start edge the record
  // shows, but its word's start bit may be one of its last bit cells, followed by the word's
  // leading 0 data bits.
  const int64_t baseLow = baseArray->GetLow();
  const bool openedInSpace = runs[0].nBegin == baseLow;
  std::vector<int64_t> candidates;
  for (size_t i = openedInSpace ? 1 : 0; i < runs.size() && candidates.size() < kEdgeCandidates; ++i)
    candidates.push_back(runs[i].nBegin);
  if (candidates.empty()) return ARuns;
  if (openedInSpace)
    for (int64_t j = 1; j < frameBits; ++j) {
      const int64_t cell = runs[0].nEnd + 1 - SaturatedBitCount(std::nearbyint(double(j) * samplesPerBit));
      if (cell > baseLow) candidates.push_back(cell);
    }
  // Every candidate is judged up to the same sample, so one that skips words loses them.
  const int64_t latest = *std::max_element(candidates.begin(), candidates.end());
  const int64_t judged = SaturatedBitCount(std::ceil(double(kJudgedWords * frameBits) * samplesPerBit));
  const int64_t until = judged < baseArray->GetHigh() - latest ? latest + judged : baseArray->GetHigh();
  int64_t chosen = candidates.front();
  TFramingScore best = Score(RunsBetween(ARuns, runs, chosen, until, is32), AFraming);
  for (size_t c = 1; c < candidates.size() && best.Errors != 0; ++c) {
    const TFramingScore score = Score(RunsBetween(ARuns, runs, candidates[c], until, is32), AFraming);
    if (score.BetterThan(best)) {
      best = score;
      chosen = candidates[c];
    }
  }
  return chosen == runs[0].nBegin ? ARuns : RunsBetween(ARuns, runs, chosen, baseArray->GetHigh(), is32);
}
