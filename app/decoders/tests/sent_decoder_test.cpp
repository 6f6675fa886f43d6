// SPDX-License-Identifier: GPL-3.0-or-later
// The SENT decoder chain and block: levels and tick found from the signal, the tick search over
// the range of clock ticks, and the "SNTD" chunk.

#include "decoders/decoder_registration.h"
#include "decoders/sent/length_to_sent_worker.h"
#include "decoders/sent/sent_decoder_block.h"
#include "decoders/sent/sent_decoder_worker.h"
#include "decoders/sent/sent_tick_search.h"
#include "sent_capture_generator.h"
#include "sent_test_line.h"

#include "decoders/tests/decoder_test_data.h"
#include "decoders/tests/probed_line_data.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "workers/bridges/source2.h"

#include "arrays/bus_flags.h"
#include "data/array_services.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cstring>

namespace {

// Equality takes in Flags, so a frame matches only when its error bits agree as well as its
// nibbles. The number of data nibbles is not kept.
struct TSENTChainFrame {
  uint8_t Status;
  std::array<uint8_t, 6> Data;
  uint8_t Crc;
  uint32_t Flags;
  bool operator==(const TSENTChainFrame&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// type. The stream is shared with the rest of the failure message, hence the return to decimal
// after the flags.
void PrintTo(const TSENTChainFrame& f, std::ostream* os) {
  *os << "{status " << int(f.Status) << " data";
  for (uint8_t d : f.Data) *os << " " << int(d);
  *os << " crc " << int(f.Crc) << " flags 0x" << std::hex << f.Flags << std::dec << "}";
}

// The fast-channel frames of a result.
std::vector<TSENTChainFrame> SENTChainFramesOf(const TKXDataPtr& result) {
  std::vector<TSENTChainFrame> frames;
  const ComPtr<IArrayNew> array = result ? result->GetArray() : nullptr;
  // A null result leaves the array null and ends the loop at once, so "no result" and "no frames"
  // both give an empty list. Items are addressed from the array's own lower bound.
  for (int64_t i = 0; array && i < data_arrays::ArrayCount(array.get()); ++i) {
    TSENTMessage m{};
    array->GetItemRaw(array->GetLow() + i, &m);
    // Serial messages share the array with the fast-channel frames and would shift the comparison
    // with the generated frames.
    if (m.dwFlags & (SENT_FLAG_IS_SHORT_SERIAL_MESSAGE | SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE)) continue;
    TSENTChainFrame f{m.byStatus, {}, m.byChecksum, m.dwFlags};
    std::copy(m.byarData, m.byarData + 6, f.Data.begin());
    frames.push_back(f);
  }
  return frames;
}

// The expected flags are 0, so comparing with this list also demands that no decoded frame carries
// an error.
std::vector<TSENTChainFrame> TruthFramesOf(const TSENTCapture& capture) {
  std::vector<TSENTChainFrame> frames;
  for (const TSENTFrameTruth& t : capture.Frames) frames.push_back({t.Frame.Status, t.Frame.Data, t.Crc, 0});
  return frames;
}

// A line between 0 and AHigh volts at 10 MS/s; inverted, it rests low and pulses high.
TKXDataPtr SENTVoltages(const TSENTCapture& capture, double AHigh, bool AInvert = false) {
  std::vector<double> volts;
  // The second != works as an exclusive or: a sample of 1 gives AHigh on a normal line and 0 V on
  // an inverted one.
  for (uint8_t s : capture.Samples) volts.push_back((s != 0) != AInvert ? AHigh : 0.0);
  return SignalOf(vtFloat64, volts, 1e-7);
}

// The status runs through 0 to 3, which leaves bits 2 and 3, the serial channel, at zero. The
// first data nibble counts up while the fourth counts down, so the data sum stays at 31: frame 5
// has status 1 and data 5, 2, 3, 10, 5, 6.
std::vector<TSENTFrameSpec> SomeSENTFrames(int count) {
  std::vector<TSENTFrameSpec> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back({uint8_t(i & 3), {uint8_t(i & 0xF), 2, 3, uint8_t(15 - (i & 0xF)), 5, 6}, false});
  return frames;
}

}  // namespace

TEST(SENTDecoderChain, FindsLevelsAndTickOfANewLineAndDecodesInTheSameCall) {
  for (bool invert : {false, true}) {
    const TSENTCapture capture = GenerateSENTCapture(SomeSENTFrames(8), TSENTLineSpec{});
    const auto decoder = NewData<TWorkerSENTDecoder>();
    decoder->SetClockTickTime(2.5e-6);  // a wrong tick that the detection replaces
    // Must follow SetClockTickTime, which turns the detection off. In the other order the decoder
    // would keep the wrong 2.5 µs.
    decoder->SetAutoDetectClockTickTime(true);
    const TKXDataPtr result = decoder->Process(SENTVoltages(capture, 3.3, invert));
    EXPECT_EQ(SENTChainFramesOf(result), TruthFramesOf(capture)) << invert;
    EXPECT_EQ(decoder->Invert(), invert);
    // 30 % and 70 % of the way between the levels, within a bin of the 150 over ±7.5 V.
    EXPECT_NEAR(decoder->LevelLow(), 0.3 * 3.3, 0.1) << invert;
    // For 3.3 V the thresholds are 0.99 V and 2.31 V, on the inverted line too, since it swings
    // between the same voltages. The tolerance is one bin, 15 V / 150 = 0.1 V.
    EXPECT_NEAR(decoder->LevelHigh(), 0.7 * 3.3, 0.1) << invert;
    // Storing a detected value must leave the detection on, unlike a call of the public setter.
    EXPECT_TRUE(decoder->AutoDetectLevels());
    EXPECT_NEAR(decoder->ClockTickTime(), 3e-6, 3e-9);
    EXPECT_TRUE(decoder->AutoDetectClockTickTime());
  }
}

TEST(SENTDecoderChain, GivenSettingsDecodeAndBadSignalsGiveNothing) {
  const TSENTCapture capture = GenerateSENTCapture(SomeSENTFrames(4), TSENTLineSpec{});
  const auto fixed = NewData<TWorkerSENTDecoder>();
  fixed->SetLevels(1, 2.3, false);
  // With both detections off, the decoder has to work from the given thresholds and tick alone.
  fixed->SetAutoDetectLevels(false);
  fixed->SetClockTickTime(3e-6);
  EXPECT_FALSE(fixed->AutoDetectClockTickTime());
  EXPECT_EQ(SENTChainFramesOf(fixed->Process(SENTVoltages(capture, 3.3))), TruthFramesOf(capture));

  // Two pulses are too few for the tick search; a constant line has no levels.
  TSENTCapture two = capture;
  // A 3 µs tick is 30 samples, so 56 + 14 ticks and 10 samples keep 2110 samples from the start of
  // the first frame: the calibration pulse, the 12-tick status pulse and the first 70 samples of
  // the data.
  two.Samples.resize(size_t(capture.Frames[0].FirstSample + 56 * 30 + 14 * 30 + 10));
  // One worker serves the three calls below, so whatever the two failures leave behind must not
  // spoil the third.
  const auto decoder = NewData<TWorkerSENTDecoder>();
  EXPECT_TRUE(SENTChainFramesOf(decoder->Process(SENTVoltages(two, 3.3))).empty());
  EXPECT_TRUE(SENTChainFramesOf(decoder->Process(SignalOf(vtFloat64, std::vector<double>(5000, 3.3), 1e-7))).empty());
  // The search runs again on the next call and then succeeds.
  EXPECT_EQ(SENTChainFramesOf(decoder->Process(SENTVoltages(capture, 3.3))), TruthFramesOf(capture));
}

TEST(SENTDecoderChain, SettingAValueSwitchesItsDetectionOff) {
  const auto decoder = NewData<TWorkerSENTDecoder>();
  EXPECT_DOUBLE_EQ(decoder->LevelLow(), 1.4);
  EXPECT_DOUBLE_EQ(decoder->LevelHigh(), 3.8);
  std::vector<QString> reported;
  decoder->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reported.push_back(name); });
  // The inversion counts as part of the level settings: giving it ends the level detection, while
  // both thresholds keep their values.
  decoder->SetInvert(true);
  EXPECT_FALSE(decoder->AutoDetectLevels());
  EXPECT_TRUE(decoder->Invert());
  EXPECT_DOUBLE_EQ(decoder->LevelLow(), 1.4);
  EXPECT_DOUBLE_EQ(decoder->LevelHigh(), 3.8);
  // The order matters here: the detection flag is reported before the value that switched it off.
  EXPECT_EQ(reported, (std::vector<QString>{"AutoDetectLevels", "Invert"}));
  // A tick that is zero, negative or not finite is ignored as a whole: the old value stays and the
  // detection is not switched off either.
  for (double bad : {0.0, -1e-6, double(NAN), double(INFINITY)}) {
    decoder->SetClockTickTime(bad);
    EXPECT_TRUE(decoder->AutoDetectClockTickTime()) << bad;
    EXPECT_EQ(decoder->ClockTickTime(), 3e-6) << bad;
  }
  decoder->SetHasPausePulse(true);
  EXPECT_FALSE(decoder->AutoDetectPausePulse());
  // The setting has to reach the inner pulse decoder, which is the stage that acts on it.
  EXPECT_TRUE(decoder->PulseDecoder()->HasPausePulse());
  // The callback holds a reference to the local list, which is destroyed before the decoder
  // because it was declared later. Clearing the callback keeps it from outliving the list.
  decoder->SetOnPropertyChanged({});
}

