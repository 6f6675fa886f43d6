/*
 * Checks the device report, its sending and the JSON readers. DeviceReportTest sets up an
 * application environment with a system identifier; the tests that send first call Serve, which
 * starts a loopback service, and later RequestsBy, which runs the event loop until an answer comes
 * and returns what the service received. Demo classes play the combined instruments, one with
 * application parts and one whose parts come from the library functions that TFakeCombinedItem
 * replaces. The plain TEST cases call the parsers and the feature list without that environment.
 */
#include "services/updates/device_report.h"

#include "binding/libkorvex_api.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/tasks/task_system.h"
#include "instruments/demo_hw.h"
#include "services/updates/tests/loopback_https_service.h"
#include "signals/devices/device_list.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <libkorvex-core.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using nlohmann::json;

namespace {

constexpr uint32_t kCombinedKind = 2;

// A demo instrument reporting the product ID of a combined instrument.
class TCombinedKindDemo : public TDemoHW {
 public:
  TCombinedKindDemo() : TDemoHW(QStringLiteral("QV5")) {}
  // InstrumentToJSON looks for parts just when the kind is 2, so both combined demos depend on
  // this override.
  uint32_t GetKind() override { return kCombinedKind; }
};

// A combination of application instruments: its parts are reported like any instrument.
class TCombiDemo : public TCombinedKindDemo, public virtual ICombiInstrument {
 public:
  std::vector<ComPtr<TDemoHW>> parts;
  // An index outside the list gives an empty pointer, which PartsJSON skips.
  ComPtr<IInstrument> GetInstrument(int32_t index) override {
    return index >= 0 && size_t(index) < parts.size() ? QueryAs<IInstrument>(parts[size_t(index)].get())
                                                      : ComPtr<IInstrument>();
  }
  int32_t GetInstrumentCount() override { return int32_t(parts.size()); }
  // The report reads the count and the parts and changes nothing, so the methods from here to
  // UpdateCouplerChain can stay empty.
  bool CanAdd(IInstrument*) override { return false; }
  void Add(IInstrument*) override {}
  bool AddMultiple(std::vector<ComPtr<IInterface>>&) override { return false; }
  ComPtr<IInstrument> Extract(int32_t) override { return {}; }
  void BeginUpdate() override {}
  void EndUpdate() override {}
  void UpdateCouplerChain() override {}

 protected:
  // Offers ICombiInstrument, which PartsJSON queries first, and leaves other identifiers to the
  // base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICombiInstrument::IID) return Provide<ICombiInstrument>(this, obj);
    return TCombinedKindDemo::GetOwnInterface(iid, obj);
  }
};

// A combined instrument of the hardware library, listed there under its serial number.
class TLibraryCombinedDemo : public TCombinedKindDemo, public virtual ILibKorvexDevice {
 public:
  // ItemBySerial knows this number alone, so the serial number that the instrument reports leads
  // to the fake item.
  static constexpr uint32_t kSerial = 27000;
  uint32_t GetNumber() override { return kSerial; }
  uint32_t Handle() override { return 0; }
  TCustomLibKorvexBattery* Battery() override { return nullptr; }

 protected:
  // This class offers ILibKorvexDevice but no ICombiInstrument, which sends PartsJSON on to
  // LibraryPartsJSON.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexDevice::IID) return Provide<ILibKorvexDevice>(this, obj);
    if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
    return TCombinedKindDemo::GetOwnInterface(iid, obj);
  }
};

