// SPDX-License-Identifier: GPL-3.0-or-later
// Decoders in two stages: each line's edges or runs found up to three parts ahead of their
// decoding, each step of that stage three parts ahead of the next, give, part by part, what the
// decoder's Process gives.

#include "decoders/can/can_decoder_worker.h"
#include "decoders/i2c/i2c_decoder_worker.h"
#include "decoders/lin/lin_decoder_worker.h"
#include "decoders/spi/bits_to_word_worker.h"
#include "decoders/spi/spi_worker.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/tests/decoded_records.h"
#include "decoders/tests/decoder_test_data.h"
#include "decoders/tests/probed_line_data.h"

#include "i2c_capture_generator.h"
#include "spi_capture_generator.h"
#include "uart_bus_capture_generator.h"
#include "uart_capture_generator.h"

#include "arrays/data_exceptions.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

constexpr size_t kAhead = 3;

// Every line cut at the same samples into the parts of one stream; part k holds each line's k-th.
std::vector<TKXDataList> PartsOf(const TKXDataList& ALines, const std::vector<int64_t>& ACuts) {
  std::vector<TKXDataList> parts;
  for (const TKXDataPtr& line : ALines) {
    const std::vector<TKXDataPtr> cut = CutRecord(line, ACuts);
    parts.resize(cut.size());
    for (size_t k = 0; k < cut.size(); ++k) parts[k].push_back(cut[k]);
  }
  return parts;
}

// A first part of one sample, then parts of 1777; parts of 9001 after 5000; one whole record.
const std::pair<int64_t, int64_t> kCutsEvery[] = {{1, 1777}, {5000, 9001}, {int64_t(1) << 40, 1}};

// Cuts every AStep samples, the first after AFirst.
std::vector<int64_t> Cuts(int64_t ATotal, int64_t AFirst, int64_t AStep) {
  std::vector<int64_t> cuts;
  for (int64_t at = AFirst; at < ATotal; at += AStep) cuts.push_back(at);
  return cuts;
}

template <class TRecord>
std::vector<std::string> ElementsOf(const TKXDataPtr& AOut) {
  std::vector<std::string> elements = RecordsOf<TRecord>(AOut);
  if (AOut && AOut->GetBase())
    for (const TSection64& s : Sections(AOut->GetBase()))
      elements.push_back(std::to_string(s.nBegin) + ".." + std::to_string(s.nEnd));
  return elements;
}

TKXDataPtr Whole(TKXDataWorkerSISO& AWorker, const TKXDataList& ALines) { return AWorker.Process(ALines[0]); }
TKXDataPtr Whole(TKXDataWorkerMISO& AWorker, const TKXDataList& ALines) { return AWorker.Process(ALines); }

template <class TRecord, class TWorker>
void ExpectTheStagesGiveWhatProcessGives(const std::vector<TKXDataList>& AParts, void (*AConfigure)(TWorker&)) {
  const ComPtr<TWorker> whole = NewData<TWorker>(), staged = NewData<TWorker>();
  AConfigure(*whole);
  AConfigure(*staged);
  std::vector<std::vector<std::string>> expected, got;
  size_t elements = 0;
  for (const TKXDataList& part : AParts) {
    expected.push_back(ElementsOf<TRecord>(Whole(*whole, part)));
    elements += expected.back().size();
  }
  // Step j of the first stage runs up to (steps - j) * kAhead parts ahead of the decoding.
  const size_t steps = size_t(staged->PrepareStepCount());
  std::vector<std::deque<TKXDataList>> prepared(steps);
  std::vector<size_t> next(steps, 0);
  for (size_t k = 0; k < AParts.size(); ++k) {
    for (size_t j = 0; j < steps; ++j)
      for (; next[j] < AParts.size() && next[j] <= k + (steps - j) * kAhead; ++next[j]) {
        TKXDataList in = j == 0 ? AParts[next[j]] : prepared[j - 1].front();
        if (j > 0) prepared[j - 1].pop_front();
        prepared[j].push_back(staged->PrepareStep(int32_t(j), in));
      }
    got.push_back(ElementsOf<TRecord>(staged->DecodePrepared(prepared.back().front())));
    prepared.back().pop_front();
  }
  EXPECT_GT(elements, 20u);
  EXPECT_EQ(got, expected);
}

// ALines lines of the capture's samples on a probe, streamed in parts cut in several ways.
template <class TRecord, class TWorker>
void ExpectTheStagesGiveWhatProcessGives(
    const std::vector<uint8_t>& ASamples, int32_t ALines, const TProbe& AProbe, double ADelta,
    void (*AConfigure)(TWorker&) = [](TWorker&) {}) {
  TKXDataList lines;
  for (int32_t bit = 0; bit < ALines; ++bit) lines.push_back(ProbedLine(ASamples, bit, AProbe, ADelta));
  const int64_t total = int64_t(ASamples.size());
  for (const auto& [first, step] : kCutsEvery) {
    SCOPED_TRACE(testing::Message() << "cuts from " << first << " every " << step);
    ExpectTheStagesGiveWhatProcessGives<TRecord, TWorker>(PartsOf(lines, Cuts(total, first, step)), AConfigure);
  }
}

TProbe NoisyProbe() {
  TProbe probe;
  probe.Noise = 0.033;
  probe.EdgeSamples = 3;
  return probe;
}

