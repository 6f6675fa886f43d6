#include "instrumentmanager/actions/event_actions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dialog_presenter.h"
#include "instrumentmanager/actions/command_queue.h"
#include "instrumentmanager/actions/tray_balloon.h"
#include "coregui/uibase/send_mail.h"
#include "objectmodel/items/property_attributes.h"

namespace {

// An action of a test event whose context offers instrument parameters and a file.
class TProbeEventAction : public TEventAction {
 public:
  TProbeEventAction() : TEventAction(nullptr) {}
  TFourChars GetChunkTypeID() override { return "EVAC"; }
  QString GetEventDescription() override { return QStringLiteral("probe event"); }
  QMap<QString, QString> values;
  QString attachment;

 protected:
  QString GetAttachmentFileName(IInterface*) override { return attachment; }
  // The base class is asked first, so a name it knows itself, such as Subject, wins over an entry
  // of the same name in values. A name that neither knows gives nullopt, not an empty string.
  std::optional<QString> ResolveParameter(const QString& AName, IInterface* AContext) override {
    if (std::optional<QString> value = TEventAction::ResolveParameter(AName, AContext)) return value;
    if (values.contains(AName)) return values[AName];
    return std::nullopt;
  }
};

class TProbeEventActions : public TCustomEventActions {
 public:
  TProbeEventActions() : TCustomEventActions(nullptr) {}
  TFourChars GetChunkTypeID() override { return "EVAS"; }
  // Gives null for an index outside the list, because the cast of a null item is null. The pointer
  // holds no reference of its own, so it is good only while the list keeps the item.
  TProbeEventAction* Action(int32_t index) { return dynamic_cast<TProbeEventAction*>(GetItem(index).get()); }

 protected:
  TFourChars GetItemChunkTypeID() override { return "EVAC"; }
  // Items made by Add and by loading both come from here, which is why Action can cast them to the
  // probe type.
  ComPtr<IInterface> CreateItem() override { return ComPtr<IInterface>(NewObject<TProbeEventAction>()->OwnUnknown()); }
};

// Answers every question with one button and keeps the texts asked.
struct TAnsweringPresenter : TDialogPresenter {
  // Starts as No, so a command is queued only after a test switches the answer.
  int32_t answer = mrNo;
  QStringList asked;
  int32_t ShowMessage(TMessageRequest& request) override {
    asked << request.Text;
    request.Checked = false;
    return answer;
  }
  // Returns at once without showing anything, so a test cannot hang waiting for input.
  bool ExecuteDialog(QDialog&) override { return false; }
};

struct TActionFixture : ::testing::Test {
  ComPtr<TProbeEventActions> list{NewObject<TProbeEventActions>()};
  int32_t changes = 0;
  QTemporaryDir dir;
  // The new item is the last one in the list, hence the index GetCount() - 1. These steps may
  // raise the change counter, so a test that counts has to reset it afterwards.
  TProbeEventAction* Add(TEventActionType type) {
    list->Add();
    TProbeEventAction* action = list->Action(list->GetCount() - 1);
    action->SetAction(type);
    return action;
  }
  // The strings have to be initialized before a test compares names or descriptions with UIString.
  void SetUp() override {
    InitializeKXStrings();
    list->OnItemsChanged = [this](TCustomEventActions*) { ++changes; };
  }
};

}  // namespace

TEST_F(TActionFixture, AddedActionsGetUniqueNamesAndChangesAreReported) {
  const QString base = UIString(KXID_EVENT_ACTION);
  // With an empty base the name checks below would prove little, so the test stops here.
  ASSERT_FALSE(base.isEmpty());
  for (int i = 0; i < 3; ++i) list->Add();
  EXPECT_EQ(list->GetItem(0)->GetName(), base);
  EXPECT_EQ(list->GetItem(1)->GetName(), base + "1");
  EXPECT_EQ(list->GetItem(2)->GetName(), base + "2");
  // An index past the end or below zero gives null and raises nothing.
  EXPECT_EQ(list->GetItem(3), nullptr);
  EXPECT_EQ(list->GetItem(-1), nullptr);

  // The cases run in this order on the same item and build on each other. The second SetName
  // reports nothing because the first has already set "renamed", and a new message text is not
  // reported at all. Deleting comes last, since index 0 then names another item and the count
  // drops from 3 to 2.
  const struct {
    const char* title;
    std::function<void(TProbeEventAction*)> change;
    int32_t reported;
  } cases[] = {
      {"a new name", [](TProbeEventAction* a) { a->SetName("renamed"); }, 1},
      {"the same name", [](TProbeEventAction* a) { a->SetName("renamed"); }, 0},
      {"a hold-off time", [](TProbeEventAction* a) { a->SetHoldOffTime(3); }, 1},
      {"a kind", [](TProbeEventAction* a) { a->SetAction(eatLog); }, 1},
      {"a text", [](TProbeEventAction* a) { a->SetMessageText("x"); }, 0},
      {"deleted", [](TProbeEventAction* a) { a->Delete(); }, 1},
  };
  for (const auto& c : cases) {
    changes = 0;
    c.change(list->Action(0));
    EXPECT_EQ(changes, c.reported) << c.title;
  }
  EXPECT_EQ(list->GetCount(), 2);
}

