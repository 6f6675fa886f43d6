/*
 * Saves objects to a JSON file, parses the file back and compares single keys with the values the
 * objects were given. A block built here supplies one published property per value kind, while a
 * test instrument with preset capability masks supplies the scope and trigger settings. Settings
 * are first reported or set on the object, then saved, and the first object of the root array is
 * examined. Expected values therefore follow from both the reported numbers and the writer's
 * conversion into names, units or null.
 */
#include "sinks/datafiles/json_file_format.h"

#include "instruments/tests/test_trigger_instrument.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/range_variant.h"
#include "signals/tests/buffer_source.h"
#include "sinks/datafiles/tests/save_target.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

namespace ss = scope_setting;
namespace ts = trigger_setting;

enum class TBoxMode { bmOff, bmSingle };

// The function-local static gives one address for the whole run. The aliases a test adds through
// this pointer therefore reach the same type info that the published Mode property holds.
PTypeInfo TypeInfoBoxMode() {
  // The names stand in enumerator order, so index 1 is bmSingle.
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TBoxMode", {"bmOff", "bmSingle"});
  return &t;
}

// A processing block with published settings of every kind the JSON file knows.
class TSettingsBox : public TBufferContainer, public TPublishedObject {
 public:
  explicit TSettingsBox(IInterface* controller) : TBufferContainer(controller) {
    items = NewObject<TKxInterfaceItemListObject>(OwnUnknown());
    // Each item is registered under the name of a published property in PublishedClass(). The two
    // lists have to stay in step when a setting is added or renamed.
    for (const char* name : {"Gain", "Taps", "Steps", "Label", "Active", "Mode", "Span", "Other", "Masks", "Hidden"})
      items->RegisterInterfaceItem(this, QString::fromLatin1(name), QString::fromLatin1(name), 0);
    // Hidden keeps its registration and its property, and only its visibility differs. That makes
    // visibility the one reason for its absence from the file.
    items->SetVisible(QStringLiteral("Hidden"), false);
  }
  // The lambda runs on the first call only; later calls return the same class description.
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TSettingsBox"));
      // Mode passes its type info explicitly, which carries the enumerator names. Hidden reuses
      // the Gain getter, so it has a perfectly writable value behind it.
      c.Publish<TSettingsBox>()
          .Property("Gain", &TSettingsBox::Gain)
          .Property("Taps", &TSettingsBox::Taps)
          .Property("Steps", &TSettingsBox::Steps)
          .Property("Label", &TSettingsBox::Label)
          .Property("Active", &TSettingsBox::Active)
          .Property("Mode", TypeInfoBoxMode(), &TSettingsBox::Mode)
          .Property("Span", &TSettingsBox::Span)
          .Property("Other", &TSettingsBox::Other)
          .Property("Masks", &TSettingsBox::Masks)
          .Property("Hidden", &TSettingsBox::Gain);
      return c;
    }();
    return &cls;
  }
  double Gain() const { return 2.5; }
  int32_t Taps() const { return -3; }
  // 2^40 = 1099511627776 does not fit 32 bits, so a writer that narrows integers would be noticed.
  int64_t Steps() const { return int64_t(1) << 40; }
  // The quotes inside the text have to be escaped in the file, or parsing it would fail.
  QString Label() const { return QStringLiteral("Low \"pass\""); }
  bool Active() const { return true; }
  TBoxMode Mode() const { return TBoxMode::bmSingle; }
  QVariant Span() const { return VarRangeCreate(-1, 4); }
  // A plain integer in a variant, in contrast to Span, whose variant holds a range. The test
  // expects null for this one.
  QVariant Other() const { return 7; }
  std::vector<uint32_t> Masks() const { return {1, 2}; }
  TKxInterfaceItemListObject* items;

 protected:
  // The list is held by a plain pointer, so the block has to free it itself.
  ~TSettingsBox() override { items->Free(); }
  // Queries for the item list go to the separate list object; other interfaces are left to the
  // base class. Without this branch a query on the block would not reach the items registered in
  // the constructor.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IKxInterfaceItemList::IID) return items->QueryInterface(iid, obj) == S_OK;
    return TBufferContainer::GetOwnInterface(iid, obj);
  }
};

struct JSONSettingKeys : ::testing::Test {
  TJSONFileFormat format;
  SaveTarget target;
  // Writes to the same file name on each call and returns the root array, one element per saved
  // object. A failed save is recorded but does not stop the test, and text that cannot be parsed
  // gives an empty array.
  QJsonArray Save(const TInterfaceList& list) {
    EXPECT_TRUE(format.SaveObjectData(list, target.Path("s.json"), nullptr));
    return QJsonDocument::fromJson(target.Read("s.json")).array();
  }
};

