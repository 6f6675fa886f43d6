// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse (encoder) decoder chain and block: counts of generated encoder signals as one record
// and in parts, zeroing on Z and home, wrapping and scaling with the declared range, and the four
// stored forms of "PLSD".

#include "decoders/decoder_registration.h"
#include "decoders/pulse/count_scaling.h"
#include "decoders/pulse/pulse_decoder_block.h"
#include "decoders/pulse/pulse_decoder_worker.h"
#include "decoder_test_data.h"
#include "quadrature_capture_generator.h"

#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "arrays/data_exceptions.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "workers/bridges/source2.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cmath>

namespace {

// The lines of a capture as 0/5 V signals at 1 MS/s on a declared range of -1 to 6 V; AInputs of
// A, B, Z, Home.
TKXDataList EncoderVolts(const TQuadratureCapture& capture, int32_t AInputs) {
  // Bits 0 to 3 of a sample hold A, B, Z and Home in this order, so AInputs of 2 builds A and B
  // and leaves out the pulses.
  TKXDataList lines;
  for (int32_t bit = 0; bit < AInputs; ++bit) {
    std::vector<double> volts;
    for (uint8_t s : capture.Samples) volts.push_back((s >> bit) & 1 ? 5.0 : 0.0);
    const auto line = NewData<TKXDataRanged>();
    line->SetArray(ArrayOf(vtFloat64, volts));
    line->SetBase(LinearBase(0, 1e-6));
    line->SetFlags(kDataFinal | kDataContinuous);
    line->SetMin(-1);
    line->SetMax(6);
    lines.push_back(line);
  }
  return lines;
}

// The value after every change of the output, as (sample position, value).
using TCountChanges = std::vector<std::pair<int64_t, double>>;

// Appends to what earlier parts left in AOut. A value equal to the last one kept is dropped, also
// across a part boundary, so a record decoded whole and one decoded in parts can be compared
// directly.
void AddCountChanges(TCountChanges& AOut, const TKXDataPtr& AResult) {
  // A part may give no output; the changes gathered so far then stay as they are.
  if (!AResult) return;
  const std::vector<double> values = Values(AResult);
  const std::vector<int64_t> at = Indexes(AResult->GetBase());
  for (size_t i = 0; i < values.size() && i < at.size(); ++i)
    if (AOut.empty() || values[i] != AOut.back().second) AOut.emplace_back(at[i], values[i]);
}

// The decoder on the lines, whole or cut into parts of APart samples.
TCountChanges DecodeEncoder(TWorkerPulseDecoder& ADecoder, const TKXDataList& ALines, int64_t APart = 0) {
  // Indexed by line first and part second. The decoder needs it the other way round, the same part
  // of all lines in one call.
  std::vector<std::vector<TKXDataPtr>> parts;
  for (const TKXDataPtr& line : ALines) {
    std::vector<int64_t> cuts;
    const int64_t n = line->GetArray()->GetLength();
    // With APart 0 the condition fails at once and the record stays whole, which also keeps a step
    // of 0 from looping forever. A line of 2500 samples with APart 1000 is cut at 1000 and 2000.
    for (int64_t at = APart; APart > 0 && at < n; at += APart) cuts.push_back(at);
    parts.push_back(CutRecord(line, cuts));
  }
  TCountChanges changes;
  for (size_t p = 0; p < parts[0].size(); ++p) {
    TKXDataList inputs;
    for (const auto& line : parts) inputs.push_back(line[p]);
    // One decoder takes the parts in time order, since a later part goes on from the count the
    // earlier ones reached.
    AddCountChanges(changes, ADecoder.Process(inputs));
  }
  return changes;
}

// Builds the expected list from the generator's own record of position changes. AValue maps a
// position to the count the decoder should show, and equal neighbours are merged just as
// AddCountChanges merges them.
TCountChanges TruthChanges(const TQuadratureCapture& capture, const std::function<double(int64_t)>& AValue) {
  TCountChanges changes{{0, AValue(0)}};
  for (const TQuadratureChange& c : capture.Changes)
    if (AValue(c.Position) != changes.back().second) changes.emplace_back(c.Sample, AValue(c.Position));
  return changes;
}

}  // namespace

