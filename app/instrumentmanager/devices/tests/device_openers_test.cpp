// SPDX-License-Identifier: GPL-3.0-or-later
// Device openers: the plain opener opens what it may at once, and the notify opener follows the
// "Instruments" switches, all or nothing at start-up, and announces what it leaves closed.

#include "instrumentmanager/devices/device_opener_notify.h"

#include "core/resources/instruments_settings.h"
#include "core/resources/tests/app_environment.h"
#include "instrumentmanager/devices/device_notifications.h"
#include "instrumentmanager/devices/tests/device_list_fakes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <vector>

namespace {

// Three items show three routes: A is opened by hand before the opener exists, B opens as it is
// added, and C fails when added and opens only in the later OpenAllAllowed pass.
TEST(DeviceOpeners, APlainOpenerOpensAnAddedItemAtOnceAndJoinsTheOpenerList) {
  TFakeDeviceList list;
  auto* open = list.Add(new TFakeDeviceListItem("A", 1));
  open->Open();
  auto opener = std::make_unique<TCustomDeviceOpener>(list);
  EXPECT_NE(DeviceOpeners().IndexOf(opener.get()), -1);
  auto* added = list.Add(new TFakeDeviceListItem("B", 2));
  EXPECT_TRUE(added->IsOpen());
  EXPECT_TRUE(open->IsOpen());
  // FailOpen makes OpenDevice return null, so the try made during Add leaves C closed. Clearing it
  // afterwards lets the second try succeed.
  auto* later = new TFakeDeviceListItem("C", 3);
  later->FailOpen = true;
  list.Add(later);
  later->FailOpen = false;
  opener->OpenAllAllowed();
  EXPECT_TRUE(later->IsOpen());
  // Kept as an address to look up after the opener has gone; it must not be dereferenced after the
  // reset.
  TCustomDeviceOpener* raw = opener.get();
  opener.reset();
  EXPECT_EQ(DeviceOpeners().IndexOf(raw), -1);
}

// Runs a notify opener on a fake list and catches the notifications it presents, so that tests can
// compare their texts and follow how long they live.
class DeviceOpenerNotifyTest : public AppEnvironmentTest {
 protected:
  // The base class comes first because the settings are fetched from the environment it prepares.
  // The baseline is a count of 1, network opening allowed and all announcements off, so a test
  // turns on just what it checks. The opener is created last, when settings and presenter are in
  // place.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    settings = InstrumentsSettings();
    ASSERT_NE(settings, nullptr);
    settings->SetAutoOpenCount(1);
    settings->SetAutoOpenNetwork(true);
    settings->SetConsiderLocalhostAsLocal(false);
    settings->SetNotifyLocal(false);
    settings->SetNotifyNetwork(false);
    settings->SetNotifyNetworkAvailable(false);
    // The replacement presenter gives each notification to the hidden host widget as its parent
    // and records the device ones. The former presenter is kept for TearDown.
    saved = SetNotificationPresenter([this](TCustomNotification* notification) {
      notification->setParent(&host);
      if (auto* device = dynamic_cast<TCustomDeviceNotification*>(notification)) shown.push_back(device);
    });
    opener = std::make_unique<TDeviceOpenerNotify>(list);
  }
  // The opener goes before the former presenter returns, so nothing it might still present reaches
  // that one.
  void TearDown() override {
    opener.reset();
    SetNotificationPresenter(saved);
    AppEnvironmentTest::TearDown();
  }
  TFakeDeviceListItem* Local(const char* name, uint32_t number) {
    return list.Add(new TFakeDeviceListItem(name, number, 1, DeviceLocationLocal()));
  }
  TFakeDeviceListItem* Network(const char* name, uint32_t number, bool localhost = false) {
    return list.Add(new TFakeDeviceListItem(name, number, 1, FakeNetworkLocation("lab", localhost)));
  }
  int32_t OpenCount() {
    int32_t count = 0;
    for (int32_t i = 0; i < list.Items().Count(); ++i) count += list.Items().Item(i)->IsOpen() ? 1 : 0;
    return count;
  }
  // Notifications that were deleted meanwhile have become null in the vector and are left out.
  std::vector<QString> Texts() {
    std::vector<QString> texts;
    for (const QPointer<TCustomDeviceNotification>& n : shown)
      if (n) texts.push_back(n->Text());
    return texts;
  }

