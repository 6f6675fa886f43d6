/*
 * Checks the text, wireless flag and member count that ObjectEditFormDescription() returns for
 * instruments, combined instruments, their channels and other objects. The fixture installs a
 * member lookup that reads its `combined` map, so a test calls Combine() for a serial number
 * before describing the instrument that carries it. TWirelessHW adds signal strengths, a clock
 * state and a calibration date, and one test opens a real window on it to follow its two events.
 */
#include "ui/objecteditform/object_description.h"

#include "instruments/tests/test_instrument.h"
#include "objectmodel/values/number_texts.h"
#include "signals/combined_members.h"
#include "signals/events/multicast_event.h"
#include "ui/objecteditform/tests/edit_form_fixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <cmath>
#include <map>

namespace edit_form_test {
namespace {

// An instrument whose members report signal strengths and a clock state, as wireless
// combinations do.
class TWirelessHW : public TTestHW, public virtual ILibKorvexWCMI {
 public:
  TWirelessHW() : TTestHW(4, 0, 0) {}
  uint32_t Handle() override { return 0; }
  TCustomLibKorvexBattery* Battery() override { return nullptr; }
  TMultiCastEvent<ILibKorvexDevice*, uint32_t>& OnRSSIChanged() override { return rssiChanged; }
  // A member without an entry reports NaN, for which the description leaves out the strength.
  double GetRSSI(uint32_t serialNumber) override {
    const auto it = rssi.find(serialNumber);
    return it == rssi.end() ? std::nan("") : it->second;
  }
  bool IsClockSynchronized() override { return synchronized; }
  TMultiCastEvent<IInterface*>& OnIsClockSynchronizedChanged() override { return clockChanged; }
  // Counted in days from QDate(1899, 12, 30), as the calibration test converts them.
  void SetCalDate(double days) { FCalDate = days; }

  std::map<uint32_t, double> rssi;
  bool synchronized = true;
  TMultiCastEvent<ILibKorvexDevice*, uint32_t> rssiChanged;
  TMultiCastEvent<IInterface*> clockChanged;

 protected:
  // An IID comparison matches exactly one interface, so each of the three is answered by itself;
  // the rest goes to the base.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexWCMI::IID) return Provide<ILibKorvexWCMI>(this, obj);
    if (iid == ILibKorvexDevice::IID) return Provide<ILibKorvexDevice>(this, obj);
    if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
    return TTestHW::GetOwnInterface(iid, obj);
  }
};

class ObjectDescription : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    // A serial number that was never combined yields an empty list, which makes the instrument a
    // single one.
    SetCombinedMembersLookup([this](uint32_t serial) { return combined.value(serial); });
  }
  void TearDown() override {
    // The lookup holds `this`, so it must be removed before the fixture is destroyed.
    SetCombinedMembersLookup({});
    EditFormTest::TearDown();
  }
  // Members "M<serial>" / "S<serial>" with two channels each.
  void Combine(uint32_t serial, const QList<uint32_t>& members) {
    QList<TCombinedMember> list;
    for (uint32_t m : members)
      list << TCombinedMember{m, QStringLiteral("M%1").arg(m), QStringLiteral("S%1").arg(m), 2};
    combined[serial] = list;
  }
  // The default of four channels fits two members of two channels each, as Combine() makes them.
  ComPtr<TTestHW> Instrument(uint32_t serial, int channels = 4) {
    auto hw = made(MakeTestHW(channels, 0, 0));
    hw->SetSerialNumber(serial);
    return hw;
  }
  QMap<uint32_t, QList<TCombinedMember>> combined;
};

TEST_F(ObjectDescription, CombinedInstrumentsListTheirMembers) {
  // Four members share one line, three get a line each, and 300 has no entry in the map.
  Combine(100, {1, 2, 3, 4});
  Combine(200, {5, 6, 7});
  EXPECT_EQ(ObjectEditFormDescription(Instrument(100)->OwnUnknown()).Text, "M1 (1), M2 (2), M3 (3), M4 (4)");
  EXPECT_EQ(ObjectEditFormDescription(Instrument(200)->OwnUnknown()).Text, "M5 (5)\nM6 (6)\nM7 (7)");
  const TObjectDescription single = ObjectEditFormDescription(Instrument(300)->OwnUnknown());
  EXPECT_EQ(single.Text, "Instrument: 300");
  EXPECT_FALSE(single.Wireless);
}