TEST(PulseDecoderChain, CountsGeneratedEncoderSignalsWholeAndInParts) {
  // The moves lead from 0 to 37, then to -13 and to 8, so the count reverses twice and passes
  // through negative values.
  const TQuadratureCapture capture = GenerateQuadratureCapture({37, -50, 21}, TQuadratureSpec{});
  const TKXDataList lines = EncoderVolts(capture, 2);
  // 0 decodes the record whole. 1000 and 333 cut it at places chosen without regard to the edges.
  for (int64_t part : {int64_t(0), int64_t(1000), int64_t(333)}) {
    const auto decoder = NewData<TWorkerPulseDecoder>();
    EXPECT_EQ(DecodeEncoder(*decoder, lines, part), TruthChanges(capture, [](int64_t p) { return double(p); })) << part;
  }
  // Levels from the signals: the middle of 0 and 5 V with 5 % hysteresis.
  const auto detecting = NewData<TWorkerPulseDecoder>();
  detecting->SetAutoDetectLevels(true);
  EXPECT_EQ(DecodeEncoder(*detecting, lines), TruthChanges(capture, [](int64_t p) { return double(p); }));
  EXPECT_NEAR(detecting->Level(0), 2.5, 0.1);
  // 5 % of the 5 V swing is 0.25. The declared range spans 7 V, and 5 % of that would be 0.35,
  // outside the tolerance, so this also tells which of the two was used.
  EXPECT_NEAR(detecting->Hysteresis(1), 0.25, 0.05);
}

TEST(PulseDecoderChain, ZeroesOnZAndHomeWrapsAndScales) {
  TQuadratureSpec spec;
  spec.StepsPerRevolution = 16;
  spec.HomeAtStep = 30;  // during the move up, after the Z pulse at position 16
  // The position falls to -5 and then rises to 35, which takes it past 0, 16 and 32.
  const TQuadratureCapture capture = GenerateQuadratureCapture({-5, 40}, spec);
  struct TCase {
    TWorkerEdgesToCountZeroMode Mode;
    int32_t Inputs;
    std::function<double(int64_t)> Value;  // of the generator's position
  };
  // The % operator keeps the sign of p, so 16 is added before the second one: -5 gives -5, then
  // 11, and stays 11, while 35 gives 3.
  const auto wrap = [](int64_t p) { return double(((p % 16) + 16) % 16); };
  // Z rises on reaching 0, 16 and 32; the home pulse comes at position 17.
  const TCase cases[] = {
      {wetczmZero, 3, [](int64_t p) { return double(p < 16 ? p : p % 16); }},
      {wetczmZeroOnce, 3, [](int64_t p) { return double(p); }},  // the first Z edge is at 0 itself
      {wetczmZeroOnceAfterHome, 4, [](int64_t p) { return double(p >= 32 ? p - 32 : p); }},
      {wetczmZero, 2, [](int64_t p) { return double(p); }},  // no Z input: no zeroing
  };
  for (const TCase& c : cases) {
    // Zeroing once depends on what a decoder has already seen, so a case must not inherit the
    // decoder of the one before.
    const auto decoder = NewData<TWorkerPulseDecoder>();
    decoder->SetZeroMode(c.Mode);
    // Parts of 500 samples make the zeroing state outlast the cuts between calls.
    EXPECT_EQ(DecodeEncoder(*decoder, EncoderVolts(capture, c.Inputs), 500), TruthChanges(capture, c.Value))
        << int(c.Mode) << " " << c.Inputs;
  }
  // 16 counts per revolution as degrees, counted without Z.
  const auto degrees = NewData<TWorkerPulseDecoder>();
  degrees->SetPulsesPerRevolution(16);
  // The count is wrapped first, then scaled, then shifted: position -5 wraps to 11, gives 247.5
  // degrees and is shown as 248.
  degrees->SetStepSize(360.0 / 16);
  degrees->SetOffset(0.5);
  EXPECT_EQ(DecodeEncoder(*degrees, EncoderVolts(capture, 2)),
            TruthChanges(capture, [&](int64_t p) { return wrap(p) * 22.5 + 0.5; }));
}

