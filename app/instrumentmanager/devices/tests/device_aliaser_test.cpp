// SPDX-License-Identifier: GPL-3.0-or-later
// Device aliases: kept by device name in the INI store, applied to registered devices, borrowed
// behind a prefix by demo devices, forgotten for devices that go.

#include "instrumentmanager/devices/device_aliaser.h"

#include "core/objects/kx_object.h"
#include "signals/devices/custom_device.h"
#include "core/resources/tests/app_environment.h"

namespace {

// A bare named and numbered object, which is enough for the aliaser's key and alias handling, as
// both go through IKXObject.
class TDevice : public TKXObject {
 public:
  TDevice(const QString& name, uint32_t number) : TKXObject(nullptr) {
    SetName(name);
    SetNumber(number);
  }
};

// A device that reports its changes, as instruments do.
class TReportingDevice : public TCustomDevice {
 public:
  // The tests of DeviceChanged need this class, since that path starts with an event from the
  // device itself.
  TReportingDevice(const QString& name, uint32_t number) : TCustomDevice(nullptr) {
    SetName(name);
    SetNumber(number);
  }
  TFourChars GetChunkTypeID() override { return "DEVI"; }
};

class DeviceAliaserTest : public AppEnvironmentTest {
 protected:
  static ComPtr<TDevice> Device(const QString& name, uint32_t number) {
    return ComPtr<TDevice>(NewObject<TDevice>(name, number));
  }
  static ComPtr<TReportingDevice> Reporting(const QString& name, uint32_t number) {
    return ComPtr<TReportingDevice>(NewObject<TReportingDevice>(name, number));
  }
  static QString StoredAlias(const QString& key) {
    TAppIniAccess ini;
    return ini->ReadString("Device aliases", key, "<none>");
  }
};

}  // namespace

// Follows one alias from the INI file through the aliaser to the device, then through a change and
// a removal.
TEST_F(DeviceAliaserTest, AliasesAreKeptByDeviceNameAndReachRegisteredDevices) {
  const ComPtr<TDevice> real = Device("QV3", 12);
  const QString key = TDeviceAliaser::DeviceKey(real.get());
  ASSERT_FALSE(key.isEmpty());
  // The file has to be written before the aliaser is made, because the constructor is where the
  // section is read.
  WriteFile(ConfigIni(), "[Device aliases]\n" + key.toUtf8() + "=Bench\n");
  TDeviceAliaser aliaser;
  EXPECT_EQ(aliaser.GetAlias(key), "Bench");
  // A name that merely starts like a stored one finds nothing; the lookup is by the exact key.
  EXPECT_EQ(aliaser.GetAlias(key + "x"), "");
  aliaser.Add(real.get());
  EXPECT_EQ(real->GetAlias(), "Bench");
  aliaser.SetAlias(key, "Field");
  EXPECT_EQ(real->GetAlias(), "Field");
  {
    // The block closes this access before SetAlias opens its own.
    TAppIniAccess ini;
    EXPECT_EQ(ini->ReadString("Device aliases", key, ""), "Field");
  }
  aliaser.SetAlias(key, "");
  EXPECT_EQ(real->GetAlias(), "");
  TAppIniAccess ini;
  // An empty alias deletes the key instead of storing an empty value.
  EXPECT_FALSE(ini->ValueExists("Device aliases", key));
}