TEST_F(ObjectDescription, WirelessMembersShowTheirSignalStrengthAndTheClockState) {
  auto hw = made(ComPtr<TWirelessHW>(NewObject<TWirelessHW>()));
  hw->SetSerialNumber(400);
  Combine(400, {1, 2, 3, 4});
  // Only member 2 has a strength, so the other lines end after the serial number.
  hw->rssi[2] = -50.5;
  const TObjectDescription d = ObjectEditFormDescription(hw->OwnUnknown());
  const QString strength = FloatToEngString(-50.5, 3, 1);
  EXPECT_EQ(d.Text, "M1 (1)\nM2 (2) Signal strength: " + strength + " dBm\nM3 (3)\nM4 (4)\nClock synchronization: Yes");
  EXPECT_TRUE(d.Wireless);
  EXPECT_EQ(d.MemberCount, 4);

  // The open window follows the strength and clock events, once however often it rebuilds.
  ShowObjectEditForm(hw->OwnUnknown());
  TKxObjectEditForm* form = FindObjectEditForm(hw->OwnUnknown());
  ASSERT_NE(form, nullptr);
  // The text has five lines, four members and the clock state: 15 * 5 + 33 = 108.
  EXPECT_EQ(form->pnlTop->height(), 15 * 5 + 33);
  // A rebuild must not subscribe a second time, or one event would update the window twice.
  form->Rebuild();
  EXPECT_EQ(hw->rssiChanged.Count(), 1);
  EXPECT_EQ(hw->clockChanged.Count(), 1);
  hw->synchronized = false;
  // The event carries the object and not the new state, so the flag has to be set before firing.
  hw->clockChanged.Fire(hw->OwnUnknown());
  EXPECT_TRUE(form->lblDescription->text().endsWith("Clock synchronization: No"));
  // Deleted without closing first: the destroy path alone has to unsubscribe, or the events would
  // call into a dead window.
  delete form;
  EXPECT_EQ(hw->rssiChanged.Count(), 0);
  EXPECT_EQ(hw->clockChanged.Count(), 0);
}

TEST_F(ObjectDescription, AnInstrumentShowsItsCalibrationAfter1980) {
  auto hw = made(ComPtr<TWirelessHW>(NewObject<TWirelessHW>()));
  hw->SetSerialNumber(27000);
  hw->SetCalDate(29221);  // 1 January 1980 itself is not shown
  EXPECT_EQ(ObjectEditFormDescription(hw->OwnUnknown()).Text, "Instrument: 27000");
  hw->SetCalDate(45000);
  // Formatted with the default locale, so the expected text follows the machine's settings.
  const QString date = QLocale().toString(QDate(1899, 12, 30).addDays(45000), QLocale::ShortFormat);
  EXPECT_EQ(ObjectEditFormDescription(hw->OwnUnknown()).Text, "Instrument: 27000\nCalibrated: " + date);
}

TEST_F(ObjectDescription, AChannelOfACombinedInstrumentNamesItsMember) {
  Combine(500, {7, 8});
  const auto hw = Instrument(500);
  // With two channels per member, channel 3 belongs to member 3 / 2 = 1, which is S8, and is its
  // channel 3 % 2 + 1 = 2.
  const struct {
    int channel;
    const char* text;
  } cases[] = {
      {0, "S7 (7) - Channel 1"}, {1, "S7 (7) - Channel 2"}, {2, "S8 (8) - Channel 1"}, {3, "S8 (8) - Channel 2"}};
  for (const auto& c : cases)
    EXPECT_EQ(ObjectEditFormDescription(hw->GetChannel(c.channel).get()).Text, c.text) << c.channel;
  // A channel of an instrument without members has no description.
  EXPECT_EQ(ObjectEditFormDescription(Instrument(600)->GetChannel(0).get()).Text, "");
}

TEST_F(ObjectDescription, OtherObjectsShowTheirOwnDescription) {
  const auto block = Block();
  block->SetDescription(QStringLiteral("Adds its sources"));
  EXPECT_EQ(ObjectEditFormDescription(block->OwnUnknown()).Text, "Adds its sources");
  EXPECT_EQ(ObjectEditFormDescription(nullptr).Text, "");
}

}  // namespace
}  // namespace edit_form_test
