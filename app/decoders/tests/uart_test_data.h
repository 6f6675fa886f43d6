#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// UART lines for the decoder tests: generated captures as sampled signals, their level runs, and
// the decoded elements read back as plain values.

#include "decoders/levels/detect_levels_worker.h"
#include "decoders/tests/decoder_test_data.h"

#include "arrays/uart_message.h"
#include "data/data_factory.h"

#include "uart_capture_generator.h"

#include <ostream>

struct TUartElement {
  uint16_t Data;
  uint16_t Flags;
  int64_t Begin;
  int64_t End;
  bool operator==(const TUartElement&) const = default;
};

inline void PrintTo(const TUartElement& e, std::ostream* os) {
  *os << std::hex << "{0x" << e.Data << " 0x" << e.Flags << std::dec << " " << e.Begin << ".." << e.End << "}";
}

// The capture as volts of a 3.3 V logic line at 1 MS/s (unless given).
inline TKXDataPtr UartLineSignal(const TUartCapture& capture, double delta = 1e-6, double high = 3.3) {
  std::vector<double> volts;
  volts.reserve(capture.Samples.size());
  for (uint8_t s : capture.Samples) volts.push_back(s ? high : 0.0);
  return SignalOf(vtFloat64, volts, delta);
}

// The capture as the parts of a stream cut at ACuts, as a capture tool streams one: slices of one
// time axis (at 1 MS/s unless given), each a continuation of the one before it.
inline std::vector<TKXDataPtr> UartLineParts(const TUartCapture& capture, const std::vector<int64_t>& ACuts,
                                             double delta = 1e-6, double high = 3.3) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(0);
  factory->SetDelta(delta);
  const TKXDataPtr axis = factory->Build();
  std::vector<TKXDataPtr> parts;
  const int64_t n = int64_t(capture.Samples.size());
  for (size_t i = 0; i <= ACuts.size(); ++i) {
    const int64_t from = i == 0 ? 0 : ACuts[i - 1], to = i < ACuts.size() ? ACuts[i] - 1 : n - 1;
    std::vector<double> volts;
    for (int64_t k = from; k <= to; ++k) volts.push_back(capture.Samples[size_t(k)] ? high : 0.0);
    const auto part = NewData<TKXDataNumeric>();
    part->SetArray(ArrayOf(vtFloat64, volts, from));
    part->SetBase(CropDataFromTo(axis, from, to, 1, 0, 0));
    part->SetFlags(kDataContinuous | (i > 0 ? kDataContinuation : 0) | (i == ACuts.size() ? kDataFinal : 0));
    parts.push_back(part);
  }
  return parts;
}

// The low runs of a logic line: the logical 0 runs of the framing.
inline TKXDataPtr UartLowRuns(const TKXDataPtr& signal) { return TWorkerDetectLevels::Perform(signal, 0.8, 2.0); }

inline std::vector<TUartElement> UartElements(const TKXDataPtr& decoded) {
  std::vector<TUartElement> result;
  if (!decoded) return result;
  const ComPtr<IArrayNew> messages = decoded->GetArray();
  const std::vector<TSection64> ranges = Sections(decoded->GetBase());
  const data_arrays::TArrayData raw(messages->GetLength() > 0 ? messages.get() : nullptr);
  for (int32_t i = 0; i < messages->GetLength(); ++i) {
    const TUARTMessage m = raw.As<TUARTMessage>()[i];
    result.push_back(TUartElement{m.Data, m.flags, ranges[size_t(i)].nBegin, ranges[size_t(i)].nEnd});
  }
  return result;
}
