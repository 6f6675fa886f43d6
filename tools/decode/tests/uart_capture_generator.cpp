/*
 * Renders UART events as one byte per sample and records, for each word or break, its value and
 * the samples where it begins and ends. The random generator only builds a list of events and
 * hands it to the deterministic one, then pads or cuts the result to the requested length. Both
 * truth positions come from the number of samples already written, so each is taken between the
 * right two holds.
 */
#include "uart_capture_generator.h"

#include <algorithm>
#include <cmath>

namespace {

// The bit that completes the count of ones: 0x07 has three, so Odd gives 0 and Even gives 1.
bool UartParityBit(TUartParity parity, uint16_t value, int32_t bits) {
  int ones = 0;
  for (int32_t i = 0; i < bits; ++i) ones += (value >> i) & 1;
  switch (parity) {
    case TUartParity::Odd: return ones % 2 == 0;
    case TUartParity::Even: return ones % 2 == 1;
    case TUartParity::Mark: return true;
    default: return false;
  }
}

class TUartLine {
 public:
  TUartLine(TUartCapture& capture, double samplesPerBit) : FCapture(capture), FSamplesPerBit(samplesPerBit) {}
  // Holds the line at level for bits bit periods.
  void Hold(bool level, double bits) {
    // Time adds up unrounded and only the end is rounded, so fractional bit lengths never drift:
    // at 2.5 samples per bit, three bits end at samples 3, 5 and 8, lasting 3, 2 and 3.
    FTime += bits * FSamplesPerBit;
    const int64_t end = int64_t(std::llround(FTime));
    while (int64_t(FCapture.Samples.size()) < end) FCapture.Samples.push_back(level ? 1 : 0);
  }
  int64_t Position() const { return int64_t(FCapture.Samples.size()); }

 private:
  TUartCapture& FCapture;
  double FSamplesPerBit;
  double FTime = 0;
};

}  // namespace

TUartCapture GenerateUartCapture(const std::vector<TUartEvent>& AEvents, const TUartFormat& AFormat,
                                 double ASamplesPerBit, double ABaudError, double ATrailingIdleBits) {
  TUartCapture capture;
  TUartLine line(capture, ASamplesPerBit * (1 + ABaudError));
  for (const TUartEvent& e : AEvents) {
    line.Hold(true, e.GapBitsBefore);
    TUartTruth truth;
    // Read after the gap and before the start bit, so it indexes the first low sample.
    truth.FirstSample = line.Position();
    truth.Break = e.Break;
    if (e.Break) {
      line.Hold(false, e.BreakBits);
      truth.LastSample = line.Position() - 1;
      capture.Words.push_back(truth);
      continue;
    }
    // Bits above the word size are dropped here, so the truth holds what the line carries.
    const uint16_t value = uint16_t(e.Value & ((1u << AFormat.DataBits) - 1));
    truth.Value = value;
    truth.ParityError = e.WrongParity && AFormat.Parity != TUartParity::None;
    line.Hold(false, 1);
    for (int32_t i = 0; i < AFormat.DataBits; ++i) {
      const int32_t bit = AFormat.MsbFirst ? AFormat.DataBits - 1 - i : i;
      line.Hold((value >> bit) & 1, 1);
    }
    if (AFormat.Parity != TUartParity::None)
      line.Hold(UartParityBit(AFormat.Parity, value, AFormat.DataBits) != e.WrongParity, 1);
    line.Hold(true, AFormat.StopBits);
    truth.LastSample = line.Position() - 1;
    capture.Words.push_back(truth);
  }
  line.Hold(true, ATrailingIdleBits);
  return capture;
}

TUartCapture RandomUartCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerBit, const TUartFormat& AFormat,
                               double AMaxGapBits, bool ABreaks, double ABaudError) {
  std::mt19937 random(ASeed);
  std::uniform_int_distribution<int> value(0, (1 << AFormat.DataBits) - 1);
  std::uniform_real_distribution<double> gap(1, std::max(1.0, AMaxGapBits));
  std::uniform_int_distribution<int> kind(0, 49);
  // One bit more than a word takes: 8N1 gives 11 for the 10 sent. Breaks built on it last 13 to 20
  // bits there, longer than any word.
  const double frameBits = 2 + AFormat.DataBits + (AFormat.Parity != TUartParity::None ? 1 : 0) + AFormat.StopBits;
  std::vector<TUartEvent> events;
  double bits = 12;
  while (bits * ASamplesPerBit * (1 + ABaudError) < double(ASampleCount)) {
    TUartEvent e;
    e.GapBitsBefore = gap(random);
    // Without ABreaks this draws nothing, so the flag changes the whole sequence of a seed.
    if (ABreaks && kind(random) == 0) {
      e.Break = true;
      e.BreakBits = frameBits + 2 + double(kind(random) % 8);
      // A mark after the break of at least two bits keeps the next start edge apart.
      e.GapBitsBefore = std::max(e.GapBitsBefore, 2.0);
      bits += e.BreakBits + 2;
    } else {
      e.Value = uint16_t(value(random));
      e.WrongParity = kind(random) % 8 == 1;  // ignored without parity
    }
    bits += e.GapBitsBefore + frameBits;
    events.push_back(e);
  }
  TUartCapture capture = GenerateUartCapture(events, AFormat, ASamplesPerBit, ABaudError, 12);
  capture.Samples.resize(std::max(capture.Samples.size(), size_t(ASampleCount)), 1);
  // The last event may run past the end. A word cut short loses its truth, though its first
  // samples stay; words are in time order, so checking from the back is enough.
  if (int64_t(capture.Samples.size()) > ASampleCount) {
    capture.Samples.resize(size_t(ASampleCount));
    while (!capture.Words.empty() && capture.Words.back().LastSample >= ASampleCount) capture.Words.pop_back();
  }
  return capture;
}