TEST_F(JSONSettingKeys, ContainerAndOutputsWriteTheirVisiblePropertyItems) {
  // Aliases are listed in enumerator order, so bmSingle gets "Single". The file is expected to
  // hold it in lower case, as "single".
  AddEnumItemAliases(TypeInfoBoxMode(), {"Off", "Single"});
  ComPtr<TSettingsBox> box(NewObject<TSettingsBox>(nullptr));
  box->outputs.push_back(BufferSource<double>({1}, dtFloat64));
  const QJsonObject o = Save(ListOf(box))[0].toObject();
  EXPECT_EQ(o.keys().size(), 11) << QJsonDocument(o).toJson().constData();  // name, nine items, outputs
  EXPECT_EQ(o["gain"].toDouble(), 2.5);
  EXPECT_EQ(o["taps"].toInteger(), -3);
  // toInteger() is needed here, since toInt() would fall back to its default for a value beyond 32
  // bits.
  EXPECT_EQ(o["steps"].toInteger(), int64_t(1) << 40);
  EXPECT_EQ(o["label"].toString(), QStringLiteral("Low \"pass\""));
  EXPECT_EQ(o["active"], QJsonValue(true));
  EXPECT_EQ(o["mode"].toString(), QStringLiteral("single"));
  EXPECT_EQ(o["span"].toObject(), (QJsonObject{{"low", -1}, {"high", 4}}));
  // isNull() is true for a null that is present and false for a missing key, which reads as
  // undefined. These two checks thus also prove that the keys are written.
  EXPECT_TRUE(o["other"].isNull());
  EXPECT_TRUE(o["masks"].isNull());
  EXPECT_FALSE(o.contains("hidden"));
  EXPECT_TRUE(o["outputs"][0].toObject().contains("data"));
}

// An instrument with two channels whose settings and triggers support every key the file knows.
ComPtr<TTestTriggerHW> FullInstrument() {
  // The masks start with bits 0 and 1 set, and the loops below add one bit per setting index.
  TSettingMask instrument = 0x3, channel = 0x3, instrumentTrigger = 0x3, channelTrigger = 0x3;
  for (TSettingIndex i : {ss::Mode, ss::SampleFrequency, ss::DataSize, ss::ResolutionMode, ss::Resolution,
                          ss::ClockSource, ss::ClockSourceFrequency, ss::ClockOutput, ss::ClockOutputFrequency})
    instrument |= SettingBit(i);
  for (TSettingIndex i : {ss::Enabled, ss::Bandwidth, ss::Coupling, ss::Range, ss::Ranges, ss::RangeCount,
                          ss::EarthlockEnabled, ss::EarthlockThreshold})
    channel |= SettingBit(i);
  for (TSettingIndex i : {ts::PreSamples, ts::HoldOff, ts::Delay, ts::TimeOut}) instrumentTrigger |= SettingBit(i);
  for (TSettingIndex i : {ts::Used, ts::Kind, ts::Kinds, ts::LevelMode, ts::Level, ts::Level2, ts::Hysteresis,
                          ts::Condition, ts::Conditions, ts::ConditionTime})
    channelTrigger |= SettingBit(i);
  // The trigger masks go in the order instrument, then channel; the two remaining masks stay 0.
  return ComPtr<TTestTriggerHW>(NewObject<TTestTriggerHW>(2, instrument, channel,
                                                          TTestTriggerMasks{instrumentTrigger, channelTrigger, 0, 0},
                                                          std::vector<uint32_t>{}, QStringList{}, 0));
}

TEST_F(JSONSettingKeys, InstrumentAndTriggerKeys) {
  const auto hw = FullInstrument();
  // Enumerated settings are reported as a single bit at the enumerator's position, not as the
  // enumerator itself.
  hw->Report(0, -1, ss::ClockSource, 1 << csInternal);
  hw->Report(0, -1, ss::ClockOutput, 1 << coFixed);
  hw->Report(0, -1, ss::ResolutionMode, 1 << rmAutoAll);
  const ComPtr<IInstrumentTriggerSettings> trigger = QueryAs<IInstrumentTrigger>(hw.get())->GetCurrentSettings();
  // -1 is a special value for both times: the file holds a word for it instead of a number,
  // "presamplesvalid" for the hold-off and "infinite" for the time-out.
  trigger->SetHoldOff(-1);
  trigger->SetTimeOut(-1);
  trigger->SetPreSamples(0.5);
  const QJsonObject o = Save(ListOf(hw))[0].toObject();
  EXPECT_EQ(o["clocksource"].toString(), QStringLiteral("internal")) << QJsonDocument(o).toJson().constData();
  EXPECT_EQ(o["clockoutput"].toString(), QStringLiteral("fixed"));
  EXPECT_EQ(o["resolutionmode"].toString(), QStringLiteral("autoall"));
  EXPECT_TRUE(o.contains("clocksourcefrequency") && o.contains("clockoutputfrequency"));
  EXPECT_EQ(o["presamples"].toDouble(), 0.5);
  EXPECT_EQ(o["triggerholdoff"].toString(), QStringLiteral("presamplesvalid"));
  EXPECT_EQ(o["triggertimeout"].toString(), QStringLiteral("infinite"));
  EXPECT_TRUE(o.contains("triggerdelay"));
  // An ordinary hold-off is written as a number under the same key. The second save picks it up
  // from the same settings object, so the values are read when saving.
  trigger->SetHoldOff(20);
  EXPECT_EQ(Save(ListOf(hw))[0].toObject()["triggerholdoff"].toInteger(), 20);
}

