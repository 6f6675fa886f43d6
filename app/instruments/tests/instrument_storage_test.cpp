/*
 * Saves test instruments into an in-memory IFF stream, loads them into others and compares
 * settings, samples, probes and measurement time. Several tests edit or remove chunks between the
 * two steps to imitate older or damaged files. The fixture holds the stream and the chunk that
 * Save sets and Load reads, so each test must save before it loads. In the setting tables, level 0
 * holds the current settings and level 1 the next ones; channel -1 addresses the instrument
 * itself.
 */
#include "instruments/probe_presets.h"
#include "instruments/tests/test_instrument.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ss = scope_setting;
namespace ic = instrument_chunk;

namespace {

const TSettingMask kStoredInstrumentMask = 0x3 | SettingBit(ss::MeasurementCount) | SettingBit(ss::CountChange) |
                                           SettingBit(ss::Mode) | SettingBit(ss::SampleFrequency) |
                                           SettingBit(ss::DataSize);
const TSettingMask kStoredChannelMask = 0x3 | SettingBit(ss::Enabled) | SettingBit(ss::Coupling) |
                                        SettingBit(ss::Range) | SettingBit(ss::Ranges) | SettingBit(ss::RangeCount) |
                                        SettingBit(ss::AutoRanging);
constexpr double kMeasured = 46000.5;  // a day count with a whole second

class InstrumentStorageTest : public ::testing::Test {
 protected:
  InstrumentStorageTest() : iff(NewObject<TIFFStream>(&memory, false, false)) {}
  // Each instrument gets its hide notification while the fixture still holds a reference to it,
  // before the members are destroyed.
  void TearDown() override {
    for (auto& hw : built) hw->HideNotify();
  }
  ComPtr<TTestHW> Build(int32_t channels) {
    built.push_back(MakeTestHW(channels, kStoredInstrumentMask, kStoredChannelMask, {1, 2, 5}));
    return built.back();
  }
  // An instrument that measured: current settings, enabled channels with samples.
  ComPtr<TTestHW> Measured(int32_t channels) {
    auto hw = Build(channels);
    hw->Report(0, -1, ss::DataSize, 4);
    hw->Report(0, -1, ss::SampleFrequency, HertzToSetting(1000));
    for (int32_t i = 0; i < channels; ++i) {
      hw->Report(0, i, ss::Enabled, -1);
      hw->Report(1, i, ss::Enabled, -1);
      auto* channel = static_cast<TTestChannel*>(hw->ChannelObject(i));
      channel->SetDataSize(4);
      // Multiples of 0.125 are exact in binary, so the round trip can be compared with ==. The
      // channel number shifts the values: channel 0 starts at 0 and channel 1 at 0.125, so swapped
      // channels would show.
      for (int k = 0; k < 4; ++k) channel->samples[size_t(k)] = 0.125 * (k + i);
    }
    hw->SetLastMeasurementTime(kMeasured);
    return hw;
  }
  uint32_t Save(TCustomHW* hw, uint32_t options = 0) {
    chunk = iff->Root();
    bool parent = true;
    return hw->SaveToIFFStream(iff.get(), chunk, parent, options);
  }
  uint32_t Load(TCustomHW* hw, uint32_t options = 0) { return hw->LoadFromIFFStream(iff.get(), chunk, options); }
  // The source container that the channel at position index was saved into.
  PChunkItem ChannelChunk(int32_t index) {
    int32_t found = 0;
    for (int32_t i = 0; i < iff->GetChildCount(chunk); ++i) {
      PChunkItem child = iff->GetChunk(chunk, i);
      // The counter advances only when both IDs match, since && stops earlier otherwise. For index
      // 1 the first source container compares 0 with 1 and is passed over, and the second is
      // returned; other chunks between them do not count.
      if (child->sID == iffid::RIFF && child->sTypeID == TFourChars("SRC ") && found++ == index) return child;
    }
    return nullptr;
  }
  static TTestChannel* Channel(TTestHW* hw, int32_t i) { return static_cast<TTestChannel*>(hw->ChannelObject(i)); }