TEST(SENTTickSearch, FindsTicksFromTheShortestAllowedToNinetyMicroseconds) {
  struct TCase {
    double Tick;  // seconds
    bool Found;
  };
  // Ticks from 1.5 µs, 20 % fast, are searched: calibration pulses shorter than 56 × 1.2 µs are not.
  for (const TCase& c :
       {TCase{1e-6, false}, TCase{1.2e-6, true}, TCase{1.5e-6, true}, TCase{2.1e-6, true}, TCase{2.5e-6, true},
        TCase{3e-6, true}, TCase{3.7e-6, true}, TCase{12.5e-6, true}, TCase{50e-6, true}, TCase{90e-6, true}}) {
    // A pause of 40 ticks lies between the longest nibble pulse, 27 ticks, and the calibration
    // pulse, 56 ticks, so the search has to cope with a length that is neither.
    for (double pause : {0.0, 40.0}) {
      TSENTTestLine line;
      line.SamplesPerTick = c.Tick / line.Delta;
      for (uint8_t s = 0; s < 4; ++s) line.Frame(s, {s, 9, 3, 12, 5, 0}, false, pause);
      // At a 1 µs tick the calibration pulse lasts 56 µs, under the limit of 56 × 1.2 = 67.2 µs,
      // so the result is empty. At 1.2 µs it just reaches the limit.
      const std::optional<double> tick = SearchSENTClockTick(line.Data());
      ASSERT_EQ(tick.has_value(), c.Found) << c.Tick << " " << pause;
      if (tick) {
        // The ratio makes the tolerance relative: half a percent at 1.2 µs as at 90 µs.
        EXPECT_NEAR(*tick / c.Tick, 1, 0.005) << c.Tick << " " << pause;
      }
    }
  }
  // These are 56 and 14 ticks of 30 samples, a perfect fit, and still refused because two lengths
  // prove too little.
  const uint64_t two[] = {1680, 420};
  EXPECT_FALSE(SENTTickInSamples(two, 2, 0));
  // Lengths that are whole multiples of 30 samples win over a shorter candidate that fits worse.
  const uint64_t lengths[] = {1680, 450, 360, 810, 1680, 600, 1680};
  EXPECT_DOUBLE_EQ(SENTTickInSamples(lengths, 7, 0).value_or(0), 30);
}