TEST_F(TActionFixture, HoldOffCountsFromTheLastFiringAlsoOfATest) {
  // The action's clock reads this variable by reference, so moving it forward replaces real
  // waiting.
  QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
  TProbeEventAction* action = Add(eatLog);
  action->SetClock([&] { return now; });
  action->SetFilename(dir.filePath("hold.log"));
  action->SetHoldOffTime(10);
  // An action that has never fired is not held off, even with a hold-off time set.
  EXPECT_TRUE(action->CanFire());
  static_cast<IEventAction*>(action)->Test();
  // The limit itself counts as elapsed: with 10 seconds set, 9.9 seconds after the test firing is
  // still too early, and the further 100 ms make exactly 10.0 and allow it.
  now = now.addMSecs(9900);
  EXPECT_FALSE(action->CanFire());
  now = now.addMSecs(100);
  EXPECT_TRUE(action->CanFire());
}

TEST_F(TActionFixture, LogLinesTakeParametersAndStayInTheirFolder) {
  TProbeEventAction* action = Add(eatLog);
  // The slash inside MeasurementName must not act as a path separator: "../m1" becomes ".._m1" in
  // the file name, so the log stays in dir. The message text gets the value unchanged.
  action->values = {{"Folder", dir.path()}, {"MeasurementName", "../m1"}};
  action->SetFilename("{Folder}/{MeasurementName}.log");
  // The doubled backslashes put a literal \t and \n into the text. The action turns them into a
  // tab and a CR LF pair, and ends the entry with another CR LF.
  action->SetMessageText("name {MeasurementName}\\tdone\\nnext");
  static_cast<IEventAction*>(action)->Execute(nullptr);
  QFile log(dir.filePath(".._m1.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), "name ../m1\tdone\r\nnext\r\n");
  EXPECT_TRUE(action->HoldOff().LastFired().isValid());
}

// The folder "missing" does not exist and is not created, so opening the log raises an error that
// leaves Execute. The firing time stays unset, and the failed attempt therefore starts no
// hold-off.
TEST_F(TActionFixture, AFailingActionKeepsItsLastFiring) {
  TProbeEventAction* action = Add(eatLog);
  action->SetFilename(dir.filePath("missing/folder.log"));
  EXPECT_THROW(action->Execute(nullptr), EFCreateError);
  EXPECT_FALSE(action->HoldOff().LastFired().isValid());
}

TEST_F(TActionFixture, MailsCarryTheSubstitutedTextsAndOnlyAnExistingAttachment) {
  QList<TMailMessage> sent;
  // The lambda refers to the local list, so the previous sender has to be back before this test
  // returns. That is done ahead of the first ASSERT, which could leave the function early.
  const TMailSender previous = SetMailSender([&](const TMailMessage& m) {
    sent << m;
    return true;
  });
  TProbeEventAction* action = Add(eatMail);
  action->values = {{"MeasurementName", "m7"}};
  action->SetSubject("Measurement {MeasurementName}");
  // A text may refer to another text of the action: {Subject} yields the subject with its own
  // parameter already filled in, "Measurement m7".
  action->SetMessageText("{Subject}\\nis done");
  action->SetAddress("{MeasurementName}@example.org");
  action->SetAttachFile(true);
  // No such file is ever written, so the mail goes out with an empty attachment name and does not
  // fail, although attaching is switched on.
  action->attachment = dir.filePath("gone.kxs");
  action->Execute(nullptr);
  SetMailSender(previous);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].Subject, "Measurement m7");
  EXPECT_EQ(sent[0].Body, "Measurement m7\r\nis done");
  EXPECT_EQ(sent[0].RecipientAddress, "m7@example.org");
  EXPECT_EQ(sent[0].Attachment, "");
}

TEST_F(TActionFixture, RepeatedBalloonsOfOneActionCount) {
  TProbeEventAction* action = Add(eatMessage);
  action->SetSubject("Title");
  action->SetMessageText("Ready {Token}");
  action->values = {{"Token", "again-and-again"}};
  // Three equal firings in a row: the first shows the plain text, and from the second on the
  // running count is appended in brackets. The title carries no count.
  for (const char* expected : {"Ready again-and-again", "Ready again-and-again (2)", "Ready again-and-again (3)"}) {
    action->Execute(nullptr);
    EXPECT_EQ(TrayIcon().BalloonText(), expected);
  }
  EXPECT_EQ(TrayIcon().BalloonTitle(), "Title");
}