TEST(PulseDecoderChain, SettingsItCannotUseAreIgnored) {
  const auto decoder = NewData<TWorkerPulseDecoder>();
  // The starting level 1.4 and hysteresis 1.2 correspond to thresholds of 2 and 0.8, half the
  // hysteresis above and below the level.
  EXPECT_DOUBLE_EQ(decoder->Level(0), 1.4);
  EXPECT_DOUBLE_EQ(decoder->Hysteresis(3), 1.2);
  decoder->SetAutoDetectLevels(true);
  // A refused hysteresis must not have the side effect of a valid setting, which is to end
  // automatic detection as SetLevel does below.
  decoder->SetHysteresis(0, -1);
  EXPECT_TRUE(decoder->AutoDetectLevels());
  decoder->SetLevel(0, 2);
  EXPECT_FALSE(decoder->AutoDetectLevels());
  EXPECT_DOUBLE_EQ(decoder->Level(0), 2);
  for (double bad : {double(NAN), double(INFINITY)}) {
    // Neither NaN nor infinity may replace a stored value; the expectations below find input 1 and
    // the three scaling settings as they were created.
    decoder->SetLevel(1, bad);
    decoder->SetStepSize(bad);
    decoder->SetOffset(bad);
    decoder->SetPulsesPerRevolution(bad);
  }
  // A step of 0 would turn all counts into the same value, and a negative number of pulses gives
  // no range to wrap into.
  decoder->SetStepSize(0);
  decoder->SetPulsesPerRevolution(-16);
  EXPECT_DOUBLE_EQ(decoder->Level(1), 1.4);
  EXPECT_EQ(decoder->StepSize(), 1);
  EXPECT_EQ(decoder->Offset(), 0);
  // 0 pulses per revolution is the starting value and means that counts are not wrapped.
  EXPECT_EQ(decoder->PulsesPerRevolution(), 0);
  // One input is too few: no counts, and nothing escapes but the counter's refusal.
  TKXDataPtr counts;
  try {
    // Either a null result or this one exception type is accepted; another exception would leave
    // the handler and fail the test.
    counts = decoder->Process(TKXDataList{SignalOf(vtFloat64, std::vector<double>{0, 5, 0}, 1e-6)});
  } catch (const EKXDUnsupportedInputCount&) {
  }
  EXPECT_FALSE(counts);
}

TEST(EncoderCountScaling, TheDeclaredRangeFollowsWrappingAndScaling) {
  struct TCase {
    double Step, Offset, PulsesPerRevolution;
    double Min, Max;
  };
  const TCase cases[] = {
      {360.0 / 2048, 0, 2048, 0, 360},  // one revolution in degrees
      {1, 0, 2048, 0, 2048},
      {-2, 10, 0, -190, 210},  // the counts' own range, scaled and ordered
  };
  for (const TCase& c : cases) {
    const auto counts = NewData<TKXDataRanged>();
    // 4096 lies outside the declared -100 to 100, so a range taken from the values instead of the
    // declaration would show up in the third case.
    counts->SetArray(ArrayOf(vtInt16, std::vector<int16_t>{-1, 4096}));
    counts->SetBase(LinearBase());
    counts->SetMin(-100);
    counts->SetMax(100);
    // With pulses per revolution the range runs from 0 to that number, scaled: 2048 * 360 / 2048 =
    // 360. Without them the declared limits are scaled: -100 * -2 + 10 = 210 and 100 * -2 + 10 =
    // -190, which have to change places because the step is negative.
    const auto ranged = QueryAs<IKXDataRanged>(ScaleEncoderCounts(counts, c.Step, c.Offset, c.PulsesPerRevolution));
    ASSERT_TRUE(ranged) << c.Step;
    EXPECT_DOUBLE_EQ(ranged->GetMin(), c.Min) << c.Step;
    EXPECT_DOUBLE_EQ(ranged->GetMax(), c.Max) << c.Step;
  }
}