  TInstrumentsSettings* settings = nullptr;
  QWidget host;
  // QPointer turns null when its widget is deleted, which lets a test see that a notification has
  // really gone.
  std::vector<QPointer<TCustomDeviceNotification>> shown;
  TNotificationPresenter saved;
  TFakeDeviceList list;
  // Declared after the list it refers to, so that it would be destroyed first even without
  // TearDown.
  std::unique_ptr<TDeviceOpenerNotify> opener;
};

// The count is a limit for the whole set, not a quota: two local items with a count of 1 leave
// both closed, with a count of 2 both open. One network item that is not allowed likewise keeps
// the two local ones closed.
TEST_F(DeviceOpenerNotifyTest, StartUpOpensAllOrNothing) {
  enum TThird { kNoThird, kNetworkThird, kServedHereThird, kUnplacedThird };
  struct Case {
    const char* what;
    int32_t autoOpenCount;
    bool autoOpenNetwork;
    TThird third;
    bool localhostAsLocal;
    int32_t opened;
  };
  const Case cases[] = {
      {"two local, count 1", 1, true, kNoThird, false, 0},
      {"two local, count 2", 2, true, kNoThird, false, 2},
      {"all", TInstrumentsSettings::kAutoOpenAllCount, true, kServedHereThird, false, 3},
      {"network not allowed", 3, false, kNetworkThird, false, 0},
      {"network not allowed, served here, not local", 3, false, kServedHereThird, false, 0},
      {"network not allowed, but served here", 3, false, kServedHereThird, true, 3},
      {"network not allowed, no location counts as local", 3, false, kUnplacedThird, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The opener is never enabled in this test, so items stay closed as they are added and the
    // number counted below comes from OpenAllAllowed alone.
    list.Items().Clear();
    settings->SetAutoOpenCount(c.autoOpenCount);
    settings->SetAutoOpenNetwork(c.autoOpenNetwork);
    settings->SetConsiderLocalhostAsLocal(c.localhostAsLocal);
    Local("A", 1);
    Local("B", 2);
    if (c.third == kNetworkThird) Network("N", 3);
    if (c.third == kServedHereThird) Network("N", 3, true);
    // Made without a location, which counts as local: it opens although network opening is off.
    if (c.third == kUnplacedThird) list.Add(new TFakeDeviceListItem("U", 3));
    opener->OpenAllAllowed();
    EXPECT_EQ(OpenCount(), c.opened);
  }
}

// With a count of 1, A and B are one too many for OpenAllAllowed, so none is open when the opener
// is enabled. C is then the first and opens; D finds the count reached and is announced. A and B
// are not announced afterwards.
TEST_F(DeviceOpenerNotifyTest, WhileDisabledNothingOpensOrIsAnnouncedAndLaterAThirdOpens) {
  settings->SetNotifyLocal(true);
  Local("A", 1);
  Local("B", 2);
  opener->OpenAllAllowed();
  EXPECT_EQ(OpenCount(), 0);
  EXPECT_TRUE(Texts().empty());
  opener->SetEnabled(true);
  TFakeDeviceListItem* third = Local("C", 3);
  EXPECT_TRUE(third->IsOpen());
  TFakeDeviceListItem* fourth = Local("D", 4);
  EXPECT_FALSE(fourth->IsOpen());
  EXPECT_EQ(Texts(), std::vector<QString>{"Instrument D (4) was found."});
}

TEST_F(DeviceOpenerNotifyTest, AddedItemsAreOpenedOrAnnouncedByTheSwitches) {
  struct Case {
    const char* what;
    bool network, localhost, demo, autoOpenNetwork, notifyLocal, notifyNetwork, localhostAsLocal;
    bool opened;
    const char* text;  // empty: no notification
  };
  // One instrument is open already, so the count of 1 is reached.
  const Case cases[] = {
      {"network, announced", true, false, false, false, false, true, false, false,
       "Network instrument N (9) was found at lab."},
      {"network, silent", true, false, false, false, true, false, false, false, ""},
      {"local over the count, announced", false, false, false, false, true, false, false, false,
       "Instrument N (9) was found."},
      {"local over the count, silent", false, false, false, true, false, true, false, false, ""},
      {"demo opens over the count", false, false, true, false, true, true, false, true, ""},
      {"served here counts as local", true, true, false, false, true, true, true, false, "Instrument N (9) was found."},
      {"network demo allowed", true, false, true, true, true, true, false, true, ""},
  };
  // Enabled before A is added, so that A opens at once and uses up the count of 1 for all the
  // cases.
  opener->SetEnabled(true);
  Local("A", 1);
  ASSERT_EQ(OpenCount(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->SetAutoOpenNetwork(c.autoOpenNetwork);
    settings->SetNotifyLocal(c.notifyLocal);
    settings->SetNotifyNetwork(c.notifyNetwork);
    settings->SetConsiderLocalhostAsLocal(c.localhostAsLocal);
    shown.clear();
    auto* item =
        new TFakeDeviceListItem("N", 9, 1, c.network ? FakeNetworkLocation("lab", c.localhost) : DeviceLocationLocal());
    // Must be set before Add, since the opener decides while the item is being added.
    item->IsDemo = c.demo;
    list.Add(item);
    EXPECT_EQ(item->IsOpen(), c.opened);
    EXPECT_EQ(Texts(), std::string(c.text).empty() ? std::vector<QString>{} : std::vector<QString>{c.text});
    // Taken out again so that a demo opened in one case does not count as open in the next. The
    // event loop then runs to carry out deletions the notifications have deferred.
    list.Items().Remove(item);
    QCoreApplication::processEvents();
  }
}

// The opener is not enabled here: this announcement depends on its own switch, unlike that of a
// newly found item.
TEST_F(DeviceOpenerNotifyTest, ANetworkItemThatBecomesAvailableIsAnnouncedEvenWhileDisabled) {
  settings->SetNotifyNetworkAvailable(true);
  settings->SetAutoOpenNetwork(false);
  TFakeDeviceListItem* network = Network("N", 9);
  TFakeDeviceListItem* local = Local("L", 8);
  // Both go away first, so that coming back is a change. The empty texts after the local item's
  // return show that neither its return nor the network item's going is announced.
  network->SetAvailable(false);
  local->SetAvailable(false);
  local->SetAvailable(true);
  EXPECT_TRUE(Texts().empty());
  network->SetAvailable(true);
  EXPECT_EQ(Texts(), std::vector<QString>{"Network instrument N (9) at lab is available."});
}

// A takes the single automatic opening, so B, C and D are announced. Each notification then ends
// in a different way: by its link, by opening the item elsewhere, and by removing the item.
TEST_F(DeviceOpenerNotifyTest, ANotificationClosesWhenItsItemOpensOrGoesAndItsLinkOpensIt) {
  settings->SetNotifyLocal(true);
  opener->SetEnabled(true);
  Local("A", 1);
  TFakeDeviceListItem* byLink = Local("B", 2);
  TFakeDeviceListItem* elsewhere = Local("C", 3);
  TFakeDeviceListItem* removed = Local("D", 4);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0]->LinkCaption(0), "Open");
  shown[0]->ActivateLink(0);
  EXPECT_TRUE(byLink->IsOpen());
  elsewhere->Open();
  list.Items().Remove(removed);
  // The link to the item is cut at once, while the widget itself lives on until events are
  // processed. That is why it can still be asked here and is null only after processEvents.
  for (const QPointer<TCustomDeviceNotification>& n : shown) EXPECT_EQ(n->DeviceItem(), nullptr);
  QCoreApplication::processEvents();
  for (const QPointer<TCustomDeviceNotification>& n : shown) EXPECT_TRUE(n.isNull());
}

}  // namespace
