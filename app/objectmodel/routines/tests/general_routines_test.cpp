#include "objectmodel/routines/general_routines.h"

#include "core/objects/exception.h"
#include "core/objects/interfaced_object.h"
#include "objectmodel/values/value_texts.h"

#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Settings of one instrument element: readable where a value is present, and a setting can be
// made to refuse values it is given.
class FakeSettings : public TOwnInterfacedObject, public virtual ISettings {
 public:
  FakeSettings() : TOwnInterfacedObject(nullptr) {}
  QMap<uint64_t, int64_t> values;
  QList<uint64_t> refusing;

  ComPtr<IInterface> GetController() override { return Controller(); }
  uint64_t GetSupportsGet() override { return 0; }
  uint64_t GetSupportsSet() override { return 0; }
  uint64_t GetNativeSupportsGet() override { return 0; }
  uint64_t GetNativeSupportsSet() override { return 0; }
  HRESULT Put(uint64_t setting, int64_t n) override {
    if (!refusing.contains(setting)) values[setting] = n;
    return S_OK;
  }
  HRESULT Get(uint64_t setting, int64_t& n) override {
    if (!values.contains(setting)) return E_FAIL;
    n = values[setting];
    return S_OK;
  }
  void AddChangeHandler(const TNotifySettingMask&) override {}
  void RemoveChangeHandler(const TNotifySettingMask&) override {}
  void HoldChanges() override {}
  void ReleaseChanges() override {}

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISettings::IID) return Provide<ISettings>(this, obj);
    if (iid == IChangeNotify::IID) return Provide<IChangeNotify>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

TEST(GeneralRoutines, SmallValueRules) {
  EXPECT_EQ(LetteredList({"x", "y"}), "A. x\r\nB. y");
  EXPECT_EQ(LetteredList({}), "");
  EXPECT_EQ(JoinHint("Short", ""), "Short");
  EXPECT_EQ(JoinHint("Short", "Long"), "Short|Long");
  for (const auto& [text, bare] : std::initializer_list<std::pair<const char*, const char*>>{
           {"https://www.korvex.example", "www.korvex.example"},
           {"http://a.example and https://b.example", "a.example and b.example"},
           {"www.korvex.example", "www.korvex.example"}})
    EXPECT_EQ(RemoveURLScheme(text), bare) << text;
  EXPECT_EQ(ChannelItemName("Range", 2), "Ch2_Range");
}

TEST(GeneralRoutines, NumbersAtTheirLimits) {
  EXPECT_EQ(SaturatedRoundInt64(1e19), INT64_MAX);
  EXPECT_EQ(SaturatedRoundInt64(-1e19), INT64_MIN);
  EXPECT_EQ(SaturatedRoundInt64(2.5), 2);
  EXPECT_EQ(SaturatedRoundInt64(-3.5), -4);
  EXPECT_EQ(SaturatedRoundInt64(std::nan("")), 0);
  EXPECT_EQ(SanitizeDays(3650000), 3650000);
  EXPECT_EQ(SanitizeDays(3650000.5), 0);
  EXPECT_EQ(SanitizeDays(-1), 0);
  EXPECT_EQ(SanitizeDays(std::nan("")), 0);
  TBounds bounds{1, 2};
  EXPECT_FALSE(UpdateBoundsValues(bounds, 1, 2));
  EXPECT_TRUE(UpdateBoundsValues(bounds, 1, 3));
  EXPECT_EQ(bounds.rHigh, 3);
  EXPECT_TRUE(UpdateBoundsValues(bounds, std::nan(""), 3));
  EXPECT_TRUE(UpdateBoundsValues(bounds, std::nan(""), 3));
}

TEST(GeneralRoutines, InterpolatesSpectralPeaks) {
  EXPECT_EQ(PeakInterpolation(1, 2, 1, false), 0);
  EXPECT_EQ(PeakInterpolation(2, 2, 1, false), 0);
  EXPECT_EQ(PeakInterpolation(3, 2, 1, false), 0);
  const double toward = PeakInterpolation(1, 2, 1.5, false);
  EXPECT_GT(toward, 0);
  EXPECT_LE(toward, 0.5);
  EXPECT_NEAR(PeakInterpolation(1.5, 2, 1, false), -toward, 1e-15);
  EXPECT_NEAR(PeakInterpolation(20 * std::log10(1.0), 20 * std::log10(2.0), 20 * std::log10(1.5), true), toward, 1e-12);
  EXPECT_EQ(PeakInterpolation(0, 2, 1, false), 0);  // no logarithm of zero
  EXPECT_EQ(PeakInterpolation(-1, 2, 1, false), 0);
}

TEST(GeneralRoutines, ComparesInterfacesByIdentity) {
  EXPECT_TRUE(SameInterface(nullptr, nullptr));
  ComPtr<FakeSettings> s(NewObject<FakeSettings>());
  ComPtr<ISettings> settings = QueryAs<ISettings>(s->OwnUnknown());
  ComPtr<IChangeNotify> notify = QueryAs<IChangeNotify>(s->OwnUnknown());
  EXPECT_FALSE(SameInterface(nullptr, settings.get()));
  EXPECT_TRUE(SameInterface(settings.get(), notify.get()));
  ComPtr<FakeSettings> other(NewObject<FakeSettings>());
  EXPECT_FALSE(SameInterface(settings.get(), other->OwnUnknown()));
}

TEST(GeneralRoutines, TimeAndStamps) {
  EXPECT_EQ(SecondsToFileStamp(0), "18991230_000000-000");
  EXPECT_EQ(SecondsToFileStamp(45000.5 * 86400 + 0.25), "20230315_120000-250");
  const double a = GetTimeSeconds();
  EXPECT_GE(GetTimeSeconds(), a);
  // Days since 1899-12-30 of today: well past 2020-01-01 (43831).
  EXPECT_GT(NowSeconds() / 86400, 43831);
  EXPECT_EQ(SecondsToFileStamp(std::nan("")), "18991230_000000-000");
}

TEST(GeneralRoutines, ProgramVersion) {
  EXPECT_FALSE(ModuleFileName().isEmpty());
  EXPECT_NE(GetFileVersionStr(), "");
  EXPECT_EQ(GetAppVersion(), ParseVersionString(GetFileVersionStr()));
}

}  // namespace