TEST(PulseDecoderBlock, ItemsAndThePLSDChunkByteForByte) {
  RegisterDecoderClasses();
  const auto block = MakeForThisTest<TIOPulseDecoder>(nullptr);
  EXPECT_EQ(block->SignalClass().ClassGUID, KxGuid("{C8936CA6-A28F-47FA-AE7F-9DB551C10932}"));
  for (const char* item : {"LevelA", "LevelHome", "HysteresisZ", "AutoDetectLevels", "StepSize", "Offset",
                           "PulsesPerRevolution", "SwapInputs", "ZeroMode", "ZEdge", "HomeEdge"})
    EXPECT_TRUE(block->InterfaceItems()->InterfaceItemOf(QString::fromLatin1(item))) << item;
  EXPECT_EQ(block->InterfaceItems()->InterfaceItemOf(QStringLiteral("ZeroMode"))->GetItemDisplayName().toStdString(),
            "Zero mode");
  TWorkerPulseDecoder* w = block->PulseWorker();
  // Level 2.5 with hysteresis 1 gives A the thresholds 3 and 2, which are the first two doubles of
  // the expected record.
  w->SetLevel(0, 2.5);
  w->SetHysteresis(0, 1);
  w->SetLevel(3, 3);
  w->SetStepSize(0.5);
  w->SetOffset(-1);
  w->SetPulsesPerRevolution(1024);
  w->SetZeroMode(wetczmZeroOnceAfterHome);
  w->SetHomeEdge(wetceFalling);
  std::vector<uint8_t> stored;
  // The callback sees the saved chunks before they are loaded again, so one round trip serves both
  // the byte comparison and the checks on the loaded block.
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    // Sizing the buffer by the chunk lets a wrong length fail the comparison too.
    stored.resize(h.GetSize("PLSD"));
    h.Read("PLSD", stored.data(), uint32_t(stored.size()));
  });
  // Bytes not written below are expected to be 0: the two at 76, between the groups of doubles,
  // and the two at 112.
  std::vector<uint8_t> expected(116, 0);
  qToLittleEndian<int32_t>(3, expected.data());
  // B, Z and home keep a new detector's thresholds 2 and 0.8.
  const double b = NewData<TWorkerPulseDecoder>()->Level(1), h = 1.2;
  // Nine doubles from offset 4: A's upper and lower threshold, step size, offset, pulses per
  // revolution, then the levels of A and B and the hystereses of A and B.
  const double doubles[] = {3, 2, 0.5, -1, 1024, 2.5, b, 1, h};
  for (size_t i = 0; i < std::size(doubles); ++i) qToLittleEndian(doubles[i], expected.data() + 4 + 8 * i);
  // Home's hysteresis comes back from the thresholds 3.6 and 2.4, a rounding above 1.2.
  const double tail[] = {b, 3, h, 3.6 - 2.4};
  // Levels of Z and home, then their hystereses. Offset 78 is not a multiple of 8, so the values
  // are written through a byte pointer rather than by a cast to double.
  for (size_t i = 0; i < std::size(tail); ++i) qToLittleEndian(tail[i], expected.data() + 78 + 8 * i);
  // The zero mode and, four bytes later, the home edge are stored as 16-bit numbers.
  qToLittleEndian<uint16_t>(3, expected.data() + 110);
  qToLittleEndian<uint16_t>(1, expected.data() + 114);
  EXPECT_EQ(stored, expected);
  const TWorkerPulseDecoder* l = loaded->PulseWorker();
  EXPECT_EQ(l->Level(0), 2.5);
  EXPECT_EQ(l->Hysteresis(0), 1);
  EXPECT_EQ(l->Level(3), 3);
  EXPECT_EQ(l->StepSize(), 0.5);
  EXPECT_EQ(l->Offset(), -1);
  EXPECT_EQ(l->PulsesPerRevolution(), 1024);
  EXPECT_EQ(l->ZeroMode(), wetczmZeroOnceAfterHome);
  EXPECT_EQ(l->HomeEdge(), wetceFalling);
  EXPECT_FALSE(l->AutoDetectLevels());
}