// One combination of level mode and coupling, with the level and hysteresis expected in the file.
// The reported fractions are the same for all cases.
struct LevelCase {
  TTriggerLevelMode mode;
  TCoupling coupling;
  double level, hysteresis;
};
// With level 0.75, hysteresis 0.1 and range 10, DCV spans -10 to 10: 0.75 * 20 - 10 = 5 and 0.1 *
// 20 = 2. Ohm spans 0 to 10, which gives 7.5 and 1. In relative mode the fractions are written
// unchanged.
const LevelCase kLevelCases[] = {
    {tlmAbsolute, clDCV, 5, 2},
    {tlmAbsolute, clOhm, 7.5, 1},
    {tlmRelative, clDCV, 0.75, 0.1},
};

TEST_F(JSONSettingKeys, ChannelKeysAndTriggerLevelsInTheChannelsUnit) {
  for (const LevelCase& c : kLevelCases) {
    const auto hw = FullInstrument();
    // Channel indexes count from 0 while names count from 1, so index 1 is expected as ".Ch2".
    const ComPtr<IChannel> ch = hw->GetChannel(1);
    hw->Report(0, 1, ss::Coupling, 1 << c.coupling);
    hw->Report(0, 1, ss::Range, RangeToSetting(10));
    hw->Report(0, 1, ss::Bandwidth, HertzToSetting(2e6));
    hw->Report(0, 1, ss::EarthlockEnabled, BoolToSetting(true));
    hw->ReportTrigger(0, 1, ts::LevelMode, 1 << c.mode);
    // Fractions are reported as integers scaled by 2^52. 0.75 converts exactly, but 0.1 is
    // truncated, one reason for comparing with a tolerance.
    hw->ReportTrigger(0, 1, ts::Level, int64_t(0.75 * double(int64_t(1) << 52)));
    hw->ReportTrigger(0, 1, ts::Hysteresis, int64_t(0.1 * double(int64_t(1) << 52)));
    hw->ReportTrigger(0, 1, ts::Kind, 1 << tkAnyEdge);
    hw->ReportTrigger(0, 1, ts::Condition, 1 << tcLongerThan);
    const QJsonObject o = Save(ListOf(ch))[0].toObject();
    const QByteArray shown = QJsonDocument(o).toJson();
    EXPECT_EQ(o["name"].toString().right(4), QStringLiteral(".Ch2")) << shown.constData();
    // Only one level is reported above, yet two are expected for this kind and condition, next to
    // one hysteresis and one condition time.
    EXPECT_EQ(o["triggerlevels"].toArray().size(), 2) << shown.constData();
    EXPECT_NEAR(o["triggerlevels"][0].toDouble(), c.level, 1e-9) << shown.constData();
    EXPECT_EQ(o["triggerhysteresises"].toArray().size(), 1);
    EXPECT_NEAR(o["triggerhysteresises"][0].toDouble(), c.hysteresis, 1e-9) << shown.constData();
    EXPECT_EQ(o["triggerkind"].toString(), QStringLiteral("anyedge"));
    EXPECT_EQ(o["triggercondition"].toString(), QStringLiteral("longerthan"));
    EXPECT_EQ(o["triggerconditiontimes"].toArray().size(), 1);
    EXPECT_EQ(o["bandwidth"].toDouble(), 2e6);
    EXPECT_EQ(o["earthlockenabled"], QJsonValue(true));
    EXPECT_TRUE(o.contains("earthlockthreshold"));
  }
  // A bandwidth of 0 is left out.
  const auto hw = FullInstrument();
  // Saving the instrument itself nests its channels in an array, whereas the loop above saves a
  // channel as the root element. No bandwidth has been reported to this new instrument.
  EXPECT_FALSE(Save(ListOf(hw))[0].toObject()["channels"][0].toObject().contains("bandwidth"));
}

}  // namespace
