// SPDX-License-Identifier: GPL-3.0-or-later
// The Instruments dialog against real network instrument servers: the library's servers talk to
// scripted servers on 127.0.0.1 and list their instruments through the program's device list.
#include "instrumentmanager/dialogs/instruments_dialog.h"

#include "binding/device_list_searcher.h"
#include "binding/device_locations.h"
#include "binding/libkorvex_generator_creator.h"
#include "binding/libkorvex_routines.h"
#include "binding/network_locations.h"
#include "core/objects/exception.h"
#include "core/objects/hide_object.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/dialogs/info_form.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/tests/library_servers_fixture.h"
#include "instrumentmanager/dialogs/tests/scripted_instrument_server.h"
#include "instrumentmanager/standalone/instrument_web_routines.h"
#include "instrumentmanager/standalone/standalone_instrument.h"
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "instrumentmanager/standalone_monitor.h"
#include "objectmodel/values/text_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QDate>
#include <QLocale>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Settings section with one key per saved server URL. The refresh timer test writes "1" under a
// URL so that the server is connected automatically, and SavedLocations() reads the keys back.
const QString kLocationsSection = QStringLiteral("Network device locations");

// The program's generator class lives elsewhere: this one only holds the library's generator,
// opened over the network, until the item closes it.
class TOpenedNetworkGenerator : public TInterfacedHideObject {
 public:
  // Takes ownership of the handle, which the destructor closes. OpenNetworkGenerator() throws
  // before it gets here with a null handle, so an object made there holds an opened generator.
  explicit TOpenedNetworkGenerator(korvex_hw_handle handle) : TInterfacedHideObject(nullptr), FHandle(handle) {}
  ~TOpenedNetworkGenerator() override { korvex_hw_object_close(FHandle); }

 private:
  korvex_hw_handle FHandle;
};

// Creator that SetUp() installs for opening instruments. The serial number is what follows the
// fixed prefix, so "/LibKorvex/Gen7201" gives 7201. The prefix is cut by its length and not
// compared, and toUInt() turns a rest that is no number into 0.
ComPtr<IInterface> OpenNetworkGenerator(const QString& path) {
  const uint32_t serial = path.mid(QStringLiteral("/LibKorvex/Gen").size()).toUInt();
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
  const korvex_hw_handle generator = item ? korvex_hw_devicelistitem_open_generator(item) : 0;
  // The list item has its own handle, needed only to open the generator. Closing it before the
  // check below releases it when opening fails as well.
  korvex_hw_object_close(item);
  // Failure leaves as an exception, so a caller that gets a result holds a generator that did
  // open.
  if (!generator) throw Exception(QStringLiteral("The generator %1 did not open.").arg(serial));
  return ComPtr<IInterface>(static_cast<IHide*>(NewObject<TOpenedNetworkGenerator>(generator)));
}

QString ServerUrl(const TScriptedInstrumentServer& server) { return QString::fromStdString(server.Url()); }