TEST(PulseDecoderBlock, LoadsTheOlderFormsAndSkipsDamagedFields) {
  const auto block = MakeForThisTest<TIOPulseDecoder>(nullptr);
  TWorkerPulseDecoder* w = block->PulseWorker();
  w->SetLevel(0, 2);  // thresholds 2.6 and 1.4
  w->SetLevel(1, 3);
  w->SetLevel(2, 4);
  w->SetStepSize(0.25);
  w->SetOffset(7);
  w->SetPulsesPerRevolution(64);
  w->SetZeroMode(wetczmZeroOnce);
  struct TCase {
    // The number of bytes written back, which decides the stored form that the loader meets.
    uint32_t Size;
    // The widths of Version, ZeroMode and the doubles matter, because qToLittleEndian writes as
    // many bytes as its argument's type has.
    int32_t Version;
    uint16_t ZeroMode;
    double LevelB, Step, LevelZ;  // written into the record
    double WantLevelB, WantStep, WantLevelZ;
    TWorkerEdgesToCountZeroMode WantZeroMode;
  };
  // A's thresholds 2.6 and 1.4 have their middle at 2, which A and B both take when the record
  // ends at 44, before the levels. At 36 bytes the step's own bytes are still present, yet it
  // comes back as 1. In the last row the level of Z is kept at 4 although its neighbours are
  // refused, so fields are judged one by one.
  const TCase cases[] = {
      {116, 3, 2, 3, 0.25, 4, 3, 0.25, 4, wetczmZeroOnce},
      {78, 3, 2, 3, 0.25, 4, 3, 0.25, 1.4, wetczmZero},      // Z and home stay as created
      {44, 3, 2, 3, 0.25, 4, 2, 0.25, 1.4, wetczmZero},      // B from A's thresholds
      {36, 3, 2, 3, 0.25, 4, 2, 1, 1.4, wetczmZero},         // step, offset, PPR reset
      {35, 3, 2, 3, 0.25, 4, 1.4, 1, 1.4, wetczmZero},       // too short: levels kept, step reset
      {116, 2, 2, 3, 0.25, 4, 1.4, 1, 1.4, wetczmZero},      // another version: as no chunk
      {116, 3, 9, NAN, INFINITY, 4, 1.4, 1, 4, wetczmZero},  // fields outside their ranges skipped
  };
  for (const TCase& c : cases) {
    const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
      // The full record is read and altered first and shortened when it is written, so a field
      // beyond c.Size is simply cut off.
      std::vector<uint8_t> r(116);
      h.Read("PLSD", r.data(), 116);
      qToLittleEndian(c.Version, r.data());
      qToLittleEndian(c.Step, r.data() + 20);
      qToLittleEndian(c.LevelB, r.data() + 52);
      qToLittleEndian(c.LevelZ, r.data() + 78);
      qToLittleEndian(c.ZeroMode, r.data() + 110);
      // The old chunk is taken out first so that the altered one replaces it.
      h.Remove("PLSD");
      h.Write("PLSD", r.data(), c.Size);
    });
    const TWorkerPulseDecoder* l = loaded->PulseWorker();
    EXPECT_DOUBLE_EQ(l->Level(1), c.WantLevelB) << c.Size << " v" << c.Version;
    EXPECT_EQ(l->StepSize(), c.WantStep) << c.Size << " v" << c.Version;
    EXPECT_DOUBLE_EQ(l->Level(2), c.WantLevelZ) << c.Size << " v" << c.Version;
    EXPECT_EQ(l->ZeroMode(), c.WantZeroMode) << c.Size << " v" << c.Version;
  }
}