// The library's combined item of TLibraryCombinedDemo::kSerial, holding the parts 11 and 12.
struct TFakeCombinedItem {
  static constexpr korvex_hw_handle kItem = 0x7700;
  // Handles given out less handles closed. It must be back at 0 after a report, or
  // LibraryPartsJSON has left an item open.
  static inline int openItems = 0;
  static korvex_hw_handle ItemBySerial(uint32_t serial) {
    if (serial != TLibraryCombinedDemo::kSerial) return 0;
    ++openItems;
    return kItem;
  }
  static void Close(korvex_hw_handle handle) {
    if (handle == kItem) --openItems;
  }
  // Returns the full count whatever the buffer holds, so a caller can ask with a null buffer first
  // and fetch the numbers afterwards. No more than length entries are written.
  static uint32_t Contained(korvex_hw_handle, uint32_t* buffer, uint32_t length) {
    const uint32_t serials[] = {11, 12};
    for (uint32_t i = 0; buffer && i < std::min<uint32_t>(length, 2); ++i) buffer[i] = serials[i];
    return 2;
  }
  // Sets bits above the low byte so that the masking in LibraryPartsJSON shows: serial number 11
  // gives 0x4400 | 31 = 0x441F, and the report must say 31.
  static uint32_t ProductID(korvex_hw_handle, uint32_t serial) { return 0x4400u | (serial + 20); }
  static uint32_t NameShort(korvex_hw_handle, uint32_t serial, char* buffer, uint32_t length) {
    const std::string name = "QV5-" + std::to_string(serial);
    // Copies at most length - 1 characters and ends them with a zero. The returned length leaves
    // that zero out: "QV5-11" gives 6, also when the buffer is null or too short.
    if (buffer && length > 0) {
      const size_t n = std::min<size_t>(length - 1, name.size());
      std::memcpy(buffer, name.data(), n);
      buffer[n] = '\0';
    }
    return uint32_t(name.size());
  }
};

// The update service on the loopback answers every request with no offers. The requests run one
// after the other on the task system's single worker: by the answer to one, every request
// started before it has reached the service.
class DeviceReportTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    WriteFile(SystemIDFile(), "0123-ABCD\n");
  }
  void TearDown() override {
    // The task system ends before the service is destroyed, because its worker may still be
    // talking to the service.
    FinalizeTaskSystem();
    service.reset();
    AppEnvironmentTest::TearDown();
  }
  QString SystemIDFile() const { return Path("config/Lumetra/SystemID"); }
  void Serve() {
    service = std::make_unique<TLoopbackHTTPSService>(
        json::array({{{"body", {{"jsonrpc", "2.0"}, {"id", "$ID"}, {"result", json::array()}}}}}));
    ASSERT_TRUE(service->Started()) << "python3 and openssl make the loopback service";
    // Points the update settings at the loopback service. Its host and certificate file are asked
    // from the running service, so this follows the check that it started.
    WriteFile(ConfigIni(), QStringLiteral("[CheckForUpdates]\nService host=%1\nService CA file=%2\n")
                               .arg(service->Host(), service->CertificateFile())
                               .toUtf8());
    FinalizeAppIni();
    InitializeTaskSystem(1);
  }
  static TJSONResponseHandler Noting(const std::shared_ptr<bool>& answered) {
    // The handler holds its own share of the flag, so the flag is still there if the answer comes
    // after the test body has ended.
    return [answered](const json&) { *answered = true; };
  }
  // Waits for the answer that Noting notes; the requests the service saw by then, as Python read
  // them.
  std::vector<nlohmann::ordered_json> RequestsBy(const std::shared_ptr<bool>& answered) {
    // The handler runs on this thread, so the wait has to process events; merely sleeping would
    // never let the answer in. A turn waits up to 20 ms, and after 30 s the expectation below
    // fails, while the requests seen so far are still returned.
    QElapsedTimer clock;
    clock.start();
    while (!*answered && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(*answered) << "the service answered";
    return service->Requests();
  }
  std::unique_ptr<TLoopbackHTTPSService> service;
};

}  // namespace

