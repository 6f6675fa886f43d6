// Device aliases: kept by device name in the INI store, applied to registered devices, borrowed
// behind a prefix by demo devices, forgotten for devices that go.

#include "instrumentmanager/device_aliaser.h"

#include "core/objects/kx_object.h"
#include "core/resources/tests/app_environment.h"

namespace {

class TDevice : public TKXObject {
 public:
  TDevice(const QString& name, uint32_t number) : TKXObject(nullptr) {
    SetName(name);
    SetNumber(number);
  }
};

class DeviceAliaserTest : public AppEnvironmentTest {
 protected:
  static ComPtr<TDevice> Device(const QString& name, uint32_t number) {
    return ComPtr<TDevice>(NewObject<TDevice>(name, number));
  }
};

}  // namespace

TEST_F(DeviceAliaserTest, AliasesAreKeptByDeviceNameAndReachRegisteredDevices) {
  const ComPtr<TDevice> real = Device("QV3", 12);
  const QString key = TDeviceAliaser::DeviceKey(real.get());
  ASSERT_FALSE(key.isEmpty());
  WriteFile(ConfigIni(), "[Device aliases]\n" + key.toUtf8() + "=Bench\n");
  TDeviceAliaser aliaser;
  EXPECT_EQ(aliaser.GetAlias(key), "Bench");
  EXPECT_EQ(aliaser.GetAlias(key + "x"), "");
  aliaser.Add(real.get());
  EXPECT_EQ(real->GetAlias(), "Bench");
  aliaser.SetAlias(key, "Field");
  EXPECT_EQ(real->GetAlias(), "Field");
  {
    TAppIniAccess ini;
    EXPECT_EQ(ini->ReadString("Device aliases", key, ""), "Field");
  }
  aliaser.SetAlias(key, "");
  EXPECT_EQ(real->GetAlias(), "");
  TAppIniAccess ini;
  EXPECT_FALSE(ini->ValueExists("Device aliases", key));
}

TEST_F(DeviceAliaserTest, ADemoDeviceBorrowsTheAliasOfTheDeviceItStandsFor) {
  TDeviceAliaser aliaser;
  const ComPtr<TDevice> real = Device("QV3", 12);
  const ComPtr<TDevice> demo = Device("Demo", 3);
  const QString lender = TDeviceAliaser::DeviceKey(real.get());
  const QString borrower = TDeviceAliaser::DeviceKey(demo.get());
  aliaser.Add(real.get());
  aliaser.Add(demo.get());
  aliaser.SetAliasAs(demo.get(), lender, "DI ");
  EXPECT_EQ(demo->GetAlias(), "DI " + lender);  // the lender has no alias: its name
  EXPECT_EQ(aliaser.GetAliasAs(demo.get()), lender);
  aliaser.SetAlias(lender, "Bench");
  EXPECT_EQ(demo->GetAlias(), "DI Bench");
  aliaser.SetAlias(borrower, "Own");  // a borrowing device keeps what it borrows
  EXPECT_EQ(aliaser.GetAlias(borrower), "DI Bench");
  demo->HideNotify();
  EXPECT_EQ(aliaser.GetAliasAs(demo.get()), "");
  real->HideNotify();
}