TEST(PulseDecoderBlock, ItemsFollowTheSourcesAndTheZeroModeAndSwapReversesTheCount) {
  TQuadratureSpec spec;
  spec.StepsPerRevolution = 16;
  spec.HomeAtStep = 10;
  const TQuadratureCapture capture = GenerateQuadratureCapture({24}, spec);
  const TKXDataList lines = EncoderVolts(capture, 4);
  std::vector<ComPtr<TFeederBlock>> feeders;
  for (const TKXDataPtr& line : lines) feeders.push_back(Feeder(line));
  const auto block = MakeForThisTest<TIOPulseDecoder>(nullptr);
  const auto enabled = [&](const char* name) {
    return FindInterfaceItem(block->InterfaceItems(), QLatin1String(name))->GetEnabled();
  };
  struct TState {
    bool Swap, ZeroMode, ZEdge, Home;
  };
  // After connecting 1, 2, 3 and 4 sources with the zero mode "once after home" set at 4.
  const TState states[] = {
      {false, false, false, false}, {true, false, false, false}, {true, true, true, false}, {true, true, true, true}};
  // At index i there are i + 1 sources connected, so states[i] describes the block after this
  // connection.
  for (size_t i = 0; i < feeders.size(); ++i) {
    ASSERT_EQ(block->ConnectSource(feeders[i]->Source()), connect_result::Done) << i;
    // The home items need both the fourth source and this mode, so it is set before the
    // expectations of the last round.
    if (i == 3) block->PulseWorker()->SetZeroMode(wetczmZeroOnceAfterHome);
    const TState& want = states[i];
    // Counts once A and B are there, whatever came before.
    EXPECT_EQ(QueryAs<ISource2>(block->GetOutput(0))->GetData() != nullptr, i >= 1) << i;
    EXPECT_EQ(enabled("SwapInputs"), want.Swap) << i;
    EXPECT_EQ(enabled("ZeroMode"), want.ZeroMode) << i;
    EXPECT_EQ(enabled("ZEdge"), want.ZEdge) << i;
    EXPECT_EQ(enabled("LevelZ"), want.ZEdge) << i;
    EXPECT_EQ(enabled("HomeEdge"), want.Home) << i;
    EXPECT_EQ(enabled("HysteresisHome"), want.Home) << i;
  }
  // The sources stay connected; the mode alone now disables the Z and home items.
  block->PulseWorker()->SetZeroMode(wetczmOff);
  EXPECT_FALSE(enabled("ZEdge"));
  EXPECT_FALSE(enabled("HomeEdge"));
  const auto lastCount = [&] {
    const TKXDataPtr out = QueryAs<ISource2>(block->GetOutput(0))->GetData();
    const std::vector<double> counts = out ? Values(out) : std::vector<double>{};
    // NaN equals nothing, so a missing or empty output fails the comparisons below instead of
    // reading from an empty vector.
    return counts.empty() ? NAN : counts.back();
  };
  // With zeroing off the count runs through to 24; a zeroing at position 16 would have left 8.
  EXPECT_EQ(lastCount(), 24);
  // Exchanging the first two sources makes B lead where A led, so the same move is counted
  // downwards.
  block->SwapInputs();
  EXPECT_EQ(block->GetSource(0).get(), feeders[1]->Source());
  EXPECT_EQ(lastCount(), -24);
}