TEST_F(DeviceReportTest, AnAskedForCheckSendsTheReportWithTheOpenInstruments) {
  Serve();
  ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("QV5")));
  // BuildDeviceReport takes the open items of the global list, so the demo instrument is wrapped
  // in an item, added and opened. The item's callback hands out hw itself, which lets the test
  // compare kind and serial number later.
  auto* item = new TDeviceListItemPath([&](const QString&) { return ComPtr<IInterface>(hw->OwnUnknown()); }, "");
  item->Kinds = DeviceKindBit(dkScope);
  GetDeviceList().Items().Add(item);
  item->Open();
  const auto answered = std::make_shared<bool>(false);
  GetDeviceInfoJSON(Noting(answered));
  // The report was already built inside the call above, so the item may leave the list before the
  // answer arrives. Kind and serial number are noted first, for the comparison with what the
  // service received.
  const uint32_t kind = hw->GetKind();
  const uint32_t serial = hw->GetNumber();
  GetDeviceList().Items().Remove(item);
  hw->HideNotify();

  std::vector<nlohmann::ordered_json> requests = RequestsBy(answered);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["request"]["method"], "Lumetra.CheckForUpdates");
  const nlohmann::ordered_json& report = requests[0]["request"]["params"];
  // The identifier file ends with a line break; the report must carry the identifier without it.
  EXPECT_EQ(report["id"], "0123-ABCD");
  EXPECT_FALSE(report.contains("windows"));
  // A handler was given, so the result is not ignored.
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
  // Python's json module keeps members in the order of the text, so list(r) checks the order in
  // which BuildDeviceReport adds them. The script also demands "memory", so the machine running
  // the test must give both totals in /proc/meminfo.
  python.start("/usr/bin/python3",
               {"-c",
                "import json,sys; r=json.load(open(sys.argv[1])); "
                "assert list(r)==['id','appVersion','system','libraries','devices','result_ignored']; "
                "assert r['result_ignored'] is False; "
                "assert set(r['system'])=={'cpu','memory','screen'}; "
                "assert isinstance(r['system']['cpu']['features'], list); "
                "assert all(isinstance(r['system']['cpu'][k], int) for k in ('level', 'revision')); "
                "assert isinstance(r['devices'][0]['pid'], int)",
                path});
  ASSERT_TRUE(python.waitForFinished(20000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

TEST_F(DeviceReportTest, NothingLeavesWithoutConsentOrWithoutASystemIdentifier) {
  Serve();
  // A null handler makes an empty function: the report is built, but no request is started.
  GetDeviceInfoJSON(nullptr);
  const nlohmann::ordered_json report = BuildDeviceReport(true);
  EXPECT_EQ(report["result_ignored"], true);
  // This test opens no instrument, and an empty device list leaves the member out instead of
  // giving an empty array.
  EXPECT_FALSE(report.contains("devices"));

  ASSERT_TRUE(QFile::remove(SystemIDFile()));
  const auto dropped = std::make_shared<bool>(false);
  // With the identifier gone, GetDeviceInfoJSON catches the exception and returns without calling
  // the handler, while BuildDeviceReport lets the same exception through to its caller.
  GetDeviceInfoJSON(Noting(dropped));
  EXPECT_THROW(BuildDeviceReport(false), Exception);

  // A check that goes: by its answer, any request of the two before would have arrived too.
  WriteFile(SystemIDFile(), "0123-ABCD\n");
  const auto answered = std::make_shared<bool>(false);
  GetDeviceInfoJSON(Noting(answered));
  std::vector<nlohmann::ordered_json> requests = RequestsBy(answered);
  EXPECT_FALSE(*dropped);
  // The one request comes from the last call; the calls with a null handler and without an
  // identifier must have added none.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["request"]["params"]["result_ignored"], false);
}

TEST_F(DeviceReportTest, TheLanguageCodesFollowAChangedLanguageList) {
  const QList<uint16_t> saved = LanguageChain;
  LanguageChain = {1031, 1033};
  // The result is copied, not bound by reference: BuildLanguageCodes returns its cache, which the
  // second call refills with the codes of the new list.
  const QStringList first = BuildLanguageCodes();
  LanguageChain = {1043};
  const QStringList second = BuildLanguageCodes();
  LanguageChain = saved;
  EXPECT_EQ(first, QStringList({"de", "en"}));
  EXPECT_EQ(second, QStringList({"nl"}));
}

TEST_F(DeviceReportTest, LocalizedValuesFollowTheLanguageList) {
  // Restores the global list also when an assertion ends the test early, so later tests find the
  // languages they expect.
  const auto restore = qScopeGuard([saved = LanguageChain] { LanguageChain = saved; });
  // 9999 has no code and is dropped, which leaves "nl" and "en" in this order.
  LanguageChain = {1043, 9999, 1033};
  const QStringList codes = BuildLanguageCodes();
  ASSERT_EQ(codes, QStringList({"nl", "en"}));
  const json answer = json::parse(R"({"name": {"en": "Update", "de": "Aktualisierung"}, "n": {"nl": 3}})");
  // "name" has no "nl" member, so the search falls through to "en"; "de" is present but not in the
  // list and is not considered. In the next line "nl" matches at once and its number 3 comes back
  // as text.
  EXPECT_EQ(GetLocalizedJSONString(answer, "name"), "Update");
  EXPECT_EQ(GetLocalizedJSONString(answer, "n"), "3");
  EXPECT_THROW(GetLocalizedJSONString(json::parse(R"({"name": {"de": "D"}})"), "name"), EJSONException);
  // An array has no named members, so the lookup fails for both codes and ends in the same
  // exception as a missing language.
  EXPECT_THROW(GetLocalizedJSONString(json::parse(R"([1, 2])"), "name"), EJSONException);
  try {
    GetLocalizedJSONString(json::parse(R"({"name": {"de": "D"}})"), "name");
    ADD_FAILURE() << "no preferred language present";
  } catch (const EJSONException& error) {
    EXPECT_EQ(error.Message(), "Value 'name.<language>' not found");
  }
  // Without a key the codes name the members themselves.
  EXPECT_EQ(GetLocalizedJSONString(json::parse(R"({"de": "D", "en": "E"})"), QString()), "E");
  try {
    // Without a key the message must show the bare placeholder, with no leading dot.
    GetLocalizedJSONString(json::parse(R"({"de": "D"})"), QString());
    ADD_FAILURE() << "no preferred language present";
  } catch (const EJSONException& error) {
    EXPECT_EQ(error.Message(), "Value '<language>' not found");
  }

  QString text;
  EXPECT_FALSE(TryGetJSONString(answer, "name", text));  // an object is no text
  // The parent object exists but has no such member, which fails just as a wrong type does.
  EXPECT_FALSE(TryGetJSONString(answer, "name.fr", text));
  EXPECT_TRUE(TryGetJSONString(answer, "name.de", text));
  EXPECT_EQ(text, "Aktualisierung");
}

TEST(JSONServices, AnInt64IsReadOnlyFromAnIntegerThatFits) {
  // "big" is the largest signed value and must pass; "over" is the largest unsigned one and must
  // not wrap to -1. A fraction and the text "7" are not converted, and "a" itself is an object.
  const json value =
      json::parse(R"({"a": {"n": -42, "big": 9223372036854775807, "over": 18446744073709551615, "f": 1.5, "t": "7"}})");
  struct Case {
    const char* path;
    bool found;
    int64_t number;
  };
  for (const Case& c : {Case{"a.n", true, -42}, Case{"a.big", true, INT64_MAX}, Case{"a.over", false, 0},
                        Case{"a.f", false, 0}, Case{"a.t", false, 0}, Case{"a", false, 0}, Case{"a.none", false, 0}}) {
    // Starts at 0 and must still be 0 after a failed read, which shows that the output is left
    // alone.
    int64_t number = 0;
    EXPECT_EQ(TryGetJSONInt64(value, QString::fromLatin1(c.path), number), c.found) << c.path;
    EXPECT_EQ(number, c.number) << c.path;
  }
}

TEST_F(DeviceReportTest, CombinedInstrumentsListTheirParts) {
  ComPtr<TCombiDemo> combi(NewObject<TCombiDemo>());
  for (int i = 0; i < 2; ++i) combi->parts.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("QV3"))));
  const nlohmann::ordered_json object = InstrumentToJSON(combi.get());
  ASSERT_TRUE(object.contains("devices"));
  ASSERT_EQ(object["devices"].size(), 2u);
  // A part is described exactly as when it is asked for directly, since PartsJSON passes it
  // through InstrumentToJSON.
  EXPECT_EQ(object["devices"][1], InstrumentToJSON(combi->parts[1].get()));
  EXPECT_EQ(object["devices"][1]["pid"], combi->parts[1]->GetKind());
  EXPECT_FALSE(object["devices"][1].contains("devices"));  // a single instrument has no parts

  // No parts: no member.
  ComPtr<TCombiDemo> empty(NewObject<TCombiDemo>());
  EXPECT_FALSE(InstrumentToJSON(empty.get()).contains("devices"));

  {
    // The replacements are in place before the library instrument is created and reported, and
    // they are objects of this block, so they end with it.
    TLibKorvexApiOverride itemBySerial(LibKorvex().devicelist_get_item_by_serial_number,
                                       &TFakeCombinedItem::ItemBySerial);
    TLibKorvexApiOverride close(LibKorvex().object_close, &TFakeCombinedItem::Close);
    TLibKorvexApiOverride contained(LibKorvex().devicelistitem_get_contained_serial_numbers,
                                    &TFakeCombinedItem::Contained);
    TLibKorvexApiOverride productID(LibKorvex().devicelistitemcombined_get_product_id, &TFakeCombinedItem::ProductID);
    TLibKorvexApiOverride nameShort(LibKorvex().devicelistitemcombined_get_name_short, &TFakeCombinedItem::NameShort);
    ComPtr<TLibraryCombinedDemo> library(NewObject<TLibraryCombinedDemo>());
    const nlohmann::ordered_json listed = InstrumentToJSON(library.get());
    EXPECT_EQ(TFakeCombinedItem::openItems, 0) << "the item handle is closed";
    ASSERT_TRUE(listed.contains("devices"));
    // Comparing the dumped text checks the member order too, and that a library part has no
    // further members. The product IDs arrive as 0x441F and 0x4420 and are cut to 31 and 32.
    EXPECT_EQ(listed["devices"].dump(),
              R"([{"pid":31,"name":"QV5-11","serialNumber":11},{"pid":32,"name":"QV5-12","serialNumber":12}])");
    EXPECT_EQ(listed["serialNumber"], TLibraryCombinedDemo::kSerial);

    // An instrument the library does not list has no parts.
    TLibKorvexApiOverride none(
        LibKorvex().devicelist_get_item_by_serial_number, +[](uint32_t) -> korvex_hw_handle { return 0; });
    EXPECT_FALSE(InstrumentToJSON(library.get()).contains("devices"));
    library->HideNotify();
  }
  // A single instrument reports no parts, whatever it is.
  ComPtr<TDemoHW> single(NewObject<TDemoHW>(QStringLiteral("QV5")));
  EXPECT_FALSE(InstrumentToJSON(single.get()).contains("devices"));
  single->HideNotify();
  for (auto& part : combi->parts) part->HideNotify();
  combi->HideNotify();
  empty->HideNotify();
}

