#include "instrumentmanager/standalone/standalone_event_actions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/send_mail.h"
#include "instrumentmanager/standalone/measurements.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/published_class.h"
#include "signals/events/multicast_event.h"
#include "signals/tests/standalone_monitor_stand_in.h"

namespace {

// An instrument with the values the actions read, its own measurement list and action list.
class TActionsInstrumentStandIn : public TKxObjectEx,
                                  public virtual IStandaloneInstrument,
                                  public virtual IStandaloneInstrumentControl {
 public:
  TActionsInstrumentStandIn(const QString& name, bool* destroyed = nullptr)
      : TKxObjectEx(nullptr), FDestroyed(destroyed) {
    SetNumber(0);
    SetName(name);
    measurements->RunAfterConstruction();
    measurements->OnMeasurementLocalFilename = [this](IMeasurement* m) { return fullPath + u'/' + m->GetName(); };
    actions->OnGetTestContext = [this](TEventActionStandaloneInstruments* action) {
      return ComPtr<IInterface>(NewStandaloneTestContext(this, measurements.get(), action->Triggers()));
    };
  }
  ~TActionsInstrumentStandIn() override {
    if (FDestroyed) *FDestroyed = true;
  }
  void AfterConstruction() override {
    measurements->Instrument = ComPtr<IStandaloneInstrument>(this);
    TKxObjectEx::AfterConstruction();
  }
  // Lets go of the list's link back, as the instrument does when it goes.
  void HideNotify() override {
    measurements->Instrument.reset();
    TKxObjectEx::HideNotify();
  }

  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [] {
      using T = TActionsInstrumentStandIn;
      TPublishedClass c(QStringLiteral("TActionsInstrumentStandIn"));
      c.Publish<T>()
          .Property("MeasuringStatusMessage", [](const T& i) { return i.statusMessage; })
          .Property("MeasurementsPath", [](const T& i) { return i.path; })
          .Property("MeasurementsFullPath", [](const T& i) { return i.fullPath; })
          .Property("Measurements", [](const T& i) { return ComPtr<IInterface>(i.measurements.get()); })
          .Property("EventActions", [](const T& i) { return ComPtr<IInterface>(i.actions.get()); });
      return c;
    }();
    return &cls;
  }
  TFourChars GetChunkTypeID() override { return "SAI "; }

  bool GetMonitorEnabled() override { return monitorEnabled; }
  void SetMonitorEnabled(bool value) override { monitorEnabled = value; }
  QString GetHostname() override { return hostname; }
  QString GetPassword() override { return {}; }
  TStandaloneInstrumentMode GetMode() override { return mode; }
  void SetMode(TStandaloneInstrumentMode) override {}
  bool GetMeasuring() override { return measuring; }
  void SetMeasuring(bool) override {}
  TStandaloneInstrumentState GetState() override { return sisMonitoring; }
  uint32_t GetModelCode() override { return 0; }
  void UploadSetfileFromStream(TStream&) override {}
  void DownloadSetfileToStream(TStream&) override {}

  bool monitorEnabled = true, measuring = false;
  TStandaloneInstrumentMode mode = simStandalone;
  QString hostname = QStringLiteral("rz6.lab"), statusMessage = QStringLiteral("Battery low"), path,
          fullPath = QStringLiteral("/data/Bench RZ6");
  ComPtr<TMeasurements> measurements{new TMeasurements(nullptr)};
  ComPtr<TEventActionsStandaloneInstruments> actions{NewObject<TEventActionsStandaloneInstruments>(nullptr)};

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IStandaloneInstrument::IID) return Provide<IStandaloneInstrument>(this, obj);
    if (iid == IStandaloneMeasurements::IID) return false;
    if (iid == IStandaloneInstrumentControl::IID) return Provide<IStandaloneInstrumentControl>(this, obj);
    return TKxObjectEx::GetOwnInterface(iid, obj);
  }

 private:
  bool* FDestroyed;
};

using TActionsMonitorStandIn = TStandaloneMonitorStandIn<>;

ComPtr<TEventActionStandaloneInstrumentsContext> StandaloneActionContext(IInterface* object,
                                                                         TStandaloneInstrumentEvent event) {
  ComPtr<TEventActionStandaloneInstrumentsContext> context(NewObject<TEventActionStandaloneInstrumentsContext>());
  context->Context = ComPtr<IInterface>(object);
  context->Event = event;
  return context;
}

