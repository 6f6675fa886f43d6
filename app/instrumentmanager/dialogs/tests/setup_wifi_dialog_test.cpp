#include "instrumentmanager/dialogs/setup_wifi_dialog.h"

#include "binding/hidden_requests.h"
#include "binding/tests/libkorvex_fixture.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instrumentmanager/dialogs/tests/fake_server_location.h"
#include "instrumentmanager/dialogs/wifi_access_points.h"

#include <QTreeWidget>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kScanRequest = 0x90006;
constexpr uint32_t kActiveRequest = 0x90007;
constexpr uint32_t kConnectRequest = 0x90005;
constexpr uint32_t kDisconnectRequest = 0x90008;
constexpr uint32_t kWiFiServerHandle = 0x4711;

TLibKorvexSrvWiFiAccessPoint Record(const char* ssid, uint32_t flags = 0, uint32_t wpa = 0, uint32_t rsn = 0,
                                    float frequency = 2.412e9f, float strength = 50) {
  TLibKorvexSrvWiFiAccessPoint record{};
  std::strncpy(record.SSID, ssid, sizeof(record.SSID));
  std::strncpy(record.BSSID, "00:11:22:33:44:55", sizeof(record.BSSID));
  record.Values[0] = flags;
  record.Values[1] = wpa;
  record.Values[2] = rsn;
  record.Values[3] = std::bit_cast<uint32_t>(frequency);
  record.Values[4] = std::bit_cast<uint32_t>(strength);
  return record;
}

TEST(WiFiAccessPoints, BarsBandMarkAndSecurityFollowTheRecord) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::pair<float, int32_t> bars[] = {{99, 4}, {100, 4}, {19.9f, 0}, {20, 1}, {-5, 0}, {nan, -1}};
  for (const auto& [strength, expected] : bars) EXPECT_EQ(SignalBars(strength), expected) << strength;
  const std::pair<float, bool> bands[] = {
      {5.18e9f, true}, {2.412e9f, false}, {4.915e9f, true}, {5.9e9f, false}, {nan, false}};
  for (const auto& [frequency, marked] : bands) EXPECT_EQ(!Band5GHzMark(frequency).isEmpty(), marked) << frequency;
  struct TCase {
    uint32_t Flags, Wpa, Rsn;
    QString Text;
  };
  const TCase security[] = {
      {0, 0, 0, UIString(KXID_NONE)},
      {1, 0, 0, QStringLiteral("WEP")},
      {0, 0, 0x300, QStringLiteral("WPA2 Enterprise")},
      {1, 0x8, 0x8, QStringLiteral("WPA WPA2")},
      {0, 0x200, 0, QStringLiteral("WPA Enterprise")},
  };
  for (const TCase& c : security) EXPECT_EQ(SecurityText(c.Flags, c.Wpa, c.Rsn), c.Text) << c.Text.toStdString();
  // The name fills at most its 32 bytes.
  TLibKorvexSrvWiFiAccessPoint full = Record("");
  std::memset(full.SSID, 'a', sizeof(full.SSID));
  EXPECT_EQ(AccessPointSSID(full), QString(32, u'a'));
}

class SetupWifiDialogTest : public AppEnvironmentTest, protected TLibKorvexDemos {
 protected:
  SetupWifiDialogTest()
      : requests_({{kScanRequest,
                    [this](korvex_hw_handle, const void*, uint32_t, void* out, uint32_t* size) {
                      ++scans;
                      const uint32_t bytes = std::min<uint32_t>(*size, uint32_t(scanReply.size()));
                      std::memcpy(out, scanReply.constData(), bytes);
                      *size = bytes;
                      return true;
                    }},
                   {kActiveRequest,
                    [this](korvex_hw_handle, const void*, uint32_t, void* out, uint32_t* size) {
                      if (!active) return false;
                      return TFakeRequests::Deliver(*active, out, size);
                    }},
                   {kConnectRequest,
                    [this](korvex_hw_handle, const void* input, uint32_t, void* out, uint32_t* size) {
                      const auto* pointers = static_cast<const uint64_t*>(input);
                      joined << QString::fromLocal8Bit(reinterpret_cast<const char*>(uintptr_t(pointers[0])));
                      return TFakeRequests::Deliver(uint8_t(1), out, size);
                    }},
                   {kDisconnectRequest, [this](korvex_hw_handle, const void*, uint32_t, void*, uint32_t* size) {
                      ++left;
                      if (size) *size = 0;
                      return true;
                    }}}) {
    server.Server->LibraryHandle = kWiFiServerHandle;
    server->State = ssConnected;
  }
  void Scan(std::initializer_list<TLibKorvexSrvWiFiAccessPoint> records) {
    scanReply.clear();
    for (const TLibKorvexSrvWiFiAccessPoint& record : records)
      scanReply.append(reinterpret_cast<const char*>(&record), sizeof(record));
  }
  static QStringList Names(QTreeWidgetItem* group) {
    QStringList names;
    for (int i = 0; i < group->childCount(); ++i) names << group->child(i)->text(TSetupWifiDialog::colSSID);
    return names;
  }
  static QTreeWidgetItem* Find(QTreeWidgetItem* group, const QString& name) {
    for (int i = 0; i < group->childCount(); ++i)
      if (group->child(i)->text(TSetupWifiDialog::colSSID) == name) return group->child(i);
    return nullptr;
  }
  void DoubleClick(TSetupWifiDialog& dialog, QTreeWidgetItem* item) {
    dialog.lvAPs->setCurrentItem(item);
    dialog.lvAPsDblClick();
  }

