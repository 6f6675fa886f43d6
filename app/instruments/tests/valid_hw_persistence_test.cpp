// SPDX-License-Identifier: GPL-3.0-or-later
// What the valid instrument stores: "INI " by model, "CTIV", the mode memories "MSSB" and "MSSS"
// with the remap between instruments of other channel and input counts, and damaged chunks.
#include "instruments/tests/test_valid_hw.h"

#include "instruments/builtin_models.h"
#include "instruments/setting_mask_bits.h"
#include "instruments/valid_channel.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

QString Description(int32_t channels, int32_t inputs) {
  QString text =
      QStringLiteral("[Scope]\nChannelCount=%1\nTriggerInputCount=%2\nHasConnectionTest=1\n").arg(channels).arg(inputs);
  for (int32_t k = 1; k <= inputs; ++k)
    text += QStringLiteral("[TriggerInput%1]\nID=$%2\nAvailableStream=1\n").arg(k).arg(0x300000 + 0x100 * k, 0, 16);
  return text;
}

class ValidHWStorage : public ValidHWTest {
 protected:
  ValidHWStorage() : iff(NewObject<TIFFStream>(&memory, false, false)) {}
  uint32_t Save(TValidHW* hw) {
    chunk = iff->Root();
    bool parent = true;
    return hw->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  uint32_t Load(TValidHW* hw) { return hw->LoadFromIFFStream(iff.get(), chunk, 0); }
  TIFFHelper Helper() { return TIFFHelper(iff.get(), chunk); }
  void Restart() {
    memory.SetSize(0);
    iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(&memory, false, false));
  }

  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  PChunkItem chunk = nullptr;
};

TEST_F(ValidHWStorage, ADescriptionIsStoredOnlyForInstrumentsOfNoBuiltInModel) {
  auto custom = Build(Description(2, 0));
  Save(custom.get());
  TIFFHelper helper = Helper();
  ASSERT_TRUE(helper.Contains("INI "));
  EXPECT_TRUE(helper.ReadAnsiString("INI ", {}).contains("ChannelCount=2"));
  EXPECT_EQ(helper.ReadLongInt("CTIV", -1), 0);

  auto model = Build("KX450");
  EXPECT_EQ(model->ScopeType(), stKX450);
  memory.SetSize(0);
  iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(&memory, false, false));
  Save(model.get());
  EXPECT_FALSE(Helper().Contains("INI "));
  EXPECT_FALSE(Helper().Contains("CTIV"));  // no connection test
}

TEST_F(ValidHWStorage, ConnectionTestIntervalAndSettingsTravel) {
  auto a = Build(Description(2, 0));
  a->GetConnectionTest()->SetInterval(4);
  ASSERT_EQ(a->PutNextValue(ss::DataSize, -1, 1234), S_OK);
  ASSERT_EQ(a->SetTRNextIndex(ts::Kind, 1, 2), S_OK);
  Save(a.get());
  auto b = Build(Description(2, 0));
  Load(b.get());
  EXPECT_EQ(b->ConnectionTestInterval(), 4);
  EXPECT_EQ(b->Value(htHW, sgNext, ss::DataSize, -1), 1234);
  EXPECT_EQ(b->Value(htTR, sgNext, ts::Kind, 1), 2);
  EXPECT_EQ(b->InitState(), 0);
  b->GetConnectionTest()->SetInterval(0);
  a->GetConnectionTest()->SetInterval(0);
}

TEST_F(ValidHWStorage, ModeMemoriesTravelAndFollowTheChannelsAndInputsOfTheLoader) {
  auto a = Build(Description(4, 2));
  ASSERT_EQ(a->PutNextValue(ss::Mode, -1, 1), S_OK);  // block values to the stream memory
  ASSERT_FALSE(a->ModeSettingsStackStream().isEmpty());
  Save(a.get());
  ASSERT_TRUE(Helper().Contains("MSSS"));
  EXPECT_FALSE(Helper().Contains("MSSB"));  // the stream values were taken out again
  EXPECT_EQ(Helper().GetSize("MSSS"), uint32_t(a->ModeSettingsStackStream().size() * 16 + 12));

  auto b = Build(Description(2, 3));
  Load(b.get());
  const TSettingsStack& stream = b->ModeSettingsStackStream();
  ASSERT_FALSE(stream.isEmpty());
  bool channelOne = false, inputs[2] = {false, false};
  for (const TSettingsMemElement& e : stream) {
    EXPECT_LT(e.nChannelIndex, 4);  // channels 2 and 3 of the writer are gone, inputs follow the channels
    channelOne |= e.nChannelIndex == 1;
    if (e.nChannelIndex == 2 || e.nChannelIndex == 3) inputs[e.nChannelIndex - 2] = true;
  }
  EXPECT_TRUE(channelOne);
  EXPECT_TRUE(inputs[0] && inputs[1]);
  // The same counts: taken as they are; back in block mode the stream memory is taken out.
  auto c = Build(Description(4, 2));
  Load(c.get());
  EXPECT_EQ(c->ModeSettingsStackStream(), a->ModeSettingsStackStream());
  ASSERT_EQ(c->PutNextValue(ss::Mode, -1, 2), S_OK);
  EXPECT_TRUE(c->ModeSettingsStackStream().isEmpty());
  a->GetConnectionTest()->SetInterval(0);
}

