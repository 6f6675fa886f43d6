#include "decoders/uart/baud_rate_framing.h"

#include "decoders/levels/element_sections.h"
#include "decoders/uart/bit_duration_worker.h"
#include "decoders/uart/first_start_edge.h"
#include "decoders/uart/run_sections.h"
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
// Breaks are rare, a frame's worth of space each: a rate at which most of the line's space is in
// breaks reads a few glitches as its words.
constexpr double kMostBreakShareOfSpace = 0.5;
// As many runs as the bit duration is measured from.
constexpr int64_t kMostRunsFramed = 4096;

// The changes of level inside the words that lie off the grid, and all of them; the sums of their
// squared distances from it as they lie and with the changes back to mark moved by the shift of
// unequal edges, which lengthen the runs of space by it.
void CountMisplacedChanges(const std::vector<TSection64>& runs, const std::vector<TSection64>& words,
                           const std::vector<bool>& isWord, double samplesPerBit, double shift, double tolerance,
                           int64_t& misplaced, int64_t& changes, double& squares, double& shiftedSquares) {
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
    // A word ends at the change after its stop bits: the next start edge of back-to-back words lies
    // there, at a half bit with one and a half stop bits, and is no change inside the word.
    for (size_t k = next; k < at.size() && at[k] < words[w].nEnd; ++k) {
      const double offset = double(at[k] - words[w].nBegin);
      ++changes;
      const double off = offset - std::nearbyint(offset / samplesPerBit) * samplesPerBit;
      squares += off * off;
      if (std::fabs(off) > tolerance) ++misplaced;
      const double shifted = offset - (k & 1 ? shift : 0);
      const double shiftedOff = shifted - std::nearbyint(shifted / samplesPerBit) * samplesPerBit;
      shiftedSquares += shiftedOff * shiftedOff;
    }
  }
}

int64_t SamplesOf(const std::vector<TSection64>& sections) {
  int64_t samples = 0;
  for (const TSection64& s : sections) samples += s.nEnd - s.nBegin + 1;
  return samples;
}

}  // namespace

TFramingFit FramingMisfit(const TWorkerSectionToSerial& AFraming, const TKXDataPtr& ASections, double ABaudrate,
                          const TBitDurationCandidate& AGrid) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  constexpr TFramingFit kNoFraming{kNone, kNone, 0};
  const ComPtr<TWorkerSectionToSerial> trial = AFraming.FramingLike(ABaudrate);
  bool is32 = false;
  if (!IsSectionIntData(ASections, is32)) return kNoFraming;
  // A whole record may begin inside back-to-back words: framed from where they begin, as the
  // decoder frames such records.
  const uint32_t flags = ASections->GetFlags();
  const TKXDataPtr first = FirstRuns(ASections, kMostRunsFramed);
  const TKXDataPtr runs =
      (flags & kDataFinal) && !(flags & kDataContinuation) ? RunsFromFirstStartEdge(first, *trial) : first;
  const TKXDataPtr framed = trial->Process(runs);
  const ComPtr<IArrayNew> messages = framed ? framed->GetArray() : nullptr;
  const int64_t count = messages ? data_arrays::ArrayCount(messages.get()) : 0;
  if (count <= 0) return kNoFraming;
  const TKXDataPtr places = framed->GetBase();
  const auto linear = QueryAs<IKXDataLinear>(GetRootBase(runs, true));
  if (!places || !linear) return kNoFraming;
  const std::vector<TSection64> elements = SectionsOf(places->GetArray().get());
  const std::vector<TSection64> spaceRuns = SectionsOf(runs->GetArray().get());
  int64_t words = 0, stopErrors = 0, parityErrors = 0, breaks = 0, breakSpace = 0, inDoubt = 0;
  std::vector<bool> isWord;
  std::vector<std::pair<int64_t, uint16_t>> read;
  {
    const data_arrays::TArrayData raw(messages.get());
    for (int64_t i = 0; i < count; ++i) {
      const TUARTMessage m = raw.As<TUARTMessage>()[i];
      isWord.push_back(UARTMessageIsData(m) && !(m.flags & UART_FLAG_ISIDLE));
      if (UARTMessageIsBreak(m) && size_t(i) < elements.size()) {
        ++breaks;
        breakSpace += elements[size_t(i)].nEnd - elements[size_t(i)].nBegin + 1;
      }
      if (!isWord.back()) continue;
      ++words;
      if (size_t(i) < elements.size()) read.emplace_back(elements[size_t(i)].nBegin, m.Data);
      if (!UARTMessageStopBitValid(m)) ++stopErrors;
      if (!UARTMessageParityValid(m)) ++parityErrors;
      if (m.flags & UART_FLAG_BITSINDOUBT) ++inDoubt;
    }
  }

  // A line framed at a multiple of its rate reads its runs of space as words of 0 bits and breaks:
  // where the framing expects no breaks, each counts as a framing error.
  const int64_t framingErrors = stopErrors + (AFraming.BreakWidthMin() == 0 ? breaks : 0);
  if (words < kLeastWords || double(framingErrors) > kMostStopBitErrorShare * double(words + breaks) ||
      double(parityErrors) > kMostParityErrorShare * double(words) ||
      double(breakSpace) > kMostBreakShareOfSpace * double(SamplesOf(spaceRuns)))
    return kNoFraming;
  int64_t misplaced = 0, changes = 0;
  double squares = 0, shiftedSquares = 0;
  const double samplesPerBit = AGrid.Duration / linear->GetDelta();
  CountMisplacedChanges(spaceRuns, elements, isWord, samplesPerBit, AGrid.Shift,
                        1 + kJitterOfBit * samplesPerBit + 2 * std::fabs(AGrid.Shift), misplaced, changes, squares,
                        shiftedSquares);
  if (misplaced * kChangesAMisplacedOne > changes) return kNoFraming;
  const auto rootMean = [changes](double sum) { return changes > 0 ? std::sqrt(sum / double(changes)) : 0; };
  return {rootMean(squares), rootMean(shiftedSquares), changes, words, stopErrors, parityErrors, breaks, inDoubt,
          samplesPerBit,     std::move(read)};
}
