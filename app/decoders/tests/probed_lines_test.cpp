// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic levels and hysteresis on lines as a probe delivers them: with noise of 1 to 5 % of
// the swing and edges of up to a tenth of a bit every decoder reads what it reads at fixed levels
// on the clean capture.

#include "decoders/can/can_decoder_worker.h"
#include "decoders/i2c/i2c_decoder_worker.h"
#include "decoders/lin/lin_decoder_worker.h"
#include "decoders/pulse/pulse_decoder_worker.h"
#include "decoders/sent/sent_decoder_worker.h"
#include "decoders/spi/spi_worker.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/tests/decoded_records.h"
#include "decoders/tests/probed_line_data.h"
#include "decoders/tests/uart_test_data.h"

#include "i2c_capture_generator.h"
#include "quadrature_capture_generator.h"
#include "spi_capture_generator.h"
#include "uart_bus_capture_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <type_traits>
#include <typeinfo>

namespace {

// Checks that decoders which find their levels themselves read noisy lines with slow edges exactly
// as they read clean ones. The decoding tests generate a capture, decode it once clean at preset
// levels and assert that the size of the result fits the capture; that result is the truth. A new
// decoder then takes the same capture once per entry of ProbeCases(), shaped by ProbeOf and
// ProbedLine, and must reproduce the truth, with CaseName naming the entry on failure. The last
// test decodes nothing: it hands samples to ILeadingSamples and asks whether a line still waits
// for its levels.
std::string CaseName(const TProbeCase& c) {
  std::ostringstream s;
  s << "noise " << c.Noise * 100 << " %, edges of " << c.EdgeBits << " bit, declared range "
    << (c.NormalRange ? "-1 .. 1" : "around the signal");
  return s.str();
}

TProbe ProbeOf(const TProbeCase& c, double samplesPerBit, double high = 3.3) {
  TProbe p;
  p.High = high;
  // With NormalRange the full scale is 1 whatever the high level is; otherwise it follows the
  // signal: 4.95 for 3.3 V, 18 for LIN's 12 V and 3 for CAN's 2 V.
  p.FullScale = c.NormalRange ? 1 : 1.5 * high;
  p.Noise = c.Noise;
  // At 52.08 samples per bit an edge of 0.1 bit is 5.2 samples and rounds to 5. The lower bound
  // gives an edge of 0 bit one sample instead of none.
  p.EdgeSamples = std::max(1, int32_t(std::lround(c.EdgeBits * samplesPerBit)));
  return p;
}

TEST(ProbedLines, SPIWords) {
  constexpr double kHalf = 20;
  const TSpiCapture capture = RandomSpiCapture(5, 24000, kHalf, TSpiFormat{});
  const auto fixed = NewData<TWorkerSPI>();
  // One loop gives clock and data the same level, half of the 3.3 V that ProbeOf takes as high.
  for (auto set : {&TWorkerSPI::SetLevelClock, &TWorkerSPI::SetLevelData}) ((*fixed).*set)(1.65);
  const std::vector<std::string> truth =
      RecordsOf<TSPIMessage>(fixed->Process({ProbedLine(capture.Samples, 0, {}), ProbedLine(capture.Samples, 1, {})}));
  // Without this check two decoders that both read nothing would agree and the comparisons below
  // would pass.
  ASSERT_EQ(truth.size(), capture.Words.size());
  for (const TProbeCase& c : ProbeCases()) {
    // An SPI bit lasts a whole clock period, two halves of 20 samples, so an edge of 0.1 bit takes
    // 4 samples.
    const TProbe probe = ProbeOf(c, 2 * kHalf);
    // A new decoder per case keeps levels found in one case from helping the next.
    const auto spi = NewData<TWorkerSPI>();
    EXPECT_EQ(RecordsOf<TSPIMessage>(
                  spi->Process({ProbedLine(capture.Samples, 0, probe), ProbedLine(capture.Samples, 1, probe)})),
              truth)
        << CaseName(c);
  }
}

TEST(ProbedLines, I2CMessages) {
  constexpr double kClock = 40;
  const TI2CCapture capture = RandomI2CCapture(3, 30000, kClock, false);
  const auto fixed = NewData<TWorkerI2CDecoder>();
  fixed->SetLevelSCL(1.65), fixed->SetLevelSDA(1.65);
  const auto decode = [&](TWorkerI2CDecoder& d, const TProbe& probe) {
    return RecordsOf<TI2CMessage>(
        d.Process({ProbedLine(capture.Samples, 0, probe), ProbedLine(capture.Samples, 1, probe)}));
  };
  const std::vector<std::string> truth = decode(*fixed, {});
  ASSERT_EQ(truth.size(), capture.Messages.size());
  for (const TProbeCase& c : ProbeCases()) {
    const auto i2c = NewData<TWorkerI2CDecoder>();
    EXPECT_EQ(decode(*i2c, ProbeOf(c, kClock)), truth) << CaseName(c);
  }
}

TEST(ProbedLines, EncoderCounts) {
  TQuadratureSpec spec;
  spec.SamplesPerStep = 20;
  const TQuadratureCapture capture = GenerateQuadratureCapture({300, -150, 80, -400}, spec);
  // Reduces the output to its successive differing counts, so the comparison covers their order
  // but not the samples at which they appear. A null output becomes an empty list, which the size
  // assertion below rejects for the truth.
  const auto decode = [&](TWorkerPulseDecoder& d, const TProbe& probe) {
    const TKXDataPtr out = d.Process({ProbedLine(capture.Samples, 0, probe), ProbedLine(capture.Samples, 1, probe)});
    std::vector<double> counts;
    for (double v : out ? Values(out) : std::vector<double>{})
      if (counts.empty() || v != counts.back()) counts.push_back(v);
    return counts;
  };
  const auto fixed = NewData<TWorkerPulseDecoder>();
  const std::vector<double> truth = decode(*fixed, {});
  // The list starts with the count before the first move, hence one entry more than there are
  // changes.
  ASSERT_EQ(truth.size(), capture.Changes.size() + 1);
  for (const TProbeCase& c : ProbeCases()) {
    const auto encoder = NewData<TWorkerPulseDecoder>();
    encoder->SetAutoDetectLevels(true);
    EXPECT_EQ(decode(*encoder, ProbeOf(c, spec.SamplesPerStep)), truth) << CaseName(c);
  }
}

// The rates a measured one may snap to; the UART test's 19200 has to stay among them.
const std::vector<double> kStandardRates = {9600, 19200, 38400, 57600, 115200};

TEST(ProbedLines, UARTWords) {
  // 19200 Bd at 1 MS/s, an idle-high logic line.
  constexpr double kBit = 1e6 / 19200;
  const TUartCapture capture = RandomUartCapture(9, 40000, kBit, TUartFormat{}, 6, false);
  const auto fixed = NewData<TWorkerSerialDecoder>();
  fixed->SetLevels(1.65, 0.2, true);
  fixed->SetBaudrate(19200);
  const std::vector<std::string> truth = RecordsOf<TUARTMessage>(fixed->Process(ProbedLine(capture.Samples, 0, {})));
  ASSERT_EQ(truth.size(), capture.Words.size());
  for (const TProbeCase& c : ProbeCases()) {
    const auto uart = NewData<TWorkerSerialDecoder>();
    // The idle-high sense is given, while levels and baud rate are left for the decoder to find.
    uart->SetInvert(true);
    uart->SetAutoBaudrateSnapValues(kStandardRates);
    EXPECT_EQ(RecordsOf<TUARTMessage>(uart->Process(ProbedLine(capture.Samples, 0, ProbeOf(c, kBit)))), truth)
        << CaseName(c);
    // Exact equality relies on the snapping: a bit measured as 52 whole samples at 1 MS/s would by
    // itself give about 19231.
    EXPECT_EQ(uart->Baudrate(), 19200) << CaseName(c);
  }
}

TEST(ProbedLines, LINFrames) {
  // 19200 Bd at 1 MS/s on a 12 V bus.
  constexpr double kBit = 1e6 / 19200;
  const TLinCapture capture = RandomLinCapture(4, 10, kBit, true, TLinFault::None);
  const auto fixed = NewData<TWorkerLINDecoder>();
  // 6 V is the middle of the 12 V bus, as 1.65 V is for the 3.3 V lines.
  fixed->SetLevels(6, 1, false);
  fixed->SetBaudrate(19200);
  // The braces fill TProbe by position, so reordering its fields would change this reference
  // signal.
  const std::vector<std::string> truth =
      RecordsOf<TLINMessage>(fixed->Process(ProbedLine(capture.Samples, 0, {0, 12, 0, 1, 20})));
  ASSERT_EQ(truth.size(), capture.Frames.size());
  for (const TProbeCase& c : ProbeCases()) {
    const auto lin = NewData<TWorkerLINDecoder>();
    EXPECT_EQ(RecordsOf<TLINMessage>(lin->Process(ProbedLine(capture.Samples, 0, ProbeOf(c, kBit, 12)))), truth)
        << CaseName(c);
  }
}

TEST(ProbedLines, CANFrames) {
  constexpr double kBit = 20;  // 500 kbit/s at 10 MS/s
  std::mt19937 random(21);
  const TCanCapture capture = GenerateCanCapture(RandomCanFrames(random, 6), kBit);
  // The capture is 1 where the bus is recessive; the differential voltage is 2 V dominant.
  std::vector<uint8_t> dominant;
  for (uint8_t s : capture.Samples) dominant.push_back(s ? 0 : 1);
  // The reference and the cases both get the bit rate, which leaves the levels to be found. The
  // step of 1e-7 s has to fit kBit: 20 samples make 2 µs, one bit at 500 kbit/s.
  const auto decode = [&](TWorkerCANDecoder& d, const TProbe& probe) {
    d.SetBitRate(500000);
    return RecordsOf<TCANMessage>(d.Process(ProbedLine(dominant, 0, probe, 1e-7)));
  };
  const auto fixed = NewData<TWorkerCANDecoder>();
  fixed->SetLevels(1, 0.2);
  const std::vector<std::string> truth = decode(*fixed, {0, 2});
  ASSERT_EQ(truth.size(), capture.Frames.size());
  for (const TProbeCase& c : ProbeCases()) {
    const auto can = NewData<TWorkerCANDecoder>();
    EXPECT_EQ(decode(*can, ProbeOf(c, kBit, 2)), truth) << CaseName(c);
  }
}

// A line's leading samples settle its levels where they show them, as the line's first part
// would, for the stream that starts next (the cache reset at its first part keeps them, the one
// at its end does not); where they show none the parts look further, unless the samples were the
// whole line.
template <class TWorker>
void ExpectLeadingSamplesSettleLevels(int32_t ALines) {
  SCOPED_TRACE(typeid(TWorker).name());
  // The square line changes after 100 samples and so shows each level 20 times; the idle line
  // stays at 0 with the same probe noise, which must not pass for two levels.
  std::vector<uint8_t> square(4000), idle(4000, 0);
  for (size_t i = 0; i < square.size(); ++i) square[i] = uint8_t((i / 100) & 1);
  TProbe probe;
  probe.Noise = 0.033;
  const TKXDataPtr levels = ProbedLine(square, 0, probe), none = ProbedLine(idle, 0, probe);
  for (int32_t line = 0; line < ALines; ++line) {
    const auto w = NewData<TWorker>();
    w->SetAutoDetectLevels(true);
    ILeadingSamples& leading = *w;
    ASSERT_TRUE(leading.AwaitsLeadingSamples(line));
    // The last argument tells whether these samples are the whole line. With false, a line that
    // showed no levels goes on waiting.
    leading.TakeLeadingSamples(line, none, false);
    EXPECT_TRUE(leading.AwaitsLeadingSamples(line)) << "line " << line;
    leading.TakeLeadingSamples(line, levels, false);
    EXPECT_FALSE(leading.AwaitsLeadingSamples(line)) << "line " << line;
    w->InvalidateCache();
    EXPECT_FALSE(leading.AwaitsLeadingSamples(line)) << "line " << line << " at the stream's start";
    w->InvalidateCache();
    // The encoder keeps found levels over its streams.
    EXPECT_EQ(leading.AwaitsLeadingSamples(line), (!std::is_same_v<TWorker, TWorkerPulseDecoder>)) << "line " << line;
    const auto whole = NewData<TWorker>();
    whole->SetAutoDetectLevels(true);
    // With true there is nothing further to look at, so the waiting ends although no levels were
    // found.
    static_cast<ILeadingSamples&>(*whole).TakeLeadingSamples(line, none, true);
    EXPECT_FALSE(static_cast<ILeadingSamples&>(*whole).AwaitsLeadingSamples(line)) << "line " << line;
    // Levels are settled per line: samples of one line must leave the others waiting.
    for (int32_t other = 0; other < ALines; ++other)
      if (other != line) {
        EXPECT_TRUE(leading.AwaitsLeadingSamples(other)) << "line " << other << " after " << line;
      }
  }
  const auto off = NewData<TWorker>();
  off->SetAutoDetectLevels(false);
  if constexpr (std::is_same_v<TWorker, TWorkerSerialDecoder>) off->SetInvert(true);  // the sense, chosen
  EXPECT_FALSE(static_cast<ILeadingSamples&>(*off).AwaitsLeadingSamples(0));
  // ALines is one past the last line index, and the answer for it has to be false as well.
  EXPECT_FALSE(static_cast<ILeadingSamples&>(*off).AwaitsLeadingSamples(ALines));
}

TEST(ProbedLines, LeadingSamplesSettleEachLinesLevels) {
  ExpectLeadingSamplesSettleLevels<TWorkerCANDecoder>(1);
  ExpectLeadingSamplesSettleLevels<TWorkerSerialDecoder>(1);
  ExpectLeadingSamplesSettleLevels<TWorkerLINDecoder>(1);
  ExpectLeadingSamplesSettleLevels<TWorkerI2CDecoder>(2);
  ExpectLeadingSamplesSettleLevels<TWorkerSPI>(2);
  ExpectLeadingSamplesSettleLevels<TWorkerPulseDecoder>(TWorkerPulseDecoder::kInputCount);
  ExpectLeadingSamplesSettleLevels<TWorkerSENTDecoder>(1);
}

}  // namespace