TEST_F(TActionFixture, ATestedCommandAsksWithItsArgumentVector) {
  // The queue creates its database file only when something is queued, so the file's existence
  // tells whether the command went in.
  TCmdQueue queue(dir.filePath("CmdQueue.db"));
  TCmdQueue* previousQueue = InstallCmdQueue(&queue);
  auto presenter = std::make_shared<TAnsweringPresenter>();
  SetDialogPresenter(presenter);
  TProbeEventAction* action = Add(eatCmd);
  // The value holds spaces and a semicolon on purpose. It has to reach the question as one quoted
  // argument, not be split into words or further commands.
  action->values = {{"MeasurementName", "m 1; rm -rf ~"}};
  action->SetCommand("/bin/true {MeasurementName}");
  action->SetWorkingDirectory(dir.path());
  action->Test();
  EXPECT_TRUE(action->HoldOff().LastFired().isValid()) << "a test answered No still restarts the hold-off";
  EXPECT_FALSE(QFile::exists(dir.filePath("CmdQueue.db"))) << "nothing queued";
  ASSERT_EQ(presenter->asked.size(), 1);
  EXPECT_TRUE(presenter->asked[0].contains("/bin/true \"m 1; rm -rf ~\"")) << presenter->asked[0].toStdString();
  EXPECT_TRUE(presenter->asked[0].contains(dir.path()));

  presenter->answer = mrYes;
  action->Test();
  EXPECT_TRUE(QFile::exists(dir.filePath("CmdQueue.db"))) << "queued after Yes";
  // The queue is a local object, so the previous one must be installed again before this function
  // ends.
  SetDialogPresenter(nullptr);
  InstallCmdQueue(previousQueue);
}

TEST_F(TActionFixture, ListsRoundTripThroughTheirChunk) {
  TProbeEventAction* log = Add(eatLog);
  log->SetName("log it");
  log->SetHoldOffTime(2.5);
  log->SetFilename("/tmp/{MeasurementName}.log");
  TProbeEventAction* cmd = Add(eatCmd);
  cmd->SetCommand("notify \"{MeasurementName}\"");
  TMemoryStream mem;
  {
    // The writing stream is released at the end of this block, before the bytes are taken from
    // mem.
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&mem, false, true));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    list->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  TMemoryStream saved(mem.Data());
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&saved, false, false));
  ComPtr<TProbeEventActions> loaded(NewObject<TProbeEventActions>());
  // The saved list is found as a RIFF container whose type is EVAS, the list's own chunk type.
  loaded->LoadFromIFFStream(iff.get(), iff->FindStdChunkIn(iff->Root(), {"RIFF", "EVAS"}, 1), 0);
  ASSERT_EQ(loaded->GetCount(), 2);
  EXPECT_EQ(loaded->Action(0)->GetName(), "log it");
  EXPECT_EQ(loaded->Action(0)->Action(), eatLog);
  EXPECT_EQ(loaded->Action(0)->HoldOffTime(), 2.5);
  // Placeholders are stored as typed; they are filled in when the action runs, not when it is
  // saved.
  EXPECT_EQ(loaded->Action(0)->Filename(), "/tmp/{MeasurementName}.log");
  EXPECT_EQ(loaded->Action(1)->Action(), eatCmd);
  EXPECT_EQ(loaded->Action(1)->Command(), "notify \"{MeasurementName}\"");
  EXPECT_EQ(loaded->Action(1)->GetActionDescription(), UIString(KXID_RUN_COMMAND));
}

TEST_F(TActionFixture, ItemsShowWhatTheKindUsesAndOfferTheirParameters) {
  TProbeEventAction* action = Add(eatSound);
  // Visible names are collected in this order, so the expected lists below must follow it too. One
  // action passes through all the kinds, which also shows that items of the kind before are hidden
  // again.
  const QStringList names = {"SoundFilename", "Filename", "Command",     "WorkingDirectory",
                             "Address",       "Subject",  "MessageText", "AttachFile"};
  const struct {
    TEventActionType type;
    QStringList visible;
  } cases[] = {
      {eatSound, {"SoundFilename"}},
      {eatMessage, {"Subject", "MessageText"}},
      {eatMail, {"Address", "Subject", "MessageText", "AttachFile"}},
      {eatLog, {"Filename", "MessageText"}},
      {eatCmd, {"Command", "WorkingDirectory"}},
  };
  for (const auto& c : cases) {
    action->SetAction(c.type);
    QStringList visible;
    for (const QString& name : names)
      if (action->InterfaceItems()->InterfaceItemOf(name)->GetVisible()) visible << name;
    EXPECT_EQ(visible, c.visible) << int(c.type);
  }
  EXPECT_EQ(action->InterfaceItems()->InterfaceItemOf(QStringLiteral("Action"))->GetItemDisplayName().toStdString(),
            "Action");
  // The action is of kind eatCmd here, left so by the last case above. An item does not offer
  // itself: MessageText lists the working directory and the subject, Command only the working
  // directory, Address nothing.
  const struct {
    const char* item;
    QStringList snippets;
  } offered[] = {
      {"MessageText", {"{WorkingDirectory}", "{Subject}"}},
      {"Command", {"{WorkingDirectory}"}},
      {"Address", {}},
  };
  for (const auto& o : offered) {
    const ComPtr<IKxProperty> property = QueryAs<IKxProperty>(action->InterfaceItems()->InterfaceItemOf(o.item).get());
    ASSERT_TRUE(property) << o.item;
    EXPECT_EQ(PropertySnippets(property.get()), o.snippets) << o.item;
  }
}
