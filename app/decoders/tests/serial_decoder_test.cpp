/*
 * Runs the decoder worker without a block around it: synthetic lines go into Process, and the
 * tests compare the words that come out and the levels and rate that the worker has found.
 * Detection and settings share their state: a detected value is read back through the same getters
 * as a written one, and writing a value switches its detection off. The decoding tests mostly pair
 * LogicLineDecoder with VariedWords, while the setter tests start from a bare worker and its
 * defaults.
 */
#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/tests/uart_test_data.h"

#include <gtest/gtest.h>

namespace {

// The list of rates that a measured one may snap to, in ascending order. 50000 / 3 is no whole
// number, so it is written as a quotient.
const std::vector<double> kChainStandardRates{75,     110,     150,     300,         600,    1200,   1800,   2400,
                                              4800,   9600,    14400,   50000.0 / 3, 19200,  31250,  38400,  56000,
                                              57600,  62500,   76800,   115200,      128000, 230400, 250000, 460800,
                                              921600, 1000000, 1500000, 2000000,     3000000};

// Words of several values, 0x55 (an edge on every bit) among them, at ABaud on a 10 MS/s axis. One
// byte over and over would not tell its rate.
constexpr uint16_t kWordValues[] = {0x55, 0x41, 0x0D, 0x5A, 0xC3};
// The 20 words of the default go through the five values four times. The length of a bit need not
// be whole: 9600 Bd gives about 1041.7 samples.
TUartCapture VariedWords(double baud, int32_t words = 20) {
  std::vector<TUartEvent> events;
  for (int32_t i = 0; i < words; ++i)
    events.push_back(TUartEvent{kWordValues[size_t(i) % std::size(kWordValues)], false, 0, 2, false});
  return GenerateUartCapture(events, {}, 1e7 / baud);
}

// The logic line idles high, so the worker needs Invert to take high as the mark.
ComPtr<TWorkerSerialDecoder> LogicLineDecoder() {
  const auto worker = NewData<TWorkerSerialDecoder>();
  worker->SetInvert(true);
  worker->SetAutoBaudrateSnapValues(kChainStandardRates);
  return worker;
}

}  // namespace

TEST(SerialDecoder, ALogicLineFindsItsLevelsAndItsStandardRate) {
  const auto worker = LogicLineDecoder();
  const TUartCapture capture = VariedWords(115200);
  const std::vector<TUartElement> elements = UartElements(worker->Process(UartLineSignal(capture, 1e-7)));
  // The level is the middle of the swing, and the hysteresis comes out at a tenth of it.
  EXPECT_NEAR(worker->Level(), 1.65, 0.011);
  EXPECT_NEAR(worker->Hysteresis(), 0.165, 0.011);
  // Compared exactly: the measured rate has been replaced by the entry of the list.
  EXPECT_EQ(worker->Baudrate(), 115200);
  // A detected rate leaves detection on, unlike a written one.
  EXPECT_TRUE(worker->AutoDetectBaudrate());
  ASSERT_EQ(elements.size(), capture.Words.size());
  for (size_t i = 0; i < elements.size(); ++i)
    EXPECT_EQ(elements[i].Data, 0x8000 | kWordValues[i % std::size(kWordValues)]);
}

TEST(SerialDecoder, MeasuredRatesSnapOnlyWithinOnePercent) {
  // A tolerance of 0 means that the rate must be exactly the list entry, and 20 Bd that it stays
  // as measured. 9550 is 0.5 % away from 9600 and snaps; 9500 is just over 1 % away and does not.
  // With an empty list there is nothing to snap to.
  struct Case {
    double sent;
    std::vector<double> snapList;
    double expected;
    double tolerance;
  };
  for (const Case& c : {Case{9550, kChainStandardRates, 9600, 0}, Case{9500, kChainStandardRates, 9500, 20},
                        Case{10000, kChainStandardRates, 10000, 20}, Case{9450, {}, 9450, 20},
                        Case{19150, kChainStandardRates, 19200, 0}}) {
    SCOPED_TRACE(c.sent);
    const auto worker = LogicLineDecoder();
    worker->SetAutoBaudrateSnapValues(c.snapList);
    worker->Process(UartLineSignal(VariedWords(c.sent), 1e-7));
    EXPECT_NEAR(worker->Baudrate(), c.expected, c.tolerance);
  }
}