// Analog lines as a probe or a sound file gives them decode to the frames of the logic capture:
// a 0 / 1 V line on the -1 .. 1 V a normalised sound file declares, one in volts beyond that
// range, and noisy ones with slow edges.
TEST(SENTDecoderChain, AnalogLinesDecodeAsTheirLogicCapture) {
  const TSENTCapture capture = GenerateSENTCapture(SomeSENTFrames(12), TSENTLineSpec{});
  struct TCase {
    double High, FullScale, Noise;
    int32_t EdgeSamples;
  };
  for (const TCase& c : {TCase{1, 1, 0, 1}, TCase{3.3, 1, 0, 1}, TCase{1, 1, 0.033, 3}, TCase{5, 7.5, 0.05, 3},
                         TCase{3.3, 1, 0.05, 3}}) {
    TProbe probe;
    probe.High = c.High;
    probe.FullScale = c.FullScale;
    probe.Noise = c.Noise;
    probe.EdgeSamples = c.EdgeSamples;
    // A new worker for each line, so that no levels or tick found on the previous one can help.
    const auto decoder = NewData<TWorkerSENTDecoder>();
    EXPECT_EQ(SENTChainFramesOf(decoder->Process(ProbedLine(capture.Samples, 0, probe, 1e-7))), TruthFramesOf(capture))
        << c.High << " V on ±" << c.FullScale << " V, noise " << c.Noise;
    EXPECT_FALSE(decoder->Invert());
    // The tolerance is 1 %, ten times that of the clean line above, because noise and slow edges
    // shift the measured pulse ends.
    EXPECT_NEAR(decoder->ClockTickTime(), 3e-6, 3e-8);
  }
}