// Sends the actions' mails into a list instead of a mail program.
struct TStandaloneActionsFixture : ::testing::Test {
  ComPtr<TActionsInstrumentStandIn> instrument{NewObject<TActionsInstrumentStandIn>(QStringLiteral("Bench RZ6"))};
  ComPtr<TEventActionsStandaloneInstruments> list{NewObject<TEventActionsStandaloneInstruments>(nullptr)};
  QList<TMailMessage> sent;
  TMailSender previousSender;

  void SetUp() override {
    InitializeKXStrings();
    previousSender = SetMailSender([this](const TMailMessage& m) {
      sent << m;
      return true;
    });
  }
  void TearDown() override {
    SetMailSender(previousSender);
    instrument->Hide();
  }
  TEventActionStandaloneInstruments* AddMailAction(TStandaloneInstrumentEvents triggers, const QString& text) {
    auto* action = dynamic_cast<TEventActionStandaloneInstruments*>(list->Add().get());
    action->SetAction(eatMail);
    action->SetAddress(QStringLiteral("lab@example.org"));
    action->SetTriggers(triggers);
    action->SetMessageText(text);
    return action;
  }
  // The mail body an action sends with the context.
  QString BodyOf(TEventActionStandaloneInstruments* action, IInterface* context) {
    sent.clear();
    action->Execute(context);
    return sent.size() == 1 ? sent[0].Body : QStringLiteral("<%1 mails>").arg(sent.size());
  }
};

