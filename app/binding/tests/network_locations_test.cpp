/*
 * Exercises the network location list twice: through a recording subclass that turns each hook
 * call into a line of text, and through the library-backed list, whose effect is read back with
 * the library's own functions. The recorded lines carry both the order of the hooks and their
 * absence, so most checks compare the whole list and clear it before the next step.
 */
#include "binding/network_locations.h"

#include "binding/tests/libkorvex_fixture.h"
#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"

#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace {
// Records the hooks in order.
class TRecordingLocations : public TNetworkLocations {
 public:
  QStringList calls;

 protected:
  void DoLocationAdded(const QString& url) override { calls << "added " + url; }
  void DoLocationRemoved(const QString& url) override { calls << "removed " + url; }
  void DoLocationConnect(const QString& url) override { calls << "connect " + url; }
};

class NetworkLocationsTest : public ::testing::Test {
 protected:
  QTemporaryDir folder_;
  QString File(const char* name) const { return folder_.filePath(name); }
  // Writes the same file name on each call, so a second call in a test replaces the earlier
  // content. The file is closed before the ini object is built on it, because buffered text might
  // not have reached the disk yet.
  TMemIniFile IniWith(const QString& lines) {
    QFile f(File("locations.ini"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(("[Network device locations]\n" + lines).toUtf8());
    f.close();
    return TMemIniFile(File("locations.ini"));
  }
};

TEST_F(NetworkLocationsTest, LoadingAddsInFileOrderAndOnlyChangesAfterwards) {
  TRecordingLocations list;
  TMemIniFile ini = IniWith("a.example=1\nb.example=0\nc.example=yes\nd.example=\n");
  list.LoadFrom(&ini);
  // The hooks of one location come together, added before connect, before the next location is
  // read. An empty value (d.example) counts as on; only the 0 leaves out the connect.
  EXPECT_EQ(list.calls, (QStringList{"added a.example", "connect a.example", "added b.example", "added c.example",
                                     "connect c.example", "added d.example", "connect d.example"}));
  EXPECT_FALSE(list.GetItem(1).ConnectAutomatically);
  EXPECT_TRUE(list.GetItem(2).ConnectAutomatically);

  list.calls.clear();
  // The same content again must run no hook, since each location is known and its flag is
  // unchanged.
  list.LoadFrom(&ini);
  EXPECT_TRUE(list.calls.isEmpty());
  // Switching a.example off changes its flag silently, while b.example going from 0 to 5 turns on
  // and so connects.
  TMemIniFile changed = IniWith("a.example=0\nb.example=5\n");
  list.LoadFrom(&changed);
  EXPECT_EQ(list.calls, (QStringList{"connect b.example"}));
  EXPECT_FALSE(list.GetItem(0).ConnectAutomatically);
  EXPECT_EQ(list.Count(), 4);  // locations missing from the file stay
  // Nothing is expected afterwards: the call merely has to return.
  list.LoadFrom(nullptr);
}

TEST_F(NetworkLocationsTest, AddUpdateAndRemoveFollowTheirRules) {
  TRecordingLocations list;
  EXPECT_TRUE(list.Add("Host", false, false));
  EXPECT_TRUE(list.Add("host", true, false));  // case matters
  // Host is listed with its flag off, so asking for it with the flag on is refused when the last
  // argument is false.
  EXPECT_FALSE(list.Add("Host", true, false));
  EXPECT_TRUE(list.Add("Host", false, true));  // same flag: nothing to do
  EXPECT_EQ(list.calls, (QStringList{"added Host", "added host", "connect host"}));

  list.calls.clear();
  // Renaming onto a listed name or from an unlisted one is refused before a hook runs.
  EXPECT_FALSE(list.Update("Host", "host"));
  EXPECT_FALSE(list.Update("missing", "new"));
  EXPECT_TRUE(list.calls.isEmpty());
  EXPECT_TRUE(list.Update("host", "other"));
  // A rename shows up as a removal and an addition. The connect follows because host had its flag
  // on, and the entry keeps place 1.
  EXPECT_EQ(list.calls, (QStringList{"removed host", "added other", "connect other"}));
  EXPECT_EQ(list.IndexOf("other"), 1);

  list.calls.clear();
  EXPECT_FALSE(list.Remove(5));
  EXPECT_FALSE(list.Remove("missing"));
  EXPECT_TRUE(list.Remove("Host"));
  EXPECT_EQ(list.calls, (QStringList{"removed Host"}));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_THROW(list.GetItem(1), EListError);
  EXPECT_THROW(list.GetItem(-1), EListError);
}

TEST_F(NetworkLocationsTest, SavingWritesTheListAndAnEmptyListNoSection) {
  TRecordingLocations list;
  list.Add("b.example:5000", false, false);
  list.Add("a.example", true, false);
  // The section starts with an old entry, so the check also proves that saving replaces the
  // section instead of adding to it.
  TMemIniFile ini = IniWith("old.example=1\n");
  list.SaveTo(&ini);
  EXPECT_EQ(ini.ReadSectionValues("Network device locations"), (QStringList{"b.example:5000=0", "a.example=1"}));
  TRecordingLocations empty;
  empty.SaveTo(&ini);
  EXPECT_FALSE(ini.SectionExists("Network device locations"));
}

using NetworkLocationsLibraryTest = LibKorvexTest;

TEST_F(NetworkLocationsLibraryTest, TheLibraryListFollowsAndAConnectIsRefused) {
  TNetworkLocationsLibKorvex list;
  // The library's list may already hold servers, so the counts are compared with this start value.
  const uint32_t before = korvex_hw_network_servers_get_count();
  // The bytes C3 B6 are one non-ASCII letter in UTF-8; the name must reach the library in that
  // encoding to be found again below. The escape ends at the p, which is no hexadecimal digit.
  EXPECT_TRUE(list.Add(QString::fromUtf8("sc\xC3\xB6pe.example"), true, false));
  EXPECT_EQ(korvex_hw_network_servers_get_count(), before + 1);
  const korvex_hw_handle server = korvex_hw_network_servers_get_by_url("sc\xC3\xB6pe.example", 0xFFFFFFFF);
  ASSERT_NE(server, 0u);
  // The attempt runs on the server's own thread and fails there: the URL has no port.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls until the attempt has ended; the deadline turns a hang into a failed expectation below.
  while (korvex_hw_server_get_status(server) != KORVEX_HW_SERVER_STATUS_DISCONNECTED &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(korvex_hw_server_get_status(server), KORVEX_HW_SERVER_STATUS_DISCONNECTED);
  EXPECT_EQ(korvex_hw_server_get_last_error(server), KORVEX_HW_SERVER_ERROR_CONNECTION_FAILED);
  // The handle was fetched by this test, which closes it before the list renames the server.
  korvex_hw_object_close(server);
  EXPECT_TRUE(list.Update(QString::fromUtf8("sc\xC3\xB6pe.example"), "renamed.example"));
  EXPECT_EQ(korvex_hw_network_servers_get_by_url("sc\xC3\xB6pe.example", 0xFFFFFFFF), 0u);
  EXPECT_TRUE(list.Remove("renamed.example"));
  EXPECT_EQ(korvex_hw_network_servers_get_count(), before);
}
}  // namespace