// Automatic levels and baud rate, found from the first parts of a noisy line.
TEST(StagedDecoders, SerialWordsOfAStreamCutAnywhere) {
  const TUartCapture capture = RandomUartCapture(11, 60000, 25, {}, 8, true);
  // A first part of 1777 samples shows too little of the line to read its sense from, and words
  // framed in the wrong sense frame at no rate: the sense is given.
  ExpectTheStagesGiveWhatProcessGives<TUARTMessage, TWorkerSerialDecoder>(
      capture.Samples, 1, NoisyProbe(), 1e-6, [](TWorkerSerialDecoder& w) { w.SetInvert(true); });
}

// LIN frames of the UART chain's words, at 19200 Bd on a 12 V bus.
TEST(StagedDecoders, LINFramesOfAStreamCutAnywhere) {
  const TLinCapture capture = RandomLinCapture(4, 60, 1e6 / 19200, true, TLinFault::None);
  TProbe probe = NoisyProbe();
  probe.High = 12;
  probe.FullScale = 20;
  ExpectTheStagesGiveWhatProcessGives<TLINMessage, TWorkerLINDecoder>(capture.Samples, 1, probe, 1e-6);
}

TEST(StagedDecoders, I2CMessagesOfAStreamCutAnywhere) {
  const TI2CCapture capture = RandomI2CCapture(3, 60000, 40, false);
  ExpectTheStagesGiveWhatProcessGives<TI2CMessage, TWorkerI2CDecoder>(capture.Samples, 2, NoisyProbe(), 1e-6);
}

// The levels the decoder tool gives logic lines, of each line's edges or of both lines read
// together.
void LogicLevels(TWorkerI2CDecoder& w) {
  w.SetLevelSCL(0.5), w.SetLevelSDA(0.5);
  w.SetHysteresisSCL(0.2), w.SetHysteresisSDA(0.2);
}
void PairedLogicLevels(TWorkerI2CDecoder& w) {
  LogicLevels(w);
  w.SetPairedByteLines(true);
}

// A logic capture's lines as bytes of 0 and 1, read together, decode as each line's edges do: by
// Process and through the stages, for every cut.
TEST(StagedDecoders, I2CMessagesOfPairedByteLinesAreThoseOfEachLinesEdges) {
  const TI2CCapture capture = RandomI2CCapture(4, 60000, 10, true);
  TKXDataList lines;
  for (int32_t bit = 0; bit < 2; ++bit) {
    std::vector<uint8_t> levels;
    for (uint8_t s : capture.Samples) levels.push_back(uint8_t((s >> bit) & 1));
    lines.push_back(SignalOf(vtUInt8, levels, 1e-6));
  }
  const int64_t total = int64_t(capture.Samples.size());
  for (const auto& [first, step] : kCutsEvery) {
    SCOPED_TRACE(testing::Message() << "cuts from " << first << " every " << step);
    const std::vector<TKXDataList> parts = PartsOf(lines, Cuts(total, first, step));
    const ComPtr<TWorkerI2CDecoder> each = NewData<TWorkerI2CDecoder>(), paired = NewData<TWorkerI2CDecoder>();
    LogicLevels(*each);
    PairedLogicLevels(*paired);
    size_t elements = 0;
    for (const TKXDataList& part : parts) {
      const std::vector<std::string> expected = ElementsOf<TI2CMessage>(each->Process(part));
      EXPECT_EQ(ElementsOf<TI2CMessage>(paired->Process(part)), expected);
      elements += expected.size();
    }
    EXPECT_GT(elements, 100u);
    ExpectTheStagesGiveWhatProcessGives<TI2CMessage, TWorkerI2CDecoder>(parts, PairedLogicLevels);
  }
}

// Paired lines come together or not at all: one alone is refused, not taken for a silent line.
TEST(StagedDecoders, PairedByteLinesRefuseALineAlone) {
  const ComPtr<TWorkerI2CDecoder> decoder = NewData<TWorkerI2CDecoder>();
  decoder->SetPairedByteLines(true);
  const TKXDataPtr line = SignalOf(vtUInt8, std::vector<uint8_t>(100, 1), 1e-6);
  EXPECT_THROW(decoder->Process({line, nullptr}), EKXDUnsupportedInputData);
  EXPECT_THROW(decoder->PrepareStep(0, {nullptr, line}), EKXDUnsupportedInputData);
}

// Frames run on across the parts.
TEST(StagedDecoders, CANFramesOfAStreamCutAnywhere) {
  std::mt19937 random(21);
  const TCanCapture capture = GenerateCanCapture(RandomCanFrames(random, 40), 20);
  // The capture is 1 where the bus is recessive; the differential voltage is 2 V dominant.
  std::vector<uint8_t> dominant;
  for (uint8_t s : capture.Samples) dominant.push_back(s ? 0 : 1);
  TProbe probe = NoisyProbe();
  probe.High = 2;
  ExpectTheStagesGiveWhatProcessGives<TCANMessage, TWorkerCANDecoder>(
      dominant, 1, probe, 1e-7, [](TWorkerCANDecoder& w) { w.SetBitRate(500000); });
}

// Words run on across the parts, as the decoder tool streams them.
TEST(StagedDecoders, SPIWordsOfAStreamCutAnywhere) {
  const TSpiCapture capture = RandomSpiCapture(5, 60000, 20, TSpiFormat{});
  ExpectTheStagesGiveWhatProcessGives<TSPIMessage, TWorkerSPI>(
      capture.Samples, 2, NoisyProbe(), 1e-6, [](TWorkerSPI& w) { w.WordBuilder()->SetCarryAcrossParts(true); });
}

}  // namespace
