#include "decoders/uart/baud_rate_framing.h"

#include "decoders/uart/bit_duration_worker.h"
#include "decoders/uart/first_start_edge.h"
#include "decoders/uart/section_to_serial_worker.h"

#include "arrays/uart_message.h"
#include "data/array_services.h"
#include "data/data_flags.h"
#include "data/data_queries.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A wrong rate fails about every other stop bit and parity bit. A right one fails stop bits only
// where the line was damaged, and parity where the sender meant it; short lines allow none.
constexpr double kMostStopBitErrorShare = 0.1;
// The runs of a single word fit grids of many lengths.
constexpr int64_t kLeastWords = 2;
constexpr double kMostParityErrorShare = 0.4;
// Inside a word every change of level lies on the measured grid from its start edge, within a
// sample, a twentieth of a bit of jitter and the shift of unequal edges; a grid a few percent off
// misplaces those at the end of the words.
constexpr double kJitterOfBit = 0.05;
constexpr int64_t kChangesAMisplacedOne = 20;

std::vector<TSection64> SectionsOf(IArrayNew* AArray) {
  std::vector<TSection64> sections;
  if (!AArray) return sections;
  for (int64_t i = AArray->GetLow(); i <= AArray->GetHigh(); ++i) sections.push_back(ReadSectionItem(AArray, i));
  return sections;
}

// The changes of level inside the words that lie off the grid, and all of them.
void CountMisplacedChanges(const std::vector<TSection64>& runs, const std::vector<TSection64>& words,
                           const std::vector<bool>& isWord, double samplesPerBit, double tolerance, int64_t& misplaced,
                           int64_t& changes, double& squares) {
  std::vector<int64_t> at;
  at.reserve(2 * runs.size());
  for (const TSection64& r : runs) {
    at.push_back(r.nBegin);
    at.push_back(r.nEnd + 1);
  }
  size_t next = 0;
  for (size_t w = 0; w < words.size(); ++w) {
    if (!isWord[w]) continue;
    while (next < at.size() && at[next] <= words[w].nBegin) ++next;
    for (size_t k = next; k < at.size() && at[k] <= words[w].nEnd; ++k) {
      const double offset = double(at[k] - words[w].nBegin);
      ++changes;
      const double off = offset - std::nearbyint(offset / samplesPerBit) * samplesPerBit;
      squares += off * off;
      if (std::fabs(off) > tolerance) ++misplaced;
    }
  }
}

}  // namespace

TFramingFit FramingMisfit(const TWorkerSectionToSerial& AFraming, const TKXDataPtr& ASections, double ABaudrate,
                          const TBitDurationCandidate& AGrid) {
  constexpr TFramingFit kNoFraming{std::numeric_limits<double>::quiet_NaN(), 0};
  const auto trial = NewData<TWorkerSectionToSerial>();
  trial->SetInvert(AFraming.Invert());
  trial->SetBaudrate(ABaudrate);
  trial->SetBreakWidthMin(AFraming.BreakWidthMin());
  trial->SetMarkAfterBreakWidthMin(AFraming.MarkAfterBreakWidthMin());
  trial->SetDataBitCount(AFraming.DataBitCount());
  trial->SetParityKind(AFraming.ParityKind());
  trial->SetCheckParity(AFraming.CheckParity());
  trial->SetStopBitKind(AFraming.StopBitKind());
  trial->SetMultidrop(AFraming.Multidrop());
  // A whole record may begin inside back-to-back words: framed from where they begin, as the
  // decoder frames such records.
  const uint32_t flags = ASections->GetFlags();
  const TKXDataPtr runs =
      (flags & kDataFinal) && !(flags & kDataContinuation) ? RunsFromFirstStartEdge(ASections, *trial) : ASections;
  const TKXDataPtr framed = trial->Process(runs);
  const ComPtr<IArrayNew> messages = framed ? framed->GetArray() : nullptr;
  const int64_t count = messages ? data_arrays::ArrayCount(messages.get()) : 0;
  if (count <= 0) return kNoFraming;
  int64_t words = 0, stopErrors = 0, parityErrors = 0;
  std::vector<bool> isWord;
  {
    const data_arrays::TArrayData raw(messages.get());
    for (int64_t i = 0; i < count; ++i) {
      const TUARTMessage m = raw.As<TUARTMessage>()[i];
      isWord.push_back(UARTMessageIsData(m) && !(m.flags & UART_FLAG_ISIDLE));
      if (!isWord.back()) continue;
      ++words;
      if (!UARTMessageStopBitValid(m)) ++stopErrors;
      if (!UARTMessageParityValid(m)) ++parityErrors;
    }
  }
  if (words < kLeastWords || double(stopErrors) > kMostStopBitErrorShare * double(words) ||
      double(parityErrors) > kMostParityErrorShare * double(words))
    return kNoFraming;
  const TKXDataPtr places = framed->GetBase();
  const auto linear = QueryAs<IKXDataLinear>(GetRootBase(runs, true));
  if (!places || !linear) return kNoFraming;
  int64_t misplaced = 0, changes = 0;
  double squares = 0;
  const double samplesPerBit = AGrid.Duration / linear->GetDelta();
  CountMisplacedChanges(SectionsOf(runs->GetArray().get()), SectionsOf(places->GetArray().get()), isWord, samplesPerBit,
                        1 + kJitterOfBit * samplesPerBit + 2 * std::fabs(AGrid.Shift), misplaced, changes, squares);
  if (misplaced * kChangesAMisplacedOne > changes) return kNoFraming;
  return {changes > 0 ? std::sqrt(squares / double(changes)) : 0, changes};
}