// Both devices are registered, so a change of the lender's alias has to reach the borrower as
// well.
TEST_F(DeviceAliaserTest, ADemoDeviceBorrowsTheAliasOfTheDeviceItStandsFor) {
  TDeviceAliaser aliaser;
  const ComPtr<TDevice> real = Device("QV3", 12);
  const ComPtr<TDevice> demo = Device("Demo", 3);
  const QString lender = TDeviceAliaser::DeviceKey(real.get());
  const QString borrower = TDeviceAliaser::DeviceKey(demo.get());
  aliaser.Add(real.get());
  aliaser.Add(demo.get());
  // The prefix carries its own trailing space; the aliaser joins the two parts without adding one.
  aliaser.SetAliasAs(demo.get(), lender, "DI ");
  EXPECT_EQ(demo->GetAlias(), "DI " + lender);  // the lender has no alias: its name
  EXPECT_EQ(aliaser.GetAliasAs(demo.get()), lender);
  EXPECT_EQ(aliaser.GetAlias(borrower), "DI " + lender);
  // The demo device is not named here: SetAlias finds it because its borrowing record names the
  // lender, and recomputes its text as "DI " plus "Bench".
  aliaser.SetAlias(lender, "Bench");
  EXPECT_EQ(demo->GetAlias(), "DI Bench");
  aliaser.SetAlias(borrower, "Own");  // a borrowing device keeps what it borrows
  EXPECT_EQ(aliaser.GetAlias(borrower), "DI Bench");
  // HideNotify leads to DeviceHiding, which removes the borrowing record. "Own" was refused
  // earlier and never stored, so the name then has no alias at all.
  demo->HideNotify();
  EXPECT_EQ(aliaser.GetAliasAs(demo.get()), "");
  EXPECT_EQ(aliaser.GetAlias(borrower), "") << "the borrowed alias goes with the device";
  real->HideNotify();
}

// The early return in SetAlias is checked through the file, as the aliaser's own answer would be
// "Bench" either way.
TEST_F(DeviceAliaserTest, TheSameAliasAgainWritesNothing) {
  const ComPtr<TDevice> real = Device("QV3", 12);
  const QString key = TDeviceAliaser::DeviceKey(real.get());
  TDeviceAliaser aliaser;
  aliaser.SetAlias(key, "Bench");
  // With the section emptied, a second write would put the key back and show up below, while the
  // aliaser still holds "Bench" in its map.
  WriteFile(ConfigIni(), "[Device aliases]\n");  // the file changed behind the aliaser's back
  aliaser.SetAlias(key, "Bench");
  EXPECT_EQ(StoredAlias(key), "<none>") << "an unchanged alias is not written again";
}

// Here the changes start on the devices, so they reach the aliaser through its event sink and not
// through a direct call.
TEST_F(DeviceAliaserTest, AnAliasChangedOnTheDeviceIsStoredAndABorrowedOneIsPutBack) {
  TDeviceAliaser aliaser;
  const ComPtr<TReportingDevice> real = Reporting("QV3", 12);
  const ComPtr<TReportingDevice> demo = Reporting("Demo", 3);
  const QString lender = TDeviceAliaser::DeviceKey(real.get());
  aliaser.Add(real->OwnUnknown());
  aliaser.Add(demo->OwnUnknown());
  aliaser.SetAliasAs(demo->OwnUnknown(), lender, "DI ");
  // One call drives the whole chain: the event stores the new alias under the lender's key, writes
  // it to the INI file and then updates the demo device.
  real->SetAlias("Renamed on the device");
  EXPECT_EQ(aliaser.GetAlias(lender), "Renamed on the device");
  EXPECT_EQ(StoredAlias(lender), "Renamed on the device");
  EXPECT_EQ(demo->GetAlias(), "DI Renamed on the device") << "the borrower follows its lender";
  // The demo device has a borrowing record, so DeviceChanged restores the borrowed text instead of
  // storing "Mine".
  demo->SetAlias("Mine");
  EXPECT_EQ(demo->GetAlias(), "DI Renamed on the device") << "a borrowed alias is put back at once";
  // Neither "Mine" nor the borrowed text may have reached the INI file under the borrower's key.
  EXPECT_EQ(StoredAlias(TDeviceAliaser::DeviceKey(demo.get())), "<none>");
  // A device that went is no longer followed.
  real->HideNotify();
  // DeviceHiding has disconnected the device from the sink, so this change is not heard and the
  // last stored alias remains under its name.
  real->SetAlias("After it went");
  EXPECT_EQ(aliaser.GetAlias(lender), "Renamed on the device");
  demo->HideNotify();
}