TEST(SENTDecoderBlock, ItemsAndTheSNTDChunkByteForByte) {
  RegisterDecoderClasses();
  const auto block = MakeForThisTest<TIOSENTDecoder>(nullptr);
  EXPECT_EQ(block->SignalClass().ClassGUID, KxGuid("{C43EB951-F60C-4D45-B444-5B119620B525}"));
  for (const char* item :
       {"LevelHigh", "LevelLow", "Invert", "AutoDetectLevels", "ClockTickTime", "AutoDetectClockTickTime",
        "HasPausePulse", "AutoDetectPausePulse", "LegacyCRC", "AutoDetectLegacyCRC"})
    EXPECT_TRUE(block->InterfaceItems()->InterfaceItemOf(QString::fromLatin1(item))) << item;
  TWorkerSENTDecoder* w = block->SENTWorker();
  // These two setters also switch off the detection of the tick and of the CRC variant. Levels and
  // pause stay automatic, which gives the mix of flags expected below.
  w->SetClockTickTime(2.5e-6);
  w->SetLegacyCRC(true);
  std::vector<uint8_t> stored;
  // The callback runs between saving and loading, so it sees the chunk exactly as the block stored
  // it.
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    stored.resize(h.GetSize("SNTD"));
    h.Read("SNTD", stored.data(), uint32_t(stored.size()));
  });
  // Three doubles of 8 bytes and seven 16-bit flags make 24 + 14 = 38 bytes. The low level is at
  // 0, the high level at 8, the tick at 16 and the flags from 24 on.
  std::vector<uint8_t> expected(38, 0);
  const double values[3] = {1.4, 3.8, 2.5e-6};
  for (int i = 0; i < 3; ++i) qToLittleEndian(values[i], expected.data() + 8 * i);
  // Invert, levels auto, tick auto, pause, pause auto, legacy, legacy auto.
  const uint16_t flags[7] = {0, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF, 0};
  for (int i = 0; i < 7; ++i) qToLittleEndian(flags[i], expected.data() + 24 + 2 * i);
  EXPECT_EQ(stored, expected);
  const TWorkerSENTDecoder* l = loaded->SENTWorker();
  EXPECT_EQ(l->ClockTickTime(), 2.5e-6);
  // Loading has to bring back the switched-off detection along with the value, or the next
  // decoding could replace the stored tick.
  EXPECT_FALSE(l->AutoDetectClockTickTime());
  EXPECT_TRUE(l->AutoDetectLevels());
  EXPECT_TRUE(l->LegacyCRC());
  EXPECT_FALSE(l->AutoDetectLegacyCRC());
  EXPECT_TRUE(l->AutoDetectPausePulse());
}