TEST(ProcessorLevel, FamilyModelAndSteppingOfTheFirstProcessor) {
  struct Case {
    const char* cpuinfo;
    uint32_t level, revision;
  };
  // In the first case 158 is 0x9E and 10 is 0x0A, giving 0x9E0A, and the second processor's 15, 1
  // and 2 must not show. The third has none of the three keys, since "CPU architecture" is a
  // different key, and the fourth has them without readable numbers; both give 0.
  const Case kCases[] = {
      {"processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\nmodel name\t: Core\n"
       "stepping\t: 10\n\nprocessor\t: 1\ncpu family\t: 15\nmodel\t\t: 1\nstepping\t: 2\n",
       6, 0x9E0A},
      {"processor\t: 0\ncpu family\t: 26\nmodel\t\t: 2\nstepping\t: 1\n", 26, 0x0201},
      {"processor\t: 0\nCPU architecture: 8\nCPU variant\t: 0x1\nCPU part\t: 0xd0c\nCPU revision\t: 1\n", 0, 0},
      {"cpu family\t: family\nmodel\t\t: \nstepping\t: unknown\n", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : kCases) {
    const TProcessorLevel processor = ReadProcessorLevel(QByteArray(c.cpuinfo));
    EXPECT_EQ(processor.level, c.level) << c.cpuinfo;
    EXPECT_EQ(processor.revision, c.revision) << c.cpuinfo;
  }
}

TEST(SystemInfo, MemoryOnlyWhereBothTotalsAreReadAndProcessorCodesAsNumbers) {
  struct Case {
    const char* meminfo;
    bool hasMemory;
    uint64_t physical, swap;
  };
  // Swap of 0 is a total that was read, so the first case keeps "memory". A missing line and the
  // word "many" in place of a number both count as not read, and then the whole member is dropped,
  // not just one half.
  const Case kCases[] = {
      {"MemTotal:       16314384 kB\nMemFree:  1 kB\nSwapTotal:             0 kB\n", true, 16314384ull * 1024, 0},
      {"MemTotal:       2048 kB\n", false, 0, 0},
      {"SwapTotal:      2048 kB\n", false, 0, 0},
      {"MemTotal:  many kB\nSwapTotal: 1 kB\n", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : kCases) {
    nlohmann::ordered_json object;
    // The texts are given here, so the memory and level checks do not depend on the machine
    // running the test.
    AddSystemInfoFrom(object, QByteArray("cpu family\t: 6\n"), QByteArray(c.meminfo));
    const nlohmann::ordered_json& system = object["system"];
    // The names are collected in the order stored, so the comparison covers order as well as
    // presence. "screen" is expected in all cases because AddSystemInfoFrom adds it even when no
    // monitor is found.
    std::vector<std::string> members;
    for (auto it = system.begin(); it != system.end(); ++it) members.push_back(it.key());
    const std::vector<std::string> expected =
        c.hasMemory ? std::vector<std::string>{"cpu", "memory", "screen"} : std::vector<std::string>{"cpu", "screen"};
    EXPECT_EQ(members, expected) << c.meminfo;
    if (c.hasMemory) {
      EXPECT_EQ(system["memory"]["physical"].get<uint64_t>(), c.physical);
      EXPECT_EQ(system["memory"]["swap"].get<uint64_t>(), c.swap);
    }
    const nlohmann::ordered_json& cpu = system["cpu"];
    ASSERT_TRUE(cpu["architecture"].is_number_integer());
    ASSERT_TRUE(cpu["type"].is_number_integer());
#if defined(__x86_64__)
    EXPECT_EQ(cpu["architecture"].get<int>(), 9);
    EXPECT_EQ(cpu["type"].get<int>(), 8664);
#endif
    // The level comes from the given "cpu family" line, while the count comes from the library and
    // is raised to at least 1 by AddSystemInfoFrom.
    EXPECT_EQ(cpu["level"].get<int>(), 6);
    EXPECT_GE(cpu["count"].get<int>(), 1);
  }
}

TEST(SystemInfo, FeaturesKeepTheServicesNamesAndOrder) {
  const std::vector<std::string> kOrder = {
      "sse",        "sse2",       "sse3",        "ssse3",      "sse41",        "sse42",
      "avx",        "avx2",       "avx512f",     "avx512dq",   "avx512ifma",   "avx512pf",
      "avx512er",   "avx512cd",   "avx512bw",    "avx512vl",   "avx5124nniw",  "avx5124fmaps",
      "avx512fp16", "avx512vbmi", "avx512vbmi2", "avx512vnni", "avx512bitalg", "avx512vpopcntdq",
      "avx512bf16", "fma3"};
  const nlohmann::ordered_json features = GetCPUFeatures();
  // The search for a name starts behind the previous match. A machine may therefore lack some
  // features, but a name that is unknown, repeated or out of order reaches the end of kOrder and
  // fails.
  auto next = kOrder.begin();
  for (const auto& feature : features) {
    next = std::find(next, kOrder.end(), feature.get<std::string>());
    ASSERT_NE(next, kOrder.end()) << feature.get<std::string>() << " unknown or out of order";
    ++next;
  }
  // The loop above would also pass on an empty list, so these two checks compare the presence of a
  // name near the start and of the last one with the library's own answer.
  EXPECT_EQ(std::find(features.begin(), features.end(), "sse2") != features.end(), korvex_core_cpu_has_sse2());
  EXPECT_EQ(std::find(features.begin(), features.end(), "fma3") != features.end(), korvex_core_cpu_has_fma3());
}
