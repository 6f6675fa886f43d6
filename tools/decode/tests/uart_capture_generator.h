#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// UART captures with their ground truth: words sent as a transmitter sends them (start bit,
// data bits in either order, parity, stop bits), breaks, gaps of idle line, and a transmitter
// clock off by a given factor. A sample is 1 where the line is at mark (an idle-high logic line).

#include <cstdint>
#include <random>
#include <vector>

enum class TUartParity { None, Odd, Even, Mark, Space };

struct TUartFormat {
  int32_t DataBits = 8;
  TUartParity Parity = TUartParity::None;
  double StopBits = 1;
  bool MsbFirst = false;
};

struct TUartTruth {
  uint16_t Value = 0;
  bool Break = false;
  bool ParityError = false;  // the word was sent with the wrong parity bit
  int64_t FirstSample = 0;   // the start edge
  int64_t LastSample = 0;    // the last sample of the last stop bit (of the break: its last low sample)
};

struct TUartEvent {
  uint16_t Value = 0;
  bool Break = false;  // a low line for BreakBits bits instead of a word
  double BreakBits = 0;
  double GapBitsBefore = 1;  // idle mark before the event
  bool WrongParity = false;
};

struct TUartCapture {
  std::vector<uint8_t> Samples;
  std::vector<TUartTruth> Words;
};

// ASamplesPerBit of the receiver; the transmitter's bits last ASamplesPerBit * (1 + ABaudError).
TUartCapture GenerateUartCapture(const std::vector<TUartEvent>& AEvents, const TUartFormat& AFormat,
                                 double ASamplesPerBit, double ABaudError = 0, double ATrailingIdleBits = 12);
// Random words, an eighth of them with the wrong parity bit (and a break now and then when
// ABreaks), with random gaps of up to AMaxGapBits
// until ASampleCount samples are filled.
TUartCapture RandomUartCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerBit, const TUartFormat& AFormat,
                               double AMaxGapBits, bool ABreaks, double ABaudError = 0);