QString WalkPropertyChunks(const QByteArray& bytes) {
  QTemporaryDir dir;
  TMemoryStream(bytes).SaveToFile(dir.filePath("actions.kxs"));
  QProcess python;
  python.start("/usr/bin/python3", {LUMETRA_ACTIONS_READERS "/walk_chunks.py", dir.filePath("actions.kxs")});
  if (!python.waitForFinished(10000) || python.exitCode() != 0)
    return QStringLiteral("reader failed: ") + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(StandaloneEventActions, DescriptionNamesTheTriggersInEventOrder) {
  InitializeKXStrings();
  const struct {
    TStandaloneInstrumentEvents triggers;
    const char* description;
  } cases[] = {
      {0, ""},
      {StandaloneEventBit(sieMeasuringError) | StandaloneEventBit(sieMeasurement), "Measurement, Measuring error"},
      {StandaloneEventBit(sieMeasurementDownloaded) | StandaloneEventBit(sieReconnected) |
           StandaloneEventBit(sieDisconnected),
       "Measurement downloaded, Reconnected, Disconnected"},
      {StandaloneEventBit(sieMeasuringStarted) | StandaloneEventBit(sieMeasuringStopped) |
           StandaloneEventBit(sieModeSwitched),
       "Measuring started, Measuring stopped, Mode switched"},
      {StandaloneEventBit(sieMeasuringWarning) | StandaloneEventBit(sieMeasuringOK), "Measuring warning, Measuring OK"},
  };
  ComPtr<TEventActionStandaloneInstruments> action(NewObject<TEventActionStandaloneInstruments>(nullptr));
  for (const auto& c : cases) {
    action->SetTriggers(c.triggers);
    EXPECT_EQ(action->GetEventDescription(), QString::fromUtf8(c.description)) << c.triggers;
  }
  EXPECT_EQ(LowestEventIndex(0), sieMeasurement);
  EXPECT_EQ(LowestEventIndex(StandaloneEventBit(sieMeasuringOK) | StandaloneEventBit(sieDisconnected)),
            sieDisconnected);
}

TEST_F(TStandaloneActionsFixture, ParametersDescribeTheMeasurementAndItsInstrument) {
  const ComPtr<TStandaloneMeasurement> measurement =
      instrument->measurements->AddMeasurement(QString::fromUtf16(kSampleMeasurementName));
  // A measurement whose instrument has gone: its list no longer names one.
  ComPtr<TMeasurements> orphans(new TMeasurements(nullptr));
  orphans->RunAfterConstruction();
  const ComPtr<TStandaloneMeasurement> orphan = orphans->AddMeasurement(QStringLiteral("old.kxs"));
  const auto forMeasurement = StandaloneActionContext(measurement.get(), sieMeasurementDownloaded);
  const auto forOrphan = StandaloneActionContext(orphan.get(), sieMeasurement);
  const auto forInstrument =
      StandaloneActionContext(static_cast<IStandaloneInstrument*>(instrument.get()), sieDisconnected);
  instrument->path = QStringLiteral("Bench RZ6");
  const struct {
    const char* title;
    IInterface* context;
    const char* text;
    const char* body;
  } cases[] = {
      {"name without extension", forMeasurement.get(), "{MeasurementName}", "2023-11-05T13:15:30Z_123456"},
      {"name with extension", forMeasurement.get(), "{MeasurementNameExt}", "2023-11-05T13:15:30Z_123456.kxs"},
      {"local file", forMeasurement.get(), "{MeasurementLocalFilename}",
       "/data/Bench RZ6/2023-11-05T13:15:30Z_123456.kxs"},
      {"folder of the local file", forMeasurement.get(), "{WorkingDirectory}", "/data/Bench RZ6"},
      {"instrument through the measurement", forMeasurement.get(), "{InstrumentName} on {InstrumentHostname}",
       "Bench RZ6 on rz6.lab"},
      {"event", forMeasurement.get(), "{Event}", "Measurement downloaded"},
      {"instrument gone", forOrphan.get(), "[{InstrumentName}|{MeasurementName}|{WorkingDirectory}] {Event}",
       "[||] Measurement"},
      {"instrument's folder", forInstrument.get(), "{WorkingDirectory}", "/data/Bench RZ6"},
      {"instrument's state", forInstrument.get(), "{InstrumentMonitorEnabled} {InstrumentMode} {InstrumentMeasuring}",
       "True Standalone False"},
      {"instrument's paths", forInstrument.get(), "{InstrumentMeasurementsPath}|{InstrumentMeasurementsFullPath}",
       "Bench RZ6|/data/Bench RZ6"},
      {"instrument's status", forInstrument.get(), "{MeasuringStatusMessage} {Event}", "Battery low Disconnected"},
      {"no measurement of an instrument", forInstrument.get(), "[{MeasurementName}{MeasurementLocalFilename}]", "[]"},
      {"names compare exactly", forInstrument.get(), "[{instrumentName}]", "[]"},
      {"no context", nullptr, "[{InstrumentName}{Event}{WorkingDirectory}]", "[]"},
  };
  TEventActionStandaloneInstruments* action = AddMailAction(StandaloneEventBit(sieMeasurement), {});
  for (const auto& c : cases) {
    action->SetMessageText(QString::fromUtf8(c.text));
    EXPECT_EQ(BodyOf(action, c.context), QString::fromUtf8(c.body)) << c.title;
  }
}

TEST_F(TStandaloneActionsFixture, OnlyADownloadActionAttachesItsMeasurementFile) {
  QTemporaryDir dir;
  instrument->fullPath = dir.path();
  const ComPtr<TStandaloneMeasurement> measurement = instrument->measurements->AddMeasurement(QStringLiteral("m1.kxs"));
  QFile file(dir.filePath("m1.kxs"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const struct {
    TStandaloneInstrumentEvents triggers;
    QString attachment;
    bool attachFileShown, holdOffShown;
  } cases[] = {
      {StandaloneEventBit(sieMeasurement), QString(), false, true},
      {StandaloneEventBit(sieMeasurementDownloaded), dir.filePath("m1.kxs"), true, false},
      {StandaloneEventBit(sieMeasurement) | StandaloneEventBit(sieMeasurementDownloaded), dir.filePath("m1.kxs"), true,
       true},
      {0, QString(), false, false},
  };
  TEventActionStandaloneInstruments* action = AddMailAction(0, QStringLiteral("done"));
  action->SetAttachFile(true);
  const auto context = StandaloneActionContext(measurement.get(), sieMeasurementDownloaded);
  for (const auto& c : cases) {
    action->SetTriggers(c.triggers);
    sent.clear();
    action->Execute(context.get());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Attachment, c.attachment) << c.triggers;
    EXPECT_EQ(action->InterfaceItems()->InterfaceItemOf("AttachFile")->GetVisible(), c.attachFileShown) << c.triggers;
    EXPECT_EQ(action->InterfaceItems()->InterfaceItemOf("HoldOffOnUnviewed")->GetVisible(), c.holdOffShown)
        << c.triggers;
  }
  // An action for an instrument has no file to attach.
  action->SetTriggers(StandaloneEventBit(sieMeasurementDownloaded));
  sent.clear();
  action->Execute(
      StandaloneActionContext(static_cast<IStandaloneInstrument*>(instrument.get()), sieDisconnected).get());
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].Attachment, "");
}

