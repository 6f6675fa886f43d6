/*
 * Checks the report on the system and its open instruments that goes out with an update check,
 * without using the network. The fixture replaces the source of the system identifier and the
 * starter of JSON-RPC requests, so what GetDeviceInfoJSON would send lands in requests for the
 * tests to compare. The helpers that pick localized text out of a JSON answer are checked here
 * too.
 */
#include "sinks/templates/device_report.h"

#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "instruments/demo_hw.h"
#include "signals/devices/device_list.h"

#include <nlohmann/json.hpp>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

struct TCapturedRequest {
  QString method;
  // The ordered type keeps the keys as they were inserted, which the Python check of the key list
  // depends on.
  nlohmann::ordered_json parameters;
};

class DeviceReportTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    savedID = SetSystemIDSource([] { return QStringLiteral("0123-ABCD"); });
    // The response handler is neither kept nor called, so no test here receives an answer. The
    // lambda captures this test object, so the earlier starter must be back before the object
    // goes.
    savedStarter = SetJSONRPCRequestStarter([this](const QString& method, nlohmann::ordered_json&& parameters, TJSONResponseHandler) {
      requests.push_back({method, std::move(parameters)});
    });
  }
  void TearDown() override {
    SetSystemIDSource(savedID);
    SetJSONRPCRequestStarter(savedStarter);
    AppEnvironmentTest::TearDown();
  }
  std::vector<TCapturedRequest> requests;
  std::function<QString()> savedID;
  TJSONRPCRequestStarter savedStarter;
};

}  // namespace

TEST_F(DeviceReportTest, AnAskedForCheckSendsTheReportWithTheOpenInstruments) {
  ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("QV5")));
  auto* item = new TDeviceListItemPath([&](const QString&) { return ComPtr<IInterface>(hw->OwnUnknown()); }, "");
  item->Kinds = DeviceKindBit(dkScope);
  GetDeviceList().Items().Add(item);
  item->Open();
  GetDeviceInfoJSON([](const json&) {});
  // Kind and number are read before the instrument leaves the device list, to be compared with the
  // report afterwards.
  const uint32_t kind = hw->GetKind();
  const uint32_t serial = hw->GetNumber();
  // The list is cleaned up before the first ASSERT, because a failed one returns from the test at
  // once and would leave the item behind for later tests.
  GetDeviceList().Items().Remove(item);
  hw->HideNotify();

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "Lumetra.CheckForUpdates");
  const nlohmann::ordered_json& report = requests[0].parameters;
  EXPECT_EQ(report["id"], "0123-ABCD");
  EXPECT_FALSE(report.contains("windows"));
  EXPECT_EQ(report["result_ignored"], false);
  ASSERT_TRUE(report["devices"].is_array());
  ASSERT_EQ(report["devices"].size(), 1u);
  EXPECT_EQ(report["devices"][0]["pid"], kind);
  EXPECT_EQ(report["devices"][0]["serialNumber"], serial);
  EXPECT_TRUE(report["devices"][0]["name"].is_string());
  EXPECT_TRUE(report["libraries"]["libkorvex"]["config"].is_string());

  // Read back by Python's json module.
  QTemporaryDir dir;
  const QString path = dir.filePath("report.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(report.dump()));
  file.close();
  QProcess python;
  // Python's list(r) follows the order in the file, so the first assertion checks the order of the
  // keys as well as their names. The path arrives as sys.argv[1], with no shell in between.
  python.start("/usr/bin/python3",
               {"-c",
                "import json,sys; r=json.load(open(sys.argv[1])); "
                "assert list(r)==['id','appVersion','system','libraries','devices','result_ignored']; "
                "assert r['result_ignored'] is False; "
                "assert set(r['system'])=={'cpu','memory','screen'}; "
                "assert isinstance(r['system']['cpu']['features'], list); "
                "assert isinstance(r['devices'][0]['pid'], int)",
                path});
  // Also fails when the interpreter could not be started. A failed Python assertion shows up below
  // as a nonzero exit code, with its traceback in the message.
  ASSERT_TRUE(python.waitForFinished(20000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

TEST_F(DeviceReportTest, NothingLeavesWithoutConsentOrWithoutASystemIdentifier) {
  // A null handler means nobody waits for the answer, and here nothing is sent; the first test
  // passes a handler and gets its request through.
  GetDeviceInfoJSON(nullptr);
  EXPECT_TRUE(requests.empty());
  const nlohmann::ordered_json report = BuildDeviceReport(true);
  // The argument comes back as result_ignored. No instrument is open here, and the report then has
  // no devices key at all, not an empty array.
  EXPECT_EQ(report["result_ignored"], true);
  EXPECT_FALSE(report.contains("devices"));

  // With no identifier source the two calls differ: GetDeviceInfoJSON quietly sends nothing
  // although a handler is given, while BuildDeviceReport throws.
  SetSystemIDSource({});
  GetDeviceInfoJSON([](const json&) {});
  EXPECT_TRUE(requests.empty());
  EXPECT_THROW(BuildDeviceReport(false), Exception);
}

TEST_F(DeviceReportTest, LocalizedValuesFollowTheLanguageList) {
  const QList<uint16_t> saved = LanguageChain;
  LanguageChain = {1043, 9999, 1033};
  const QStringList codes = BuildLanguageCodes();
  // LanguageChain is shared, so it is restored before the ASSERT can leave the test. Of the three
  // numbers 1043 gives nl, 1033 gives en, and 9999 has no code and is skipped.
  LanguageChain = saved;
  ASSERT_EQ(codes, QStringList({"nl", "en"}));
  const json answer = json::parse(R"({"name": {"en": "Update", "de": "Aktualisierung"}, "n": {"nl": 3}})");
  // There is no nl text under name, so the en one is taken. The number under n comes back as text.
  EXPECT_EQ(GetLocalizedJSONString(answer, "name"), "Update");
  EXPECT_EQ(GetLocalizedJSONString(answer, "n"), "3");
  // A text in a language outside the list is not used as a last resort; the call throws, as it
  // does for an answer that is no object.
  EXPECT_THROW(GetLocalizedJSONString(json::parse(R"({"name": {"de": "D"}})"), "name"), EJSONException);
  EXPECT_THROW(GetLocalizedJSONString(json::parse(R"([1, 2])"), "name"), EJSONException);

  QString text;
  EXPECT_FALSE(TryGetJSONString(answer, "name", text));  // an object is no text
  EXPECT_FALSE(TryGetJSONString(answer, "name.fr", text));
  // A dot in the path steps into the nested object. A missing last part, as with name.fr, gives
  // false and no exception.
  EXPECT_TRUE(TryGetJSONString(answer, "name.de", text));
  EXPECT_EQ(text, "Aktualisierung");
}