TEST(SENTDecoderBlock, LoadingAppliesTheChunkInOrderAndSkipsWhatItCannotUse) {
  const auto block = MakeForThisTest<TIOSENTDecoder>(nullptr);
  // The first fields are patched into a stored chunk; the Want fields are what the loaded worker
  // must then report. The defaults are 1.4 V, 3 µs and automatic pause detection.
  struct TCase {
    uint32_t Size;
    double LevelLow, Tick;
    uint16_t Pause, PauseAuto;
    double WantLevelLow, WantTick;
    bool WantPause, WantPauseAuto;
  };
  const TCase cases[] = {
      {38, 0.5, 5e-6, 0xFFFF, 0xFFFF, 0.5, 5e-6, true, true},  // the flag read last restores the automatic mode
      {38, 0.5, 5e-6, 1, 0, 0.5, 5e-6, true, false},           // any nonzero word is True
      {37, 0.5, 5e-6, 0xFFFF, 0, 1.4, 3e-6, false, true},      // short: the defaults stay
      {38, NAN, NAN, 0, 0, 1.4, 3e-6, false, false},           // damaged values are skipped, the rest applies
  };
  for (const TCase& c : cases) {
    const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
      std::vector<uint8_t> r(38);
      h.Read("SNTD", r.data(), 38);
      // The offsets follow the chunk layout: low level at 0, tick at 16, pause at 24 + 3 × 2 = 30
      // and its detection flag at 32. Fields not patched keep what the block saved.
      qToLittleEndian(c.LevelLow, r.data());
      qToLittleEndian(c.Tick, r.data() + 16);
      qToLittleEndian(c.Pause, r.data() + 30);
      qToLittleEndian(c.PauseAuto, r.data() + 32);
      // The chunk is replaced as a whole because its size may change: 37 bytes drop the high byte
      // of the last flag, and then none of the patched values may be applied.
      h.Remove("SNTD");
      h.Write("SNTD", r.data(), c.Size);
    });
    const TWorkerSENTDecoder* l = loaded->SENTWorker();
    EXPECT_DOUBLE_EQ(l->LevelLow(), c.WantLevelLow) << c.Size << " " << c.LevelLow;
    EXPECT_EQ(l->ClockTickTime(), c.WantTick) << c.Size << " " << c.Tick;
    EXPECT_EQ(l->HasPausePulse(), c.WantPause) << c.Size << " " << c.Pause;
    EXPECT_EQ(l->AutoDetectPausePulse(), c.WantPauseAuto) << c.Size << " " << c.PauseAuto;
  }
}

TEST(SENTDecoderBlock, DecodesItsSourceAndFollowsItsUnit) {
  const TSENTCapture capture = GenerateSENTCapture(SomeSENTFrames(5), TSENTLineSpec{});
  const auto feeder = Feeder(SENTVoltages(capture, 5));
  const auto block = MakeForThisTest<TIOSENTDecoder>(nullptr);
  // Without a source there is no unit to show; after the connection the block reports that of its
  // source.
  EXPECT_EQ(block->LevelUnit(), QString());
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  // Asking the output for its data is what pulls the voltages through the block; nothing starts
  // the decoding beforehand.
  EXPECT_EQ(SENTChainFramesOf(QueryAs<ISource2>(block->GetOutput(0))->GetData()), TruthFramesOf(capture));
  EXPECT_EQ(block->LevelUnit(), feeder->Source()->GetUnit());
}