// Fixture that puts scripted servers in front of the dialog. Serve() adds a server straight to the
// library's list, while Remember() saves it as one of the program's locations; both note the URL
// for TearDown(). A test then creates the dialog, pumps events until the expected nodes appear,
// and finds them by URL or serial number. What the dialog would have shown the user ends up in the
// presenter.
class InstrumentsDialogServersTest : public TLibraryServersTest {
 protected:
  void SetUp() override {
    TLibraryServersTest::SetUp();
    SetLibKorvexGeneratorCreator(&OpenNetworkGenerator);
  }
  // Closes the instruments first, while their servers and the generator creator are still in
  // place. Then each noted URL is taken out of both the saved locations and the library's list, so
  // that the next test starts without it.
  void TearDown() override {
    CloseInstruments();
    for (const QString& url : urls) {
      // A URL from Serve() may never have been saved, and a test may have deleted or moved a saved
      // one, hence the question before removing.
      if (NetworkLocations().Exists(url)) NetworkLocations().Remove(url);
      const QByteArray bytes = url.toUtf8();
      korvex_hw_network_servers_remove(bytes.constData(), uint32_t(bytes.size()), true);
    }
    SetLibKorvexGeneratorCreator(nullptr);
    TLibraryServersTest::TearDown();
  }
  // Adds the server to the library's list, connected when asked to.
  void Serve(const TScriptedInstrumentServer& server, bool connect = true) {
    const QString url = ServerUrl(server);
    // Noted before the server is added, because the ASSERT below leaves this helper early on
    // failure and TearDown() must still know the URL.
    urls << url;
    const QByteArray bytes = url.toUtf8();
    korvex_hw_handle handle = 0;
    // An ASSERT in a helper returns from the helper alone; the calling test goes on after it.
    ASSERT_TRUE(korvex_hw_network_servers_add(bytes.constData(), uint32_t(bytes.size()), &handle));
    if (connect) {
      EXPECT_TRUE(korvex_hw_server_connect(handle, false));
    }
    // Gives up just this handle. The server stays in the library's list, where a dialog created
    // later finds it.
    korvex_hw_object_close(handle);
  }
  // A location the user keeps, not connected automatically.
  void Remember(const TScriptedInstrumentServer& server) {
    urls << ServerUrl(server);
    // Goes through the program's own locations and not the library's list, and Save() then stores
    // them. The dialog therefore starts with the server listed but without its instruments.
    ASSERT_TRUE(NetworkLocations().Add(ServerUrl(server), false, false));
    NetworkLocations().Save();
  }
  // Finds a server's node by kind and URL together, so a node that yields the server but is of
  // another kind is passed over. Gives null when the URL is not listed, which tests also use to
  // check that a node is gone.
  static TInstrumentNode* ServerNode(TInstrumentsDialog& dialog, const QString& url) {
    for (TInstrumentNode* node : dialog.Tree().AllNodes())
      if (const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
          server && node->Data.Kind == nkLocationLibKorvexServer && server->URL() == url)
        return node;
    return nullptr;
  }
  // Finds the node that carries the instrument, which need not be a node of its own: a
  // single-device server carries its instrument on the server's node, so this and ServerNode() can
  // return the same pointer.
  static TInstrumentNode* InstrumentNode(TInstrumentsDialog& dialog, uint32_t serial) {
    for (TInstrumentNode* node : dialog.Tree().AllNodes())
      if (node->Data.DeviceItem && node->Data.DeviceItem->Number == serial) return node;
    return nullptr;
  }
  // True once each of the serial numbers has a node. It searches the tree afresh on each call,
  // which makes it fit as a condition for PumpEventsUntil().
  static bool Listed(TInstrumentsDialog& dialog, std::initializer_list<uint32_t> serials) {
    for (const uint32_t serial : serials)
      if (!InstrumentNode(dialog, serial)) return false;
    return true;
  }
  // Replaces the selection, which decides what the actions work on. It leaves the ticks alone;
  // those are set with SetCheckState() and take effect in ApplySelection().
  static void Select(TInstrumentsDialog& dialog, std::initializer_list<TInstrumentNode*> nodes) {
    QItemSelectionModel* selection = dialog.TreeView()->selectionModel();
    selection->clearSelection();
    for (TInstrumentNode* node : nodes)
      selection->select(dialog.Tree().IndexOf(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Column 1 holds the state. The first test also reads column 0 for the name, 3 for the address
  // and 4 for the description.
  static QString State(TInstrumentsDialog& dialog, TInstrumentNode* node) { return dialog.Tree().NodeText(node, 1); }
  // Reads the keys from the settings instead of asking NetworkLocations(), so a test can check
  // both what the program holds and what was saved.
  static QStringList SavedLocations() {
    TAppIniAccess ini;
    return ini->ReadSection(kLocationsSection);
  }

  // Stands in for the user: OnDialog answers a dialog, Dialogs counts them and Messages collects
  // the texts. Many tests end by expecting no messages, so an unexpected error report makes them
  // fail.
  TScopedDialogPresenter presenter;
  // Addresses that TearDown() has to forget. A test that brings in a URL without Serve() or
  // Remember() must add it here itself.
  QStringList urls;
};

// Covers both ways of listing: a single-device server shows its instrument on its own node, and a
// shared one gets a child node per instrument. Instrument 7102 is in use by "lab-pc", so it must
// be disabled and name that user.
TEST_F(InstrumentsDialogServersTest, ServersListTheirInstrumentsWithTheirStates) {
  TScriptedInstrumentServer single({{7001}}, {.Name = "Single server", .Description = "On the bench"});
  TScriptedInstrumentServer shared({{7101}, {7102, "lab-pc"}},
                                   {.Name = "Shared server", .Description = "In the rack", .SingleDevice = false});
  Serve(single);
  Serve(shared);
  TInstrumentsDialog dialog(nullptr, false);
  // Instruments arrive through events after the dialog is built, so node pointers and children are
  // looked up only once all three are listed.
  ASSERT_TRUE(PumpEventsUntil([&] { return Listed(dialog, {7001, 7101, 7102}); }));
  TInstrumentNode* singleNode = ServerNode(dialog, ServerUrl(single));
  TInstrumentNode* sharedNode = ServerNode(dialog, ServerUrl(shared));
  ASSERT_TRUE(singleNode && sharedNode);
  ASSERT_EQ(singleNode->Parent, dialog.Tree().NetworkRootNode());
  ASSERT_EQ(sharedNode->Parent, dialog.Tree().NetworkRootNode());

  struct TRow {
    uint32_t Serial;
    TInstrumentNode* Node;  // where the instrument is listed
    QString State;
    bool Disabled;
  };
  // The children are expected in the order in which the scripted server was given its instruments:
  // 7101 first, then 7102.
  const TRow rows[] = {
      {7001, singleNode, UIString(KXID_INSTRUMENT_AVAILABLE), false},  // the server's node carries its one instrument
      {7101, sharedNode->Children.at(0).get(), UIString(KXID_INSTRUMENT_AVAILABLE), false},
      {7102, sharedNode->Children.at(1).get(),
       FormatText(UIString(KXID_INSTRUMENT_IN_USE_BY), {QStringLiteral("lab-pc")}), true},
  };
  for (const TRow& row : rows) {
    EXPECT_EQ(InstrumentNode(dialog, row.Serial), row.Node) << row.Serial;
    EXPECT_EQ(State(dialog, row.Node), row.State) << row.Serial;
    EXPECT_EQ(row.Node->Disabled, row.Disabled) << row.Serial;
    EXPECT_EQ(row.Node->CheckState, Qt::Unchecked) << row.Serial;
  }
  // The rows above would not notice a surplus child; the count does.
  EXPECT_EQ(sharedNode->Children.size(), 2u);
  EXPECT_EQ(State(dialog, sharedNode), UIString(KXID_CONNECTED));
  EXPECT_EQ(dialog.Tree().NodeText(sharedNode, 0), QStringLiteral("Shared server"));
  EXPECT_EQ(dialog.Tree().NodeText(sharedNode, 3), ServerUrl(shared));  // not the default port: shown
  EXPECT_EQ(dialog.Tree().NodeText(sharedNode, 4), QStringLiteral("In the rack"));
  EXPECT_EQ(dialog.Tree().NodeText(singleNode, 4), QStringLiteral("On the bench"));
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join(u'|').toStdString();
}

// Takes two servers through a whole round of ticking, OK, unticking and OK again. Instrument 7302
// is never ticked and shows that its neighbour 7301 is opened without it.
TEST_F(InstrumentsDialogServersTest, OKOpensTheTickedInstrumentsAndClosesTheUntickedOnes) {
  TScriptedInstrumentServer single(std::vector<TScriptedInstrument>{{7201}});
  TScriptedInstrumentServer shared({{7301}, {7302}}, {.SingleDevice = false});
  Serve(single);
  Serve(shared);
  TInstrumentsDialog dialog(nullptr, false);
  ASSERT_TRUE(PumpEventsUntil([&] { return Listed(dialog, {7201, 7301, 7302}); }));
  for (const uint32_t serial : {7201u, 7301u}) dialog.Tree().SetCheckState(InstrumentNode(dialog, serial), Qt::Checked);
  ASSERT_TRUE(dialog.ApplySelection());
  struct TCase {
    uint32_t Serial;
    bool Open;
  };
  const TCase opened[] = {{7201, true}, {7301, true}, {7302, false}};
  for (const TCase& c : opened) {
    // The node is looked up again by serial number after OK, so the check does not rely on a
    // pointer taken before the dialog worked on the tree.
    TCustomDeviceListItem* item = InstrumentNode(dialog, c.Serial)->Data.DeviceItem;
    EXPECT_EQ(item->IsOpen(), c.Open) << c.Serial;
    if (c.Open) {
      EXPECT_EQ(State(dialog, InstrumentNode(dialog, c.Serial)), UIString(KXID_INSTRUMENT_OPEN)) << c.Serial;
    }
  }
  // Requests are counted per server. The shared one has two instruments, so a count of 1 shows
  // that opening 7302 was not even tried.
  EXPECT_EQ(single.OpenRequests(), 1);
  EXPECT_EQ(shared.OpenRequests(), 1);

  // For an open instrument a missing tick means close. 7302 was not open and simply has to stay
  // closed.
  for (const uint32_t serial : {7201u, 7301u})
    dialog.Tree().SetCheckState(InstrumentNode(dialog, serial), Qt::Unchecked);
  ASSERT_TRUE(dialog.ApplySelection());
  for (const uint32_t serial : {7201u, 7301u, 7302u})
    EXPECT_FALSE(InstrumentNode(dialog, serial)->Data.DeviceItem->IsOpen()) << serial;
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join(u'|').toStdString();
}

TEST_F(InstrumentsDialogServersTest, OKConnectsATickedServerAndOpensTheInstrumentItBrings) {
  TScriptedInstrumentServer server(std::vector<TScriptedInstrument>{{7401}});
  // Listed in the library but left disconnected, so there is a server node to tick and no
  // instrument yet.
  Serve(server, false);
  TInstrumentsDialog dialog(nullptr, false);
  TInstrumentNode* node = ServerNode(dialog, ServerUrl(server));
  ASSERT_TRUE(node);
  EXPECT_EQ(State(dialog, node), UIString(KXID_SERVER_DISCONNECTED));
  EXPECT_TRUE(node->HasCheckBox);
  dialog.Tree().SetCheckState(node, Qt::Checked);
  dialog.show();
  // One call has to connect the server, take in its instrument and open it. No events are pumped
  // by the test between this call and the checks below.
  ASSERT_TRUE(dialog.ApplySelection());
  EXPECT_EQ(NodeServer(*node)->Status(), ssConnected);
  // The instrument arrived on its server's node, ticked because OK was connecting that server.
  ASSERT_EQ(InstrumentNode(dialog, 7401), node);
  EXPECT_EQ(node->CheckState, Qt::Checked);
  EXPECT_TRUE(node->Data.DeviceItem->IsOpen());
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join(u'|').toStdString();
}

// Runs the same loss of a server twice, once ended in order and once by a reset, and expects the
// same outcome: the instruments go, while the server's node stays and reads disconnected.
TEST_F(InstrumentsDialogServersTest, AServerThatGoesAwayTakesItsInstrumentsAndStaysListedDisconnected) {
  struct TCase {
    const char* Name;
    bool Reset;
  };
  const TCase cases[] = {{"an orderly end", false}, {"a reset", true}};
  uint32_t serial = 7500;
  for (const TCase& c : cases) {
    // Each case gets serial numbers of its own, 7501 and 7502, then 7503 and 7504, so nothing left
    // from the first can pass for an instrument of the second.
    const uint32_t first = ++serial, second = ++serial;
    TScriptedInstrumentServer server(std::vector<TScriptedInstrument>{{first}, {second}}, {.SingleDevice = false});
    const QString url = ServerUrl(server);
    Serve(server);
    TInstrumentsDialog dialog(nullptr, false);
    ASSERT_TRUE(PumpEventsUntil([&] { return Listed(dialog, {first, second}); })) << c.Name;
    // Forgets what was reported while connecting, so the check at the end concerns the lost
    // connection alone.
    presenter->Messages.clear();
    server.Drop(c.Reset);
    ASSERT_TRUE(PumpEventsUntil([&] { return !InstrumentNode(dialog, first) && !InstrumentNode(dialog, second); }))
        << c.Name;
    TInstrumentNode* node = ServerNode(dialog, url);
    ASSERT_TRUE(node) << c.Name;
    EXPECT_TRUE(PumpEventsUntil([&] { return NodeServer(*node)->Status() == ssDisconnected; })) << c.Name;
    // The condition is never true, so this simply pumps events until the time is up. A late
    // message or change of state gets its chance to appear before the checks.
    PumpEventsUntil([] { return false; }, 200);
    EXPECT_EQ(State(dialog, node), UIString(KXID_SERVER_DISCONNECTED)) << c.Name;
    // A lost connection is no connection error: nothing to tell.
    EXPECT_TRUE(presenter->Messages.isEmpty()) << c.Name << ": " << presenter->Messages.join(u'|').toStdString();
  }
}

TEST_F(InstrumentsDialogServersTest, TheRefreshTimerPicksUpALocationSavedMeanwhile) {
  TScriptedInstrumentServer server(std::vector<TScriptedInstrument>{{7601}});
  const QString url = ServerUrl(server);
  // The test uses neither Serve() nor Remember(), so it notes the address for TearDown() itself.
  urls << url;
  TInstrumentsDialog dialog(nullptr, false);
  ASSERT_FALSE(ServerNode(dialog, url));
  {
    // The block ends the access to the settings before the timer is started, so the dialog reads
    // them after the write is complete.
    TAppIniAccess ini;
    ini->WriteString(kLocationsSection, url, QStringLiteral("1"));  // connect automatically
    ini->UpdateFile();
  }
  // Restarts the dialog's own timer at 20 ms, so the test need not sit out the usual interval.
  dialog.tmrUpdate->start(20);
  ASSERT_TRUE(PumpEventsUntil([&] { return Listed(dialog, {7601}); }));
  // The server is a single-device one, so the instrument must sit on the server's node.
  EXPECT_EQ(InstrumentNode(dialog, 7601), ServerNode(dialog, url));
  EXPECT_TRUE(NetworkLocations().Exists(url));
}

// Triggers the Info action on four kinds of node and compares the whole text of the window, so a
// missing, surplus or misplaced line fails the test.
TEST_F(InstrumentsDialogServersTest, InfoShowsTheLinesOfTheSelectedServerOrInstrument) {
  // Packs the year above bit 16, the month above bit 8 and the day below: 2024, 13 and 40 give
  // 0x07E80D28. There is no month 13 and no day 40, so the text for 7802 must leave the
  // calibration line out.
  constexpr uint32_t kBadDate = (2024u << 16) | (13u << 8) | 40u;  // no date at all
  TScriptedInstrumentServer single(std::vector<TScriptedInstrument>{{7701}});
  TScriptedInstrumentServer shared(std::vector<TScriptedInstrument>{{7801}, {7802, "", kBadDate}},
                                   {.Name = "Shared server", .Description = "In the rack", .SingleDevice = false});
  Serve(single);
  Serve(shared);
  TInstrumentsDialog dialog(nullptr, false);
  ASSERT_TRUE(PumpEventsUntil([&] { return Listed(dialog, {7701, 7801, 7802}); }));
  QString shown;
  // Picks up the text while the window is being presented. The cast to a reference throws if the
  // dialog is anything but the information window.
  presenter->OnDialog = [&shown](QDialog& window) {
    shown = dynamic_cast<TInfoForm&>(window).mmInfo->toPlainText();
    return true;
  };
  // Formats the expected date with the current locale, as its short form differs from one locale
  // to another.
  const QString calibrated =
      UIString(KXID_CALIBRATED) + QStringLiteral(": ") + QLocale().toString(QDate(2024, 3, 15), QLocale::ShortFormat);
  const auto label = [](uint32_t id) { return UIString(id) + QStringLiteral(": "); };
  // Builds the lines that describe a server. Location and address are both the URL here. The last
  // line is the bare description label with its colon; the description follows on a line of its
  // own, which the cases add.
  const auto serverLines = [&](const TScriptedInstrumentServer& server, const QString& indent) {
    const QString url = ServerUrl(server);
    return QStringList{indent + label(KXID_LOCATION) + url, indent + label(KXID_ELEMENT_ADDRESS) + url,
                       indent + label(KXID_SERVER_VERSION) + QStringLiteral("2.1.0.7beta"),
                       indent + label(KXID_INFO_LIBRARY_VERSION) + QStringLiteral("1.5.6.3lib"),
                       indent + UIString(KXID_DESCRIPTION) + u':'};
  };
  // Taken from 7701 but expected for 7801 and 7802 too, so the name must not depend on the serial
  // number.
  const QString name = InstrumentNode(dialog, 7701)->Data.DeviceItem->Name;
  struct TCase {
    const char* Name;
    TInstrumentNode* Node;
    QStringList Lines;
  };
  // A node carrying both shows the instrument first and the server's lines indented below it. The
  // shared server has its name under a label and its lines without indentation, and the
  // instruments below it show no server lines.
  const TCase cases[] = {
      {"a server carrying its instrument", InstrumentNode(dialog, 7701),
       QStringList{name, QStringLiteral("  ") + label(KXID_SERIAL_NUMBER) + QStringLiteral("7701"),
                   QStringLiteral("  ") + calibrated} +
           serverLines(single, QStringLiteral("  ")) + QStringList{QStringLiteral("  On the bench")}},
      {"a server of two instruments", ServerNode(dialog, ServerUrl(shared)),
       QStringList{label(KXID_NAME) + QStringLiteral("Shared server")} + serverLines(shared, QString()) +
           QStringList{QStringLiteral("In the rack")}},
      {"an instrument of a server",
       InstrumentNode(dialog, 7801),
       {name, QStringLiteral("  ") + label(KXID_SERIAL_NUMBER) + QStringLiteral("7801"),
        QStringLiteral("  ") + calibrated}},
      {"an instrument without a calibration date",
       InstrumentNode(dialog, 7802),
       {name, QStringLiteral("  ") + label(KXID_SERIAL_NUMBER) + QStringLiteral("7802")}},
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(c.Node) << c.Name;
    Select(dialog, {c.Node});
    ASSERT_TRUE(dialog.Action(QStringLiteral("FAcInfo"))->isEnabled()) << c.Name;
    // Without this, an action that opened no window would be compared with the text of the
    // previous case.
    shown.clear();
    dialog.Action(QStringLiteral("FAcInfo"))->trigger();
    EXPECT_EQ(shown.toStdString(), c.Lines.join(u'\n').toStdString()) << c.Name;
  }
}

// Edits the address of a saved location and then works on with the same node pointer, since the
// dialog has to turn the existing node to the new server instead of replacing it.
TEST_F(InstrumentsDialogServersTest, EditMovesASavedLocationAndItsNodeFollowsTheNewServer) {
  TScriptedInstrumentServer before(std::vector<TScriptedInstrument>{{7901}});
  TScriptedInstrumentServer after(std::vector<TScriptedInstrument>{{7902}}, {.Name = "Moved server"});
  const QString oldUrl = ServerUrl(before), newUrl = ServerUrl(after);
  Remember(before);
  // Remember() noted the old address only; the new one comes in through the edit form and has to
  // be noted here.
  urls << newUrl;
  TInstrumentsDialog dialog(nullptr, false);
  TInstrumentNode* node = ServerNode(dialog, oldUrl);
  ASSERT_TRUE(node);
  Select(dialog, {node});
  ASSERT_TRUE(dialog.Action(QStringLiteral("FAcEdit"))->isEnabled());
  // Checks that the form starts with the old address before typing the new one into it.
  presenter->OnDialog = [&](QDialog& form) {
    EXPECT_EQ(dynamic_cast<TEditForm&>(form).Edit->text(), oldUrl);
    return AnswerEditForm(form, newUrl);
  };
  dialog.Action(QStringLiteral("FAcEdit"))->trigger();
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_FALSE(NetworkLocations().Exists(oldUrl));
  EXPECT_TRUE(NetworkLocations().Exists(newUrl));
  // The new address must be the one key left: an old key still there or a second entry would make
  // the lists differ.
  EXPECT_EQ(SavedLocations(), QStringList{newUrl});
  // Gives the dialog time to add a second node for the new address, which the count below would
  // then catch.
  PumpEventsUntil([] { return false; }, 200);
  // One node, the edited one, now for the new server.
  EXPECT_EQ(ServerNode(dialog, newUrl), node);
  EXPECT_FALSE(ServerNode(dialog, oldUrl));
  int serverNodes = 0;
  // Adds the comparison as 0 or 1, counting the server nodes in the whole tree.
  for (TInstrumentNode* each : dialog.Tree().AllNodes()) serverNodes += each->Data.Kind == nkLocationLibKorvexServer;
  EXPECT_EQ(serverNodes, 1);

  // The node hears its new server: connecting brings the instrument onto it, deleting removes it.
  dialog.Action(QStringLiteral("FAcConnect"))->trigger();
  ASSERT_TRUE(PumpEventsUntil([&] { return InstrumentNode(dialog, 7902) == node; }));
  // The state text is waited for separately, as the instrument can be on the node before its state
  // has reached the text.
  EXPECT_TRUE(PumpEventsUntil([&] { return State(dialog, node) == UIString(KXID_INSTRUMENT_AVAILABLE); }));
  Select(dialog, {node});
  ASSERT_TRUE(dialog.Action(QStringLiteral("FAcDelete"))->isEnabled());
  dialog.Action(QStringLiteral("FAcDelete"))->trigger();
  EXPECT_TRUE(PumpEventsUntil([&] { return !ServerNode(dialog, newUrl); }));
  // The network root goes away together with the last server below it.
  EXPECT_FALSE(dialog.Tree().NetworkRootNode());
}

// Deletes a server's node in three situations. Only an open instrument keeps the node, and in none
// of them may the address remain among the saved locations.
TEST_F(InstrumentsDialogServersTest, DeleteRemovesALocationUnlessItsInstrumentIsOpen) {
  struct TCase {
    const char* Name;
    bool Saved;
    bool OpenInstrument;
    bool Removed;
  };
  const TCase cases[] = {
      {"a saved location", true, false, true},
      {"a server that was found", false, false, true},
      {"a found server whose instrument is open", false, true, false},
  };
  uint32_t serial = 8000;
  for (const TCase& c : cases) {
    ++serial;
    // Not a single-device server, so the instrument has a child node of its own and the deletion
    // is clearly aimed at the server.
    TScriptedInstrumentServer server(std::vector<TScriptedInstrument>{{serial}}, {.SingleDevice = false});
    const QString url = ServerUrl(server);
    if (c.Saved)
      Remember(server);
    else
      Serve(server);
    TInstrumentsDialog dialog(nullptr, false);
    TInstrumentNode* node = ServerNode(dialog, url);
    ASSERT_TRUE(node) << c.Name;
    // A server from Remember() is not connected and brings no instrument, so waiting for one makes
    // sense only for a server that was found.
    if (!c.Saved) {
      ASSERT_TRUE(PumpEventsUntil([&] { return InstrumentNode(dialog, serial); })) << c.Name;
    }
    if (c.OpenInstrument) {
      dialog.Tree().SetCheckState(InstrumentNode(dialog, serial), Qt::Checked);
      ASSERT_TRUE(dialog.ApplySelection()) << c.Name;
    }
    Select(dialog, {node});
    // The action is enabled even while the instrument is open; whether the node may go is decided
    // when it is triggered.
    ASSERT_TRUE(dialog.Action(QStringLiteral("FAcDelete"))->isEnabled()) << c.Name;
    dialog.Action(QStringLiteral("FAcDelete"))->trigger();
    // The result is left unchecked because the third case is meant to run out of time here. The
    // next line compares the outcome with the table.
    PumpEventsUntil([&] { return !ServerNode(dialog, url); }, 1000);
    EXPECT_EQ(!ServerNode(dialog, url), c.Removed) << c.Name;
    EXPECT_FALSE(NetworkLocations().Exists(url)) << c.Name;
    EXPECT_FALSE(SavedLocations().contains(url)) << c.Name;
    if (c.OpenInstrument) {
      EXPECT_TRUE(InstrumentNode(dialog, serial)->Data.DeviceItem->IsOpen()) << c.Name;
      // The test opened this instrument, so it closes it while the dialog and the server of this
      // pass still exist.
      InstrumentNode(dialog, serial)->Data.DeviceItem->Close();
    }
    EXPECT_TRUE(presenter->Messages.isEmpty()) << c.Name << ": " << presenter->Messages.join(u'|').toStdString();
  }
}

// The web service of the servers' instrument is the scripted one; the monitor is made when the
// dialog first asks for one and watches nothing, so only the dialog's own requests reach it.
class InstrumentsDialogModeSwitchTest : public InstrumentsDialogServersTest {
 protected:
  // Points the program's web requests at the scripted instrument and empties the password cache,
  // so a password entered in an earlier test cannot answer for the user.
  void SetUp() override {
    InstrumentsDialogServersTest::SetUp();
    QDir().mkpath(GetAppFolders().AutoFiles());
    SetInstrumentWebPort(web.Port());
    InstallStandaloneMeasuringModeRequest();
    ClearInstrumentPasswordCache();
    // Creates the monitor on the first request with create set; a plain query before that gets
    // null. A test can therefore tell from the member whether the dialog asked for one.
    SetStandaloneInstrumentsMonitorProvider([this](bool create) -> ComPtr<IStandaloneInstrumentsMonitor> {
      if (!monitor && create) {
        monitor = NewStandaloneInstrumentsMonitor();
        monitor->SetEnabled(false);
      }
      return ComPtr<IStandaloneInstrumentsMonitor>(monitor.get());
    });
  }
  // The provider goes first, so nothing can ask for a monitor while it is being taken down. Its
  // instruments are deleted before it is told to hide and released, and the base class cleans up
  // last.
  void TearDown() override {
    SetStandaloneInstrumentsMonitorProvider(nullptr);
    if (monitor) {
      while (monitor->GetInstrumentsCount() > 0) monitor->InstrumentAt(0)->Delete();
      monitor->HideNotify();
      monitor = nullptr;
    }
    SetStandaloneMeasuringModeRequest(nullptr);
    SetInstrumentWebPort(0);
    ClearInstrumentPasswordCache();
    InstrumentsDialogServersTest::TearDown();
  }
  // Sets the answer to the dialog's question about the mode. "Standalone" makes the body
  // {"measuring_mode":"Standalone"}. The script stays in place, so the answer is the same after a
  // switch.
  void SetMeasuringMode(const char* mode) {
    web.Script("/rpc/get_settings", {.body = std::string(R"({"measuring_mode":")") + mode + R"("})"});
  }
  // The switches the instrument received, in order.
  std::vector<std::string> Switches() const {
    std::vector<std::string> targets;
    // Keeps requests that change something and skips the others, such as /rpc/get_settings, so the
    // number of times the dialog asks for the mode does not matter.
    for (const TTestInstrument::TRequest& request : web.Requests())
      if (request.target.starts_with("/rpc/set_")) targets.push_back(request.target);
    return targets;
  }
  // Refreshes the actions first, since selection and states may have changed since they were last
  // enabled or disabled. If the action is disabled, the ASSERT returns without triggering it and
  // the test goes on.
  static void Trigger(TInstrumentsDialog& dialog, const char* action) {
    dialog.UpdateActions();
    ASSERT_TRUE(dialog.Action(QString::fromLatin1(action))->isEnabled()) << action;
    dialog.Action(QString::fromLatin1(action))->trigger();
  }
  static QString StandaloneText() { return FormatText(UIString(KXID_MEASURING_MODE), {UIString(KXID_STANDALONE)}); }

  // The scripted instrument accepts the password "secret", which the tests type into the password
  // form.
  TTestInstrument web{"secret"};
  ComPtr<TStandaloneInstrumentsMonitor> monitor;
};

// The description is JSON with a short name and a serial number. The monitor knows the server's
// instrument by the two put together: "FS5" and 4321 become the alias FS5(4321) below.
const TScriptedServerInfo kStandaloneServerInfo = {.Name = "Field scope",
                                                   .Description = R"({"name_short":"FS5","serial_number":4321})"};
const QString kStandaloneServerAlias = QStringLiteral("FS5(4321)");

// Switches a free and then an open instrument to standalone and compares the requests in order.
// Afterwards the monitor must know the instrument by host and password under the name the device
// list shows.
TEST_F(InstrumentsDialogModeSwitchTest, AnInstrumentSwitchedToStandaloneJoinsTheMonitor) {
  struct TCase {
    const char* Name;
    bool Open;
    std::vector<std::string> Switches;
  };
  const TCase cases[] = {
      {"a free instrument", false, {"/rpc/set_measuring_mode/Standalone", "/rpc/set_standalone_enabled/on"}},
      // Measuring stops while the instrument changes its mode under the program.
      {"an open instrument",
       true,
       {"/rpc/set_standalone_enabled/off", "/rpc/set_measuring_mode/Standalone", "/rpc/set_standalone_enabled/on"}},
  };
  uint32_t serial = 8100;
  for (const TCase& c : cases) {
    ++serial;
    // The web service is shared by both cases, so the requests of the first must not count for the
    // second.
    web.ClearRequests();
    TScriptedInstrumentServer server(std::vector<TScriptedInstrument>{{serial}});
    Serve(server);
    TInstrumentsDialog dialog(nullptr, false);
    ASSERT_TRUE(PumpEventsUntil([&] { return InstrumentNode(dialog, serial); })) << c.Name;
    TInstrumentNode* node = InstrumentNode(dialog, serial);
    if (c.Open) {
      dialog.Tree().SetCheckState(node, Qt::Checked);
      ASSERT_TRUE(dialog.ApplySelection()) << c.Name;
    }
    presenter->OnDialog = [](QDialog& form) { return AnswerEditForm(form, QStringLiteral("secret")); };
    Select(dialog, {node});
    // Only an open instrument is given time to settle; the test records the wait.
    std::vector<std::chrono::milliseconds> waits;
    // Replaces the real wait, so the test records the time asked for and does not spend it.
    dialog.SettleWait = [&waits](std::chrono::milliseconds time) { waits.push_back(time); };
    Trigger(dialog, "FAcStandaloneMode");
    EXPECT_EQ(waits.size(), c.Open ? 1u : 0u) << c.Name;
    if (c.Open && !waits.empty()) {
      EXPECT_GE(waits[0], std::chrono::seconds(2)) << c.Name;
    }
    EXPECT_EQ(Switches(), c.Switches) << c.Name;
    ASSERT_TRUE(monitor) << c.Name;
    const QString name = DeviceListItemDisplayName(*node->Data.DeviceItem);
    const ComPtr<IStandaloneInstrument> added = monitor->GetInstrumentByName(name);
    ASSERT_TRUE(added) << c.Name;
    EXPECT_EQ(added->GetHostname(), web.Host()) << c.Name;
    EXPECT_EQ(QueryAs<IStandaloneInstrumentControl>(added)->GetPassword(), QStringLiteral("secret")) << c.Name;
    EXPECT_TRUE(presenter->Messages.isEmpty()) << c.Name << ": " << presenter->Messages.join(u'|').toStdString();
    if (c.Open) node->Data.DeviceItem->Close();
    // The monitor outlives the loop pass, so the instrument is taken out of it before the next
    // case.
    dynamic_cast<TStandaloneInstrument&>(*added).Delete();
  }
}

// The server lists no instrument, so the dialog has to find out the mode over the web and switch
// through the server's node alone.
TEST_F(InstrumentsDialogModeSwitchTest, AStandaloneServerIsAskedItsModeAndSwitchesBackToInstrumentMode) {
  SetMeasuringMode("Standalone");
  TScriptedInstrumentServer server(std::vector<TScriptedInstrument>{}, kStandaloneServerInfo);
  Serve(server);
  TInstrumentsDialog dialog(nullptr, false);
  // The standalone text can appear only after the web service has answered, so this waits for the
  // request as well as for the node.
  ASSERT_TRUE(PumpEventsUntil([&] {
    TInstrumentNode* node = ServerNode(dialog, ServerUrl(server));
    return node && node->Visible && State(dialog, node) == StandaloneText();
  }));
  TInstrumentNode* node = ServerNode(dialog, ServerUrl(server));
  presenter->OnDialog = [](QDialog& form) { return AnswerEditForm(form, QStringLiteral("secret")); };
  Select(dialog, {node});

  // Already measuring on its own: it joins the monitor and is not switched again.
  Trigger(dialog, "FAcStandaloneMode");
  EXPECT_TRUE(Switches().empty());
  ASSERT_TRUE(monitor && monitor->GetInstrumentByName(kStandaloneServerAlias));
  // The actions were last refreshed before the instrument joined the monitor. After this refresh
  // the standalone action must be off, as there is nothing left to join.
  dialog.UpdateActions();
  EXPECT_FALSE(dialog.Action(QStringLiteral("FAcStandaloneMode"))->isEnabled());

  Trigger(dialog, "FAcInstrumentMode");
  EXPECT_EQ(Switches(), std::vector<std::string>{"/rpc/set_measuring_mode/Instrument"});
  EXPECT_EQ(presenter->Dialogs, 1);  // the monitor's instrument lent its password
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join(u'|').toStdString();
}

// The monitor holds a password the instrument refuses. Cancelling has to stop before any switch
// and keep the old password; entering the right one has to switch and replace it.
TEST_F(InstrumentsDialogModeSwitchTest, ARefusedPasswordIsAskedForAndACancelStopsTheSwitch) {
  SetMeasuringMode("Standalone");
  TScriptedInstrumentServer server(std::vector<TScriptedInstrument>{}, kStandaloneServerInfo);
  Serve(server);
  TInstrumentsDialog dialog(nullptr, false);
  ASSERT_TRUE(PumpEventsUntil([&] {
    TInstrumentNode* node = ServerNode(dialog, ServerUrl(server));
    return node && State(dialog, node) == StandaloneText();
  }));
  TInstrumentNode* node = ServerNode(dialog, ServerUrl(server));
  Select(dialog, {node});
  // Asking with true makes the fixture create the monitor, which the next statement needs.
  ASSERT_TRUE(StandaloneInstrumentsMonitor(true));
  const ComPtr<IStandaloneInstrument> known =
      AddStandaloneInstrument(monitor.get(), kStandaloneServerAlias, web.Host(), QStringLiteral("an old password"));
  struct TCase {
    const char* Name;
    bool Answer;
    std::vector<std::string> Switches;
    QString KeptPassword;
  };
  // The cancelled case comes first because it needs the refused password still in place, and the
  // second case overwrites it.
  const TCase cases[] = {
      {"the user cancels", false, {}, QStringLiteral("an old password")},
      {"the user gives the new password", true, {"/rpc/set_measuring_mode/Instrument"}, QStringLiteral("secret")},
  };
  for (const TCase& c : cases) {
    web.ClearRequests();
    presenter->OnDialog = [&c](QDialog& form) { return AnswerEditForm(form, QStringLiteral("secret"), c.Answer); };
    Trigger(dialog, "FAcInstrumentMode");
    EXPECT_EQ(Switches(), c.Switches) << c.Name;
    EXPECT_EQ(QueryAs<IStandaloneInstrumentControl>(known)->GetPassword(), c.KeptPassword) << c.Name;
  }
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join(u'|').toStdString();
}

TEST_F(InstrumentsDialogModeSwitchTest, AnInstrumentWhoseWebServiceIsGoneEndsTheSwitchWithAMessage) {
  // Starting an instrument and letting it go again yields a port on which it no longer answers.
  uint16_t closedPort = 0;
  {
    TTestInstrument gone;
    closedPort = gone.Port();
  }
  // Replaces the port set in SetUp(); TearDown() puts it back to 0.
  SetInstrumentWebPort(closedPort);
  TScriptedInstrumentServer server(std::vector<TScriptedInstrument>{{8201}});
  Serve(server);
  TInstrumentsDialog dialog(nullptr, false);
  ASSERT_TRUE(PumpEventsUntil([&] { return InstrumentNode(dialog, 8201); }));
  Select(dialog, {InstrumentNode(dialog, 8201)});
  int waits = 0;
  dialog.SettleWait = [&waits](std::chrono::milliseconds) { ++waits; };
  Trigger(dialog, "FAcStandaloneMode");
  EXPECT_EQ(waits, 0);
  // One message and no more. The switch must end before a password is asked for or any settling
  // time is spent.
  EXPECT_EQ(presenter->Messages.size(), 1) << presenter->Messages.join(u'|').toStdString();
  EXPECT_EQ(presenter->Dialogs, 0);
  // Passes whether the dialog never asked for a monitor or created one and left it empty.
  EXPECT_TRUE(!monitor || monitor->GetInstrumentsCount() == 0);
}

}  // namespace