TEST_F(TStandaloneActionsFixture, ChangesAreReportedOnceAndOffered) {
  int32_t changes = 0;
  list->OnItemsChanged = [&](TCustomEventActions*) { ++changes; };
  TEventActionStandaloneInstruments* action = AddMailAction(0, {});
  const struct {
    const char* title;
    std::function<void()> change;
    int32_t reported;
  } cases[] = {
      {"new triggers", [&] { action->SetTriggers(StandaloneEventBit(sieReconnected)); }, 1},
      {"the same triggers", [&] { action->SetTriggers(StandaloneEventBit(sieReconnected)); }, 0},
      {"hold-off on unviewed", [&] { action->SetHoldOffOnUnviewed(true); }, 1},
      {"the same hold-off on unviewed", [&] { action->SetHoldOffOnUnviewed(true); }, 0},
  };
  for (const auto& c : cases) {
    changes = 0;
    c.change();
    EXPECT_EQ(changes, c.reported) << c.title;
  }
  const struct {
    const char* item;
    QStringList snippets;
  } offered[] = {
      {"Address", {"{InstrumentName}", "{InstrumentHostname}"}},
      {"WorkingDirectory",
       {"{InstrumentName}", "{InstrumentHostname}", "{InstrumentMeasurementsPath}",
        "{InstrumentMeasurementsFullPath}"}},
      {"Subject",
       {"{WorkingDirectory}", "{InstrumentName}", "{InstrumentHostname}", "{Event}", "{InstrumentMeasurementsPath}",
        "{InstrumentMeasurementsFullPath}", "{InstrumentMonitorEnabled}", "{InstrumentMode}", "{InstrumentMeasuring}",
        "{MeasuringStatusMessage}", "{MeasurementName}", "{MeasurementNameExt}", "{MeasurementLocalFilename}"}},
  };
  for (const auto& o : offered) {
    const ComPtr<IKxProperty> property = QueryAs<IKxProperty>(action->InterfaceItems()->InterfaceItemOf(o.item).get());
    ASSERT_TRUE(property) << o.item;
    EXPECT_EQ(PropertySnippets(property.get()), o.snippets) << o.item;
  }
}

TEST_F(TStandaloneActionsFixture, ListsStoreTheirTriggersAndReadThemBack) {
  TEventActionStandaloneInstruments* first =
      AddMailAction(StandaloneEventBit(sieMeasurement) | StandaloneEventBit(sieMeasuringError), QStringLiteral("m"));
  first->SetHoldOffOnUnviewed(true);
  AddMailAction(0, QStringLiteral("none"));
  TMemoryStream mem;
  {
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&mem, false, true));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    list->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  const QStringList tree = WalkPropertyChunks(mem.Data()).split(u'\n');
  ASSERT_FALSE(tree.isEmpty());
  EXPECT_EQ(tree[0], "RIFF EASM");
  EXPECT_EQ(tree.count("  RIFF EASI"), 2) << tree.join(u'\n').toStdString();
  // Each property container names itself, then its type and value: the set by its names.
  const qsizetype firstTriggers = tree.indexOf("      NAME Triggers");
  const qsizetype secondTriggers = tree.lastIndexOf("      NAME Triggers");
  ASSERT_LT(firstTriggers, secondTriggers) << tree.join(u'\n').toStdString();
  EXPECT_EQ(tree.mid(firstTriggers + 1, 2),
            QStringList({"      TYPE 10", "      VALU sieMeasurement,sieMeasuringError"}));
  EXPECT_EQ(tree.mid(secondTriggers + 1, 2), QStringList({"      TYPE 10", "      VALU "}));

  TMemoryStream saved(mem.Data());
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&saved, false, false));
  ComPtr<TEventActionsStandaloneInstruments> loaded(NewObject<TEventActionsStandaloneInstruments>(nullptr));
  loaded->LoadFromIFFStream(iff.get(), iff->FindStdChunkIn(iff->Root(), {"RIFF", "EASM"}, 1), 0);
  ASSERT_EQ(loaded->GetCount(), 2);
  auto* back = dynamic_cast<TEventActionStandaloneInstruments*>(loaded->GetItem(0).get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Triggers(), first->Triggers());
  EXPECT_TRUE(back->HoldOffOnUnviewed());
  EXPECT_TRUE(back->InterfaceItems()->InterfaceItemOf("HoldOffOnUnviewed")->GetVisible());
  EXPECT_EQ(back->MessageText(), "m");
  auto* second = dynamic_cast<TEventActionStandaloneInstruments*>(loaded->GetItem(1).get());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Triggers(), 0u);
  EXPECT_FALSE(second->HoldOffOnUnviewed());
}

