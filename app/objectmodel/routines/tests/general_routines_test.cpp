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
  EXPECT_EQ(BoolToTriState(true), tsTrue);
  EXPECT_EQ(BoolToTriState(false), tsFalse);
  // The low 8 bits with bit 5 set: a capital becomes small, a small letter or digit stays.
  for (const auto& [in, out] :
       {std::pair<char16_t, char>{u'Q', 'q'}, {u'q', 'q'}, {u'7', '7'}, {u'@', '`'}, {char16_t(0x0141), 'a'}})
    EXPECT_EQ(LowerCaseAsciiChar(QChar(in)), out) << int(in);
  EXPECT_EQ(LetteredList({"x", "y"}), "A. x\r\nB. y");
  EXPECT_EQ(LetteredList({}), "");
  EXPECT_EQ(JoinHint("Short", ""), "Short");
  EXPECT_EQ(JoinHint("Short", "Long"), "Short|Long");
  for (const auto& [text, bare] : std::initializer_list<std::pair<const char*, const char*>>{
           {"https://www.korvex.example", "www.korvex.example"},
           {"http://a.example and https://b.example", "a.example and b.example"},
           {"www.korvex.example", "www.korvex.example"}})
    EXPECT_EQ(RemoveURLScheme(text), bare) << text;
  EXPECT_EQ(MakeFileFilter("Settings", "kxs"), "Settings (*.kxs)|*.kxs");
  EXPECT_TRUE(SameBytes("abc", "abd", 2));
  EXPECT_FALSE(SameBytes("abc", "abd", 3));
  EXPECT_TRUE(SameBytes(nullptr, nullptr, 0));
  EXPECT_TRUE(SameIntArrays({1, 2}, {1, 2}));
  EXPECT_FALSE(SameIntArrays({1, 2}, {1}));
  EXPECT_FALSE(SameIntArrays({1, 2}, {2, 1}));
  EXPECT_TRUE(SameIntArrays({}, {}));
  uint16_t words[3] = {};
  FillWords(0xABCD, words, 3);
  EXPECT_EQ(words[2], 0xABCD);
  FillWords(1, words, 0);
  EXPECT_EQ(words[0], 0xABCD);
  int32_t a = 5, b = 2;
  SortIntPair(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  SortIntPair(a, b);
  EXPECT_EQ(a, 2);
  double x = 1, y = -1;
  SortDoublePair(x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(ChannelItemName("Range", 2), "Ch2_Range");
  QStringList list;
  AppendWideString(list, "t");
  EXPECT_EQ(list, QStringList{"t"});
  TWideStringDynArray2D table;
  SetLength2D(table, 2, 3);
  ASSERT_EQ(table.size(), 2);
  EXPECT_EQ(table[1].size(), 3);
  table[0][0] = "kept";
  SetLength2D(table, 1, 1);
  ASSERT_EQ(table.size(), 1);
  EXPECT_EQ(table[0], QStringList{"kept"});
  SetLength2D(table, 0, 4);
  EXPECT_TRUE(table.isEmpty());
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
  EXPECT_EQ(PowerOf10Int64(0), 1);
  EXPECT_EQ(PowerOf10Int64(18), 1000000000000000000);
  for (int n : {19, -1}) {
    try {
      PowerOf10Int64(n);
      ADD_FAILURE() << n;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Overflow");
    }
  }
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

TEST(GeneralRoutines, CarriesSettingBitsBetweenInstruments) {
  ComPtr<FakeSettings> source(NewObject<FakeSettings>());
  ComPtr<FakeSettings> destination(NewObject<FakeSettings>());
  source->values = {{0, 10}, {2, 30}, {3, 40}};
  destination->values = {{1, 0}, {3, 0}};
  destination->refusing = {3};
  // bit 0 carried; bit 1 unreadable at the source but present at the destination; bit 2 new at
  // the destination; bit 3 refused; bit 4 unreadable on both sides.
  const uint64_t failed = TransferSettingBits(source.get(), destination.get(), 0b11111);
  EXPECT_EQ(failed, 0b01010u);
  EXPECT_EQ(destination->values[0], 10);
  EXPECT_EQ(destination->values[2], 30);
  ResetSettingBits(destination.get(), 0b101);
  EXPECT_EQ(destination->values[0], 0);
  EXPECT_EQ(destination->values[2], 0);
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

TEST(GeneralRoutines, ProgramAndFiles) {
  EXPECT_FALSE(ModuleFileName().isEmpty());
  EXPECT_NE(GetFileVersionStr(), "");
  EXPECT_EQ(GetAppVersion(), ParseVersionString(GetFileVersionStr()));
  EXPECT_GE(ProcessorCount(), 1);

  QTemporaryDir dir;
  QFile file(dir.filePath("data.bin"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("12345");
  file.close();
  EXPECT_EQ(FileSizeByName(dir.filePath("data.bin")), 5);
  EXPECT_EQ(FileSizeByName(dir.filePath("*.bin")), 5);
  EXPECT_EQ(FileSizeByName(dir.filePath("none.bin")), 0);

  RunProcess("/bin/sh -c \"echo > ran.txt\"", dir.path());
  RunProcess("/nonexistent/program", dir.path());  // a failed start is ignored
  for (int i = 0; i < 3000 && !QFile::exists(dir.filePath("ran.txt")); ++i) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(dir.filePath("ran.txt")));
}

}  // namespace