  // Declared before iff, which is built on its address, so it is constructed first and destroyed
  // last.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  // Null until the first Save; Load and ChannelChunk work on the chunk of the latest one.
  PChunkItem chunk = nullptr;
  std::vector<ComPtr<TTestHW>> built;
};

TEST_F(InstrumentStorageTest, RoundTripRestoresSettingsDataProbeAndTime) {
  auto saved = Measured(2);
  saved->RequestMeasurements(-1);
  saved->Report(1, -1, ss::Mode, 2);
  Channel(saved.get(), 1)->SetProbe("x10");
  EXPECT_EQ(Save(saved.get()) & kWithoutData, 0u);

  auto loaded = Build(2);
  const uint32_t result = Load(loaded.get());
  // The request for -1 measurements comes back only as this result bit; the loaded count stays 0,
  // so loading does not start a measurement.
  EXPECT_TRUE(result & ic::kContinuousStored);
  EXPECT_FALSE(result & ic::kExtraEnabledChannelStored);
  EXPECT_EQ(loaded->Table(1, -1)[ss::MeasurementCount], 0);  // a request is never loaded
  EXPECT_EQ(loaded->Table(1, -1)[ss::Mode], 2);
  EXPECT_EQ(loaded->Table(0, -1)[ss::DataSize], 4);
  // The tolerance is one second, written as a fraction of a day.
  EXPECT_NEAR(loaded->GetLastMeasurementTime(), kMeasured, 1.0 / 86400);
  EXPECT_EQ(Channel(loaded.get(), 1)->samples, Channel(saved.get(), 1)->samples);
  EXPECT_EQ(Channel(loaded.get(), 1)->Probe(), "x10");
  EXPECT_EQ(Channel(loaded.get(), 1)->GetProbeGain(), 10);
  EXPECT_EQ(Channel(loaded.get(), 0)->Probe(), "x1");
  EXPECT_EQ(loaded->Table(0, 1)[ss::Enabled], -1);  // the current level as measured
  EXPECT_EQ(loaded->Table(1, 1)[ss::Enabled], 0);   // but a channel's next Enabled follows its sinks
}

TEST_F(InstrumentStorageTest, InstrumentThatNeverMeasuredSavesNoData) {
  auto saved = Build(1);
  EXPECT_TRUE(Save(saved.get()) & kWithoutData);
  EXPECT_FALSE(TIFFHelper(iff.get(), ChannelChunk(0)).Contains("DATA"));
  EXPECT_TRUE(TIFFHelper(iff.get(), chunk).Contains("TIMS"));
  // Starts with four samples and a time of its own, so the zeros below show that the load replaced
  // them.
  auto loaded = Measured(1);
  Load(loaded.get());
  EXPECT_EQ(loaded->GetLastMeasurementTime(), 0);
  EXPECT_EQ(Channel(loaded.get(), 0)->GetDataSize(), 0);  // the stored empty record
}

TEST_F(InstrumentStorageTest, SettingsOnlyKeepsCurrentSettingsDataAndTime) {
  auto saved = Measured(1);
  // Differs from the current size of 4, so the load below can be seen to take the next level and
  // leave the current one.
  saved->Report(1, -1, ss::DataSize, 300);
  Save(saved.get(), ic::kSettingsOnly);
  EXPECT_FALSE(TIFFHelper(iff.get(), chunk).Contains("SACU"));

  auto loaded = Measured(1);
  loaded->Report(0, -1, ss::DataSize, 77);
  // These samples, the size 77 and the time 123 occur nowhere in the saved instrument, so any
  // value taken from the file would be noticed.
  Channel(loaded.get(), 0)->samples = {9, 9, 9, 9};
  loaded->SetLastMeasurementTime(123);
  Save(saved.get());  // now with the current settings, which a settings-only load ignores
  Load(loaded.get(), ic::kSettingsOnly);
  EXPECT_EQ(loaded->Table(0, -1)[ss::DataSize], 77);
  EXPECT_EQ(loaded->Table(1, -1)[ss::DataSize], 300);
  EXPECT_EQ(Channel(loaded.get(), 0)->samples, (std::vector<double>{9, 9, 9, 9}));
  EXPECT_EQ(loaded->GetLastMeasurementTime(), 123);
}

TEST_F(InstrumentStorageTest, EnabledChannelBeyondTheInstrumentIsReported) {
  for (const bool enabled : {true, false}) {
    auto saved = Measured(4);
    if (!enabled) saved->Report(0, 3, ss::Enabled, 0);
    // Channel 2 is also beyond the loaded instrument but is off in both rounds, so channel 3 alone
    // decides the result.
    saved->Report(0, 2, ss::Enabled, 0);
    Save(saved.get());
    auto loaded = Build(2);
    EXPECT_EQ((Load(loaded.get()) & ic::kExtraEnabledChannelStored) != 0, enabled);
  }
}

TEST_F(InstrumentStorageTest, DamagedNegativeChannelIndexCountsAsBeyondTheChannels) {
  auto saved = Measured(2);
  Channel(saved.get(), 1)->SetProbe("x10");
  Save(saved.get());
  TIFFHelper(iff.get(), ChannelChunk(1)).WriteLongInt("OUT#", -1);
  auto loaded = Build(2);
  EXPECT_TRUE(Load(loaded.get()) & ic::kExtraEnabledChannelStored);
  EXPECT_EQ(Channel(loaded.get(), 1)->Probe(), "x1");  // no channel took the damaged container
  EXPECT_EQ(Channel(loaded.get(), 0)->samples, Channel(saved.get(), 0)->samples);
}

TEST_F(InstrumentStorageTest, StoredGainOfZeroIsRefused) {
  auto saved = Measured(1);
  Save(saved.get());
  TIFFHelper(iff.get(), ChannelChunk(0)).WriteDouble("GAIN", 0.0);
  auto loaded = Build(1);
  Load(loaded.get());
  TCustomChannel* channel = Channel(loaded.get(), 0);
  EXPECT_EQ(channel->GetProbeGain(), 1);
  // The offset follows the gain by their ratio: 0.5 at gain 1 becomes 5 at gain 10. This works
  // only from a nonzero gain, hence the refusal of a stored 0.
  channel->SetProbeOffset(0.5);
  channel->SetProbeGain(10);
  EXPECT_EQ(channel->ProbeOffset(), 5);
}

TEST_F(InstrumentStorageTest, StoredProbeNamesAndFilesWithoutThem) {
  auto saved = Measured(2);
  Channel(saved.get(), 0)->SetProbe("home-made divider");
  // Sets a gain without choosing a preset, so once the stored name is removed only the gain is
  // left to describe the probe.
  Channel(saved.get(), 1)->SetProbeGain(10);
  Save(saved.get());
  auto loaded = Build(2);
  Load(loaded.get());
  EXPECT_EQ(Channel(loaded.get(), 0)->Probe(), "home-made divider");  // no preset: kept as stored
  EXPECT_TRUE(Channel(loaded.get(), 0)->GetUnitLocked());

  // Older files have no probe name: gain 1 and offset 0 are "x1", anything else a description.
  TIFFHelper(iff.get(), ChannelChunk(0)).Remove("PRBE");
  TIFFHelper(iff.get(), ChannelChunk(0)).Remove("ULCK");
  TIFFHelper(iff.get(), ChannelChunk(1)).Remove("PRBE");
  auto older = Build(2);
  Load(older.get());
  EXPECT_EQ(Channel(older.get(), 0)->Probe(), "x1");
  EXPECT_EQ(Channel(older.get(), 1)->Probe(), ProbeDescription(10, 0, Channel(older.get(), 1)->GetUnit()));
  EXPECT_TRUE(Channel(older.get(), 1)->GetUnitLocked());
}

TEST_F(InstrumentStorageTest, StoredProbeLoadsIntoAChannelThatHasAnotherProbe) {
  auto saved = Measured(2);
  Channel(saved.get(), 1)->SetProbe("x100");
  Save(saved.get());
  auto loaded = Build(2);
  // Both channels start with a foreign probe: a name, gain or unit lock left over from x10 would
  // fail the checks, even where the file holds the plain x1.
  Channel(loaded.get(), 0)->SetProbe("x10");
  Channel(loaded.get(), 1)->SetProbe("x10");
  Load(loaded.get());
  EXPECT_EQ(Channel(loaded.get(), 0)->Probe(), "x1");
  EXPECT_FALSE(Channel(loaded.get(), 0)->GetUnitLocked());
  EXPECT_EQ(Channel(loaded.get(), 0)->GetProbeGain(), 1);
  EXPECT_EQ(Channel(loaded.get(), 1)->Probe(), "x100");
  EXPECT_EQ(Channel(loaded.get(), 1)->GetProbeGain(), 100);
}

TEST_F(InstrumentStorageTest, MissingOrDamagedChunksTakeTheDefaults) {
  auto saved = Measured(2);
  saved->Report(1, -1, ss::DataSize, 300);
  Save(saved.get());
  TIFFHelper h(iff.get(), chunk);
  const uint32_t damaged[3] = {1, 2, 3};
  h.Write("SANE", damaged, sizeof(damaged));  // too short for a settings chunk
  // With this chunk gone, the implausible TIME written next is the only stored time left to read.
  h.Remove("TIMS");
  h.WriteDouble("TIME", 9e9);  // beyond any sane day count
  // Without its channel number the first container cannot be assigned, so channel 0 stays empty
  // while channel 1 loads normally.
  TIFFHelper(iff.get(), ChannelChunk(0)).Remove("OUT#");
  auto loaded = Build(2);
  // Stays in place because the damaged settings chunk is skipped as a whole; the 300 that was
  // saved is not recovered.
  loaded->Report(1, -1, ss::DataSize, 5000);
  Load(loaded.get());
  EXPECT_EQ(loaded->Table(1, -1)[ss::DataSize], 5000);
  EXPECT_EQ(loaded->GetLastMeasurementTime(), 0);  // channel 1's data was read, the time not
  EXPECT_EQ(Channel(loaded.get(), 0)->samples, std::vector<double>());
  EXPECT_EQ(Channel(loaded.get(), 1)->samples, Channel(saved.get(), 1)->samples);
}

}  // namespace