// The next settings of the instrument (index -1) or of a channel, as the settings window has them.
ComPtr<ISettings> NextSettingsOf(TValidHW* hw, int32_t index) {
  return index < 0 ? hw->GetNext() : hw->ValidChannel(index)->GetNext();
}

// Writes a value other than the setting's own and answers what the instrument made of it; none
// when every write leaves the value as it was (a setting of one value). A switch off takes -1
// first, the form the settings objects write for on.
std::optional<int64_t> WriteAnother(ISettings* settings, TSettingIndex setting) {
  int64_t before = 0;
  settings->Get(setting, before);
  for (const int64_t candidate : {before - 1, before + 1, before * 2, before / 2, int64_t(1), int64_t(2), int64_t(4),
                                  int64_t(1) << 20, int64_t(1) << 40}) {
    if (candidate == before || settings->Put(setting, candidate) < 0) continue;
    int64_t now = 0;
    settings->Get(setting, now);
    if (now != before) return now;
  }
  return std::nullopt;
}

// A setting that a model lets write keeps what it was set to through a save and a load into an
// instrument of the same model: read back through the settings object, every writable number of
// every built-in model, the instrument's and each channel's, one at a time on a fresh instrument.
// Two follow other things by design: a channel's Enabled its sinks, and FixedBaseSettings what the
// load writes of the sample frequency, record length and measurement time.
TEST_F(ValidHWStorage, EveryWritableSettingOfEveryModelSurvivesASaveAndALoad) {
  QStringList lost;
  int32_t checked = 0;
  for (int32_t type = stQV3; type <= kScopeTypeLast; ++type) {
    const QString description = ScopeTypeDescription(type);
    std::vector<std::pair<int32_t, TSettingMask>> writableOf;
    const auto model = Build(description);
    for (int32_t index = -1; index < int32_t(model->GetChannelCount()); ++index)
      writableOf.emplace_back(index, NextSettingsOf(model.get(), index)->GetSupportsSet() & ~kCountSettings &
                                         ~SettingBit(index < 0 ? ss::FixedBaseSettings : ss::Enabled));
    for (const auto& [index, writable] : writableOf) {
      for (TSettingIndex setting = kSupportsSetSetting + 1; setting < 64; ++setting) {
        if (!(writable & SettingBit(setting))) continue;
        const auto saved = Build(description);
        const std::optional<int64_t> written = WriteAnother(NextSettingsOf(saved.get(), index).get(), setting);
        if (!written) {
          lost << QStringLiteral("%1, index %2, setting %3: takes no other value")
                      .arg(ScopeTypeShortName(type))
                      .arg(index)
                      .arg(setting);
          continue;
        }
        Restart();
        Save(saved.get());
        const auto loaded = Build(description);
        Load(loaded.get());
        int64_t value = 0;
        NextSettingsOf(loaded.get(), index)->Get(setting, value);
        ++checked;
        if (value != *written)
          lost << QStringLiteral("%1, index %2, setting %3: set %4, loaded %5")
                      .arg(ScopeTypeShortName(type))
                      .arg(index)
                      .arg(setting)
                      .arg(*written)
                      .arg(value);
      }
    }
    for (const auto& hw : built) hw->HideNotify();
    built.clear();
  }
  EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1Char('\n')).toStdString();
  EXPECT_GT(checked, 100);
}

TEST_F(ValidHWStorage, DamagedModeMemoriesLeaveTheMemoryEmpty) {
  auto a = Build(Description(2, 0));
  Save(a.get());
  TIFFHelper helper = Helper();
  const int32_t tooMany[4] = {1000, 0, 0, 0};
  helper.Write("MSSS", tooMany, sizeof(tooMany), true);
  const int32_t negative[4] = {-5, 2, 0, 0};
  helper.Write("MSSB", negative, sizeof(negative), true);
  auto b = Build(Description(2, 0));
  Load(b.get());
  EXPECT_TRUE(b->ModeSettingsStackStream().isEmpty());
  EXPECT_TRUE(b->ModeSettingsStackBlock().isEmpty());
}

}  // namespace