TEST(SerialDecoder, EveryNewBlockDetectsAgain) {
  const auto worker = LogicLineDecoder();
  worker->Process(UartLineSignal(VariedWords(9600), 1e-7));
  EXPECT_EQ(worker->Baudrate(), 9600);
  // The same worker gets a line of another rate and of 5 V. Neither the 9600 Bd nor the level of
  // the first call may survive; the new level is the middle of 5 V.
  worker->Process(UartLineSignal(VariedWords(57600), 1e-7, 5.0));
  EXPECT_EQ(worker->Baudrate(), 57600);
  EXPECT_NEAR(worker->Level(), 2.5, 0.011);
}

TEST(SerialDecoder, WritesSwitchTheirDetectionOffAndReport) {
  const auto worker = NewData<TWorkerSerialDecoder>();
  std::vector<QString> reports;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reports.push_back(name); });
  worker->SetBaudrate(19200);
  EXPECT_FALSE(worker->AutoDetectBaudrate());
  // Two reports for one write, with the switch before the value.
  EXPECT_EQ(reports, (std::vector<QString>{"AutoDetectBaudrate", "Baudrate"}));
  worker->SetLevel(1.4);
  worker->SetHysteresis(1.2);
  EXPECT_FALSE(worker->AutoDetectLevels());
  // Cleared so that only the reports of the next write are compared. Level detection is off by
  // now, so Invert has no switch to report along with itself.
  reports.clear();
  worker->SetInvert(true);
  EXPECT_EQ(reports, (std::vector<QString>{"Invert"}));
  EXPECT_FALSE(worker->AutoDetectLevels());
  EXPECT_DOUBLE_EQ(worker->Level(), 1.4);
  EXPECT_DOUBLE_EQ(worker->Hysteresis(), 1.2);
  EXPECT_TRUE(worker->Invert());
}

TEST(SerialDecoder, InvertOrdersTheThresholds) {
  const auto worker = NewData<TWorkerSerialDecoder>();
  worker->SetLevels(1.4, 1.2, true);
  EXPECT_DOUBLE_EQ(worker->Level(), 1.4);
  EXPECT_DOUBLE_EQ(worker->Hysteresis(), 1.2);
  // A logic line with Invert: the low runs (below 0.8 V) are the logical 0 runs.
  worker->SetBaudrate(1e6 / 104.0);
  // 104 samples per bit at 1 MS/s are the 1e6 / 104 Bd set above, about 9615 Bd.
  const TUartCapture capture = GenerateUartCapture({TUartEvent{0x41, false, 0, 1, false}}, {}, 104);
  worker->SetAutoDetectLevels(false);
  const std::vector<TUartElement> elements = UartElements(worker->Process(UartLineSignal(capture)));
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].Data, 0x8041);
}

TEST(SerialDecoder, ARefusedThresholdLeavesBothAsTheyWere) {
  const auto worker = NewData<TWorkerSerialDecoder>();
  worker->SetLevels(1, 0.5, false);
  // The upper threshold fits a Double, the lower one does not.
  EXPECT_THROW(worker->SetLevels(-1.7e308, 1e308, false), Exception);
  // Now the upper threshold is the one that overflows: 1.7e308 + 0.5e308. The call also asks for
  // Invert, which must not be taken over from a refused call.
  EXPECT_THROW(worker->SetLevels(1.7e308, 1e308, true), Exception);
  EXPECT_THROW(worker->SetLevels(std::nan(""), 1, false), Exception);
  EXPECT_DOUBLE_EQ(worker->Level(), 1);
  EXPECT_DOUBLE_EQ(worker->Hysteresis(), 0.5);
  EXPECT_FALSE(worker->Invert());
}

TEST(SerialDecoder, RefusedFramingSettingsKeepTheirValues) {
  const auto worker = NewData<TWorkerSerialDecoder>();
  // 1e-7 lies below the smallest rate of 1e-6, and 10 data bits are one more than the most
  // allowed.
  EXPECT_THROW(worker->SetBaudrate(1e-7), Exception);
  EXPECT_THROW(worker->SetBaudrate(std::nan("")), Exception);
  EXPECT_THROW(worker->SetDataBitCount(10), Exception);
  EXPECT_EQ(worker->Baudrate(), 9600);
  EXPECT_EQ(worker->DataBitCount(), 8);
}