TEST_F(TStandaloneActionsFixture, TestsOfAMonitorFireForItsFirstInstrumentOrATemporaryOne) {
  ComPtr<TActionsMonitorStandIn> monitor(NewObject<TActionsMonitorStandIn>());
  bool temporaryGone = false;
  auto newInstrument = [&] {
    temporaryGone = false;
    return ComPtr<IStandaloneInstrument>(
        NewObject<TActionsInstrumentStandIn>(QStringLiteral("Standalone"), &temporaryGone));
  };
  list->OnGetTestContext = [&](TEventActionStandaloneInstruments* action) {
    return MonitorTestContext(monitor.get(), action, newInstrument);
  };
  const ComPtr<TStandaloneMeasurement> first = instrument->measurements->AddMeasurement(QStringLiteral("first.kxs"));
  const struct {
    const char* title;
    bool withInstrument;
    TStandaloneInstrumentEvents triggers;
    const char* body;
  } cases[] = {
      {"no instrument, an instrument event", false, StandaloneEventBit(sieDisconnected), "Standalone|Disconnected|[]"},
      {"no instrument, no trigger", false, 0, "Standalone|Measurement|[2023-11-05T13:15:30Z_123456.kxs]"},
      {"no instrument, a download", false,
       StandaloneEventBit(sieMeasuringOK) | StandaloneEventBit(sieMeasurementDownloaded),
       "Standalone|Measurement downloaded|[2023-11-05T13:15:30Z_123456.kxs]"},
      {"the first instrument's measurement", true, StandaloneEventBit(sieMeasurement),
       "Bench RZ6|Measurement|[first.kxs]"},
      {"the first instrument itself", true, StandaloneEventBit(sieModeSwitched), "Bench RZ6|Mode switched|[]"},
  };
  for (const auto& c : cases) {
    monitor->instruments.clear();
    if (c.withInstrument) monitor->instruments.emplace_back(instrument.get());
    TEventActionStandaloneInstruments* action =
        AddMailAction(c.triggers, QStringLiteral("{InstrumentName}|{Event}|[{MeasurementNameExt}]"));
    sent.clear();
    action->Test();
    ASSERT_EQ(sent.size(), 1) << c.title;
    EXPECT_EQ(sent[0].Body, QString::fromUtf8(c.body)) << c.title;
    if (!c.withInstrument) {
      EXPECT_TRUE(temporaryGone) << c.title << ": the temporary instrument ends with the test";
    }
  }
  EXPECT_EQ(instrument->measurements->GetMeasurementsCount(), 1) << "a test adds nothing to a real instrument";

  // An instrument with no measurements tests with a sample of its own, in its folder.
  const ComPtr<TActionsInstrumentStandIn> empty(NewObject<TActionsInstrumentStandIn>(QStringLiteral("Empty")));
  const auto context =
      NewStandaloneTestContext(empty.get(), empty->measurements.get(), StandaloneEventBit(sieMeasurement));
  const ComPtr<IMeasurement> sample = QueryAs<IMeasurement>(context->Context.get());
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->GetLocalFilename(), "/data/Bench RZ6/2023-11-05T13:15:30Z_123456.kxs");
  EXPECT_TRUE(SameObject(sample->GetInstrument().get(), empty.get()));
  EXPECT_EQ(empty->measurements->GetMeasurementsCount(), 0);
  empty->Hide();
}