  TScopedDialogPresenter presenter;
  TFakeServerRef server = FakeServer(QStringLiteral("192.168.255.1"), true);
  QByteArray scanReply;
  std::optional<TLibKorvexSrvWiFiAccessPoint> active;
  int scans = 0;
  int left = 0;
  QStringList joined;
  TFakeRequests requests_;
};

TEST_F(SetupWifiDialogTest, TheConnectedNetworkStaysOutOfTheOthersAndAVanishedOneGoes) {
  active = Record("Home", 0, 0, 0x8, 5.18e9f, 99);
  Scan({Record("Home"), Record("Cafe", 1), Record("Lab", 0, 0, 0x300, 2.412e9f, 19.9f)});
  TSetupWifiDialog dialog(nullptr, server.Server);
  EXPECT_EQ(Names(dialog.Group(0)), QStringList{"Home"});
  EXPECT_EQ(Names(dialog.Group(1)), (QStringList{"Cafe", "Lab"}));
  QTreeWidgetItem* home = dialog.Group(0)->child(0);
  EXPECT_EQ(home->data(TSetupWifiDialog::colBars, Qt::UserRole).toInt(), 4);
  EXPECT_EQ(home->text(TSetupWifiDialog::colBand), QStringLiteral("\u2714"));
  QTreeWidgetItem* lab = Find(dialog.Group(1), QStringLiteral("Lab"));
  EXPECT_EQ(lab->text(TSetupWifiDialog::colSecurity), QStringLiteral("WPA2 Enterprise"));
  EXPECT_EQ(lab->data(TSetupWifiDialog::colBars, Qt::UserRole).toInt(), 0);
  EXPECT_TRUE(lab->text(TSetupWifiDialog::colBand).isEmpty());

  Scan({Record("Lab", 0, 0, 0x300, 2.412e9f, 80)});
  dialog.UpdateAll();
  EXPECT_EQ(Names(dialog.Group(1)), QStringList{"Lab"});
  EXPECT_EQ(Find(dialog.Group(1), QStringLiteral("Lab")), lab);  // kept its row
  EXPECT_EQ(lab->data(TSetupWifiDialog::colBars, Qt::UserRole).toInt(), 4);
  // The instrument leaves its network: the connected group empties.
  active.reset();
  dialog.UpdateAll();
  EXPECT_EQ(dialog.Group(0)->childCount(), 0);
}

TEST_F(SetupWifiDialogTest, JoiningAsksWhatTheNetworkNeeds) {
  Scan({Record("Open"), Record("Old", 1), Record("Secure", 0, 0, 0x8)});
  active = Record("Home");
  TSetupWifiDialog dialog(nullptr, server.Server);
  DoubleClick(dialog, Find(dialog.Group(1), QStringLiteral("Old")));
  EXPECT_EQ(presenter->Messages, QStringList{"`WEP` not supported!"});
  DoubleClick(dialog, Find(dialog.Group(1), QStringLiteral("Secure")));  // the password is cancelled
  EXPECT_TRUE(joined.isEmpty());
  DoubleClick(dialog, Find(dialog.Group(1), QStringLiteral("Open")));
  EXPECT_EQ(joined, QStringList{"Open"});
  DoubleClick(dialog, dialog.Group(0)->child(0));  // leaving is confirmed by the presenter's default
  EXPECT_EQ(left, 1);
}

TEST_F(SetupWifiDialogTest, AFullReplyGivesEveryRecordAndAPartialOneOnlyTheWholeOnes) {
  for (int i = 0; i < 64; ++i) {
    const TLibKorvexSrvWiFiAccessPoint record = Record(QByteArray("Net").append(QByteArray::number(i)).constData());
    scanReply.append(reinterpret_cast<const char*>(&record), sizeof(record));
  }
  ASSERT_EQ(scanReply.size(), 5376);
  TSetupWifiDialog dialog(nullptr, server.Server);
  EXPECT_EQ(dialog.Group(1)->childCount(), 64);
  scanReply.truncate(2 * 84 + 10);
  dialog.UpdateAll();
  EXPECT_EQ(Names(dialog.Group(1)), (QStringList{"Net0", "Net1"}));
}

TEST_F(SetupWifiDialogTest, TheServerLeavingTheConnectedStateClosesTheDialog) {
  TSetupWifiDialog dialog(nullptr, server.Server);
  dialog.show();
  const int before = scans;
  server->SetStatus(ssConnecting);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Handle(), 0u);
  dialog.UpdateAll();
  EXPECT_EQ(scans, before);
  EXPECT_EQ(server->OnStatusChanged().Count(), 0);
}

}  // namespace
