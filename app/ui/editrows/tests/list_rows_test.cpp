/*
 * Runs the list rows, one for measurements and one for event actions, against lists kept in
 * memory, and checks that the standalone panels choose them. A list is wrapped in a variant,
 * stored in the target's Any property and handed to the row as an item; the row then reads the
 * list and refreshes when Changed is called for that property. The measurement list notes requests
 * in a log and a counter, and the presenter answers questions. Measurements are shown newest
 * first, so row numbers and list indexes run in opposite directions.
 */
#include "ui/editrows/event_actions_row.h"
#include "ui/editrows/measurements_row.h"
#include "ui/editrows/standalone_instrument_controls.h"
#include "ui/editrows/tests/edit_rows_fixture.h"
#include "ui/file_location.h"

#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "core/resources/kx_strings.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_interfaces.h"
#include "ui/editrows/edit_row_factory.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>

namespace {

class TTestInstrument : public TKXObject, public virtual IStandaloneInstrument {
 public:
  TTestInstrument() : TKXObject(nullptr) { SetName(QStringLiteral("Scope")); }
  bool GetMonitorEnabled() override { return false; }
  void SetMonitorEnabled(bool) override {}
  QString GetHostname() override { return {}; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IStandaloneInstrument::IID) return Provide<IStandaloneInstrument>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

class TTestMeasurements;

// A measurement in the state a test gives it. By default it is on the instrument only, already
// viewed and in state msOff, so a test sets just what it checks.
class TTestMeasurement : public TInterfacedObject, public virtual IMeasurement {
 public:
  QString GetName() override { return name; }
  bool GetLocal() override { return local; }
  bool GetRemote() override { return remote; }
  TMeasurementState GetState() override { return state; }
  double GetProgress() override { return progress; }
  QString GetStateMessage() override { return message; }
  bool GetViewed() override { return viewed; }
  void SetViewed(bool value) override { viewed = value; }
  QString GetLocalFilename() override { return QStringLiteral("/data/") + name; }
  ComPtr<IStandaloneInstrument> GetInstrument() override { return instrument; }
  void Select() override;
  void Delete() override;

  QString name;
  bool local = false, remote = true, viewed = true;
  TMeasurementState state = msOff;
  double progress = 0;
  QString message;
  ComPtr<IStandaloneInstrument> instrument;
  // Plain pointer back to the list, which owns its measurements by ComPtr; a counted one would
  // keep both alive in a cycle. The list must still exist when Select or Delete is called.
  TTestMeasurements* owner = nullptr;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMeasurement::IID) {
      *obj = static_cast<IMeasurement*>(this);
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// A measurement list that records what the row asks of it; Changes are handed out once.
class TTestMeasurements : public TInterfacedObject,
                          public virtual IMeasurements,
                          public virtual IStandaloneMeasurements {
 public:
  ComPtr<IMeasurement> GetMeasurement(int32_t index) override {
    return index >= 0 && index < items.size() ? ComPtr<IMeasurement>(items[index].get()) : nullptr;
  }
  int32_t GetMeasurementsCount() override { return int32_t(items.size()); }
  ComPtr<IInterface> GetOwner() override { return ComPtr<IInterface>(static_cast<IMeasurements*>(this)); }
  // Hands the records over and leaves the queue empty, so one change cannot be applied twice.
  QList<TMeasurementsChange> GetMeasurementsChanges() override { return std::exchange(changes, {}); }
  void DeleteAll() override { ++deleteAlls; }
  // foundIndex is also the loop counter: after a failed search it equals the number of items and
  // is not a valid index.
  bool SearchMeasurementByName(const QString& name, int32_t& foundIndex) override {
    for (foundIndex = 0; foundIndex < items.size(); ++foundIndex)
      if (items[foundIndex]->name == name) return true;
    return false;
  }
  void Select() override { log << QStringLiteral("owner"); }

  ComPtr<TTestMeasurement> Add(const QString& name) {
    // Created with new rather than NewObject, hence the explicit RunAfterConstruction once a
    // reference is held.
    ComPtr<TTestMeasurement> m(new TTestMeasurement);
    m->RunAfterConstruction();
    m->name = name;
    m->owner = this;
    items << m;
    return m;
  }

  QList<ComPtr<TTestMeasurement>> items;
  QList<TMeasurementsChange> changes;
  QStringList log;
  int deleteAlls = 0;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMeasurements::IID || iid == IStandaloneMeasurements::IID) {
      *obj = iid == IMeasurements::IID ? static_cast<void*>(static_cast<IMeasurements*>(this))
                                       : static_cast<void*>(static_cast<IStandaloneMeasurements*>(this));
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// Requests are only logged, in the order they arrive; Delete leaves the item in the list, so a
// test can delete the same selection twice.
void TTestMeasurement::Select() { owner->log << QStringLiteral("select ") + name; }
void TTestMeasurement::Delete() { owner->log << QStringLiteral("delete ") + name; }

class TTestEventActions;

class TTestEventAction : public TKXObject, public virtual IEventAction {
 public:
  TTestEventAction() : TKXObject(nullptr) {}
  QString GetEventDescription() override { return QStringLiteral("on ") + GetName(); }
  QString GetActionDescription() override { return QStringLiteral("beep"); }
  void Delete() override;
  void Execute(IInterface*) override {}
  void Test() override {}
  TTestEventActions* owner = nullptr;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IEventAction::IID) return Provide<IEventAction>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

class TTestEventActions : public TInterfacedObject, public virtual IEventActions {
 public:
  // at() demands a valid index, unlike GetMeasurement, which answers null; callers have to check
  // GetCount first.
  ComPtr<IEventAction> GetItem(int32_t index) override { return ComPtr<IEventAction>(items.at(index).get()); }
  int32_t GetCount() override { return int32_t(items.size()); }
  // Numbered from the current count: the first action added to an empty list is Action1.
  ComPtr<IEventAction> Add() override { return Append(QStringLiteral("Action%1").arg(items.size() + 1)); }
  ComPtr<IEventAction> Append(const QString& name) {
    ComPtr<TTestEventAction> action(NewObject<TTestEventAction>());
    action->SetName(name);
    action->owner = this;
    items << action;
    return ComPtr<IEventAction>(action.get());
  }
  QList<ComPtr<TTestEventAction>> items;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IEventActions::IID) {
      *obj = static_cast<IEventActions*>(this);
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
};

void TTestEventAction::Delete() {
  // Taking the action out may drop the last reference to it, so nothing of this object is used
  // afterwards. Later actions move down one index.
  owner->items.removeIf([this](const ComPtr<TTestEventAction>& a) { return a.get() == this; });
}

// Answers with Answer and ticks the remember box when asked to.
class TRememberingPresenter : public TTestPresenter {
 public:
  int32_t ShowMessage(TMessageRequest& request) override {
    request.Checked = Remember;
    return TTestPresenter::ShowMessage(request);
  }
  bool Remember = false;
};

class ListRowsTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitUnitTexts();
    SetDialogPresenter(presenter);
    // Records the file names instead of showing the files; the shower that was installed before
    // comes back in TearDown.
    saved = SetFileLocationShower([this](const QString& file) { shownFiles << file; });
    parent.resize(800, 600);
    parent.show();
    for (const char* name : {"m0", "m1", "m2"}) list->Add(QString::fromLatin1(name));
  }
  void TearDown() override {
    SetFileLocationShower(saved);
    SetDialogPresenter(nullptr);
    SetObjectEditFormHooks({});
    AppEnvironmentTest::TearDown();
  }
  IKxInterfaceItem* ListItem(IInterface* value) {
    target->any = VarFromUnknown(value);
    target->items->RegisterInterfaceItem(target.get(), QStringLiteral("Any"), QString(), 5000);
    return static_cast<IKxInterfaceItem*>(target->items->InterfaceItemObjectOf(QStringLiteral("Any")));
  }
  TKxPropertyEditRowFrameMeasurements* Measurements(bool instrumentColumn = false) {
    return TKxPropertyEditRowFrameMeasurements::CreateControl(ListItem(static_cast<IMeasurements*>(list.get())),
                                                              &parent, instrumentColumn);
  }
  // Rows are counted in the view: row 0 of three measurements is list index 2. Clearing first
  // makes the given rows the whole selection, and an empty list just clears it.
  static void Select(TKxPropertyEditRowFrameListView* row, std::initializer_list<int> rows) {
    QItemSelectionModel* selection = row->lvPropertyValue->selectionModel();
    selection->clearSelection();
    for (int r : rows)
      selection->select(row->Model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  void ListChanged(TMeasurementsChangeType type, int index) {
    // Queued before the notification, so that the record is there when the row handles Changed.
    list->changes << TMeasurementsChange{type, index};
    target->items->Changed(QStringLiteral("Any"));
  }

  ComPtr<TRowsTarget> target{NewObject<TRowsTarget>()};
  ComPtr<TTestMeasurements> list{[] {
    auto* l = new TTestMeasurements;
    l->RunAfterConstruction();
    return l;
  }()};
  std::shared_ptr<TRememberingPresenter> presenter = std::make_shared<TRememberingPresenter>();
  TFileLocationShower saved;
  QStringList shownFiles;
  QWidget parent;
};

// Row r shows index count - 1 - r, so the states set on items 0, 1 and 2 are looked for in rows 2,
// 1 and 0.
TEST_F(ListRowsTest, TheMeasurementListShowsTheNewestFirstWithItsStates) {
  ComPtr<TTestInstrument> instrument(NewObject<TTestInstrument>());
  instrument->SetAlias(QStringLiteral("Roof"));
  list->items[0]->state = msDownloading;
  // Shown rounded to whole percent: 0.456 becomes 46%, not 45%.
  list->items[0]->progress = 0.456;
  list->items[0]->local = true;
  list->items[1]->state = msError;
  list->items[1]->message = QStringLiteral("disk full");
  list->items[1]->viewed = false;
  list->items[2]->state = msQueuedForDownload;
  list->items[2]->instrument = instrument.get();
  // The instrument column adds its 150 to the width needed, 720 against 570 without it, and makes
  // six columns out of five.
  auto* row = Measurements(true);
  EXPECT_TRUE(row->objectName().startsWith('_'));
  ASSERT_EQ(row->Model->rowCount(), 3);
  EXPECT_EQ(row->Model->columnCount(), 6);
  EXPECT_EQ(row->GetWidthNeeded(), 300 + 150 + 20 + 70 + 70 + 70 + 40);
  const auto cell = [row](int r, int c) {
    return row->Model->data(row->Model->index(r, c), Qt::DisplayRole).toString();
  };
  EXPECT_EQ(cell(0, 0), "m2");
  EXPECT_EQ(cell(0, 1), "Roof");
  EXPECT_EQ(cell(0, 5), UIString(KXID_QUEUED_FOR_DOWNLOAD));
  // The dot marks a measurement not yet viewed, as the bold font below does; the viewed m0 has an
  // empty cell here.
  EXPECT_EQ(cell(1, 2), QStringLiteral("\u2022"));
  EXPECT_EQ(cell(1, 5), UIString(KXID_ERROR) + ": disk full");
  EXPECT_EQ(cell(2, 0), "m0");
  EXPECT_EQ(cell(2, 2), "");
  EXPECT_EQ(cell(2, 3), QStringLiteral("\u2713"));
  EXPECT_EQ(cell(2, 4), QStringLiteral("\u2713"));
  EXPECT_EQ(cell(2, 5), "46%");
  EXPECT_TRUE(row->Model->data(row->Model->index(1, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(row->Model->data(row->Model->index(0, 0), Qt::FontRole).isValid());

  auto* plain = Measurements(false);
  EXPECT_EQ(plain->Model->columnCount(), 5);
  EXPECT_EQ(plain->GetWidthNeeded(), 300 + 20 + 70 + 70 + 70 + 40);
  EXPECT_EQ(plain->minimumHeight(), 325);
  // Switching advanced mode off leaves the height of a new row; switching it on lowers the minimum
  // by 150, from 325 to 175.
  plain->SetAdvanced(false);
  EXPECT_EQ(plain->minimumHeight(), 325);
  plain->SetAdvanced(true);
  EXPECT_EQ(plain->minimumHeight(), 175);
}

// A selection belongs to the measurement, not to the row number. m1 has index 1 and starts in row
// 3 - 1 - 1 = 1; with m3 appended there are four items and it moves to row 4 - 1 - 1 = 2. Removing
// m0 takes away the last row and gives m1 index 0, so with three items it is still in row 3 - 1 -
// 0 = 2.
TEST_F(ListRowsTest, SingleAdditionsAndDeletionsKeepTheSelectionOfTheOtherItems) {
  auto* row = Measurements();
  Select(row, {1});  // m1
  list->Add(QStringLiteral("m3"));
  ListChanged(mctAdded, 3);
  ASSERT_EQ(row->Model->rowCount(), 4);
  EXPECT_EQ(row->SelectedItems(), QList<int>{2});
  EXPECT_EQ(row->MeasurementAt(2)->GetName(), "m1");
  list->items.removeFirst();
  ListChanged(mctDeleted, 0);
  EXPECT_EQ(row->Model->rowCount(), 3);
  EXPECT_EQ(row->SelectedItems(), QList<int>{2});
  EXPECT_EQ(row->MeasurementAt(2)->GetName(), "m1");

  // A change record outside the list is skipped; the count is repaired by a full refill.
  list->Add(QStringLiteral("m4"));
  ListChanged(mctAdded, 99);
  EXPECT_EQ(row->Model->rowCount(), 4);
  list->items.clear();
  ListChanged(mctDeleted, -5);
  EXPECT_EQ(row->Model->rowCount(), 0);
  EXPECT_FALSE(row->MeasurementAt(0));
  EXPECT_FALSE(row->MeasurementAt(-1));
  ListChanged(mctMultiAddDelete, 0);
  EXPECT_EQ(row->Model->rowCount(), 0);
}

TEST_F(ListRowsTest, DeletingAsksWithARememberedAnswerAndNothingSelectedAsksNothing) {
  auto* row = Measurements();
  row->DeleteSelectedMeasurements();
  EXPECT_TRUE(presenter->Messages.isEmpty());
  presenter->Answer = mrNo;
  // Deleting the whole list needs no selection but asks as well; mrNo keeps DeleteAll from being
  // called.
  row->DeleteAllMeasurements();
  EXPECT_EQ(presenter->Messages.size(), 1);
  EXPECT_EQ(list->deleteAlls, 0);

  Select(row, {0, 2});
  row->DeleteSelectedMeasurements();
  EXPECT_TRUE(list->log.isEmpty());
  presenter->Answer = mrYes;
  presenter->Remember = true;
  row->DeleteSelectedMeasurements();
  // Rows 0 and 2 are m2 and m0, taken from the top down. Both stay listed and selected, so the
  // second run logs them again and the log reaches 4.
  EXPECT_EQ(list->log, (QStringList{"delete m2", "delete m0"}));
  // Kept: asked no more.
  presenter->Remember = false;
  presenter->Answer = mrNo;
  const qsizetype asked = presenter->Messages.size();
  row->DeleteSelectedMeasurements();
  EXPECT_EQ(presenter->Messages.size(), asked);
  EXPECT_EQ(list->log.size(), 4);
  // The remembered yes is kept under the texts of the question and would outlast this test, so
  // later ones would not be asked.
  ForgetAnswer({KXID_DELETE_THE_SELECTED_MEASUREMENTS, KXID_CONTINUE_QUESTION});
}

TEST_F(ListRowsTest, PopupEntriesActOnTheSelectedMeasurements) {
  list->items[0]->local = true;
  auto* row = Measurements();
  Select(row, {1, 2});  // m1 (only on the instrument), m0 (local)
  row->MeasurementsPopup();
  // m1 has no local file, so the entry is off although m0 has one.
  EXPECT_FALSE(row->FMenuItemOpenFileLocation->isEnabled());
  Select(row, {2});
  row->MeasurementsPopup();
  EXPECT_TRUE(row->FMenuItemOpenFileLocation->isEnabled());
  row->FMenuItemOpenFileLocation->trigger();
  EXPECT_EQ(shownFiles, QStringList{"/data/m0"});

  Select(row, {0, 2});
  row->SetSelectedViewed(false);
  // Rows 0 and 2 map to items 2 and 0; m1 between them is not selected and stays viewed.
  EXPECT_FALSE(list->items[2]->viewed);
  EXPECT_FALSE(list->items[0]->viewed);
  EXPECT_TRUE(list->items[1]->viewed);

  row->SelectMeasurements();
  EXPECT_EQ(list->log, (QStringList{"select m2", "select m2"}));
  list->log.clear();
  row->lvPropertyValue->setCurrentIndex(row->Model->index(1, 0));
  row->MeasurementsDblClick();
  // The owner of the list is selected before the measurement itself. Row 1 of three is index 1 in
  // either direction.
  EXPECT_EQ(list->log, (QStringList{"owner", "select m1"}));

  // Nothing selected: the entries do nothing.
  Select(row, {});
  list->log.clear();
  row->MeasurementsPopup();
  EXPECT_FALSE(row->FMenuItemOpenFileLocation->isEnabled());
  row->OpenFileLocation();
  row->SelectMeasurements();
  EXPECT_TRUE(list->log.isEmpty());
  EXPECT_EQ(shownFiles.size(), 1);
}

// Unlike measurements, event actions are shown in the order of their list: row 0 is the first one,
// Low.
TEST_F(ListRowsTest, EventActionsAreListedInOrderAndDeletedTogether) {
  ComPtr<TTestEventActions> actions(new TTestEventActions);
  actions->RunAfterConstruction();
  for (const char* name : {"Low", "High", "Lost"}) actions->Append(QString::fromLatin1(name));
  auto* row = TKxPropertyEditRowFrameEventActions::CreateControl(ListItem(actions.get()), &parent);
  EXPECT_EQ(row->height(), 150);
  EXPECT_EQ(row->GetWidthNeeded(), 100 + 250 + 70 + 40);
  ASSERT_EQ(row->Model->rowCount(), 3);
  EXPECT_EQ(row->CellText(0, 0), "Low");
  EXPECT_EQ(row->CellText(2, 1), "on Lost");
  EXPECT_EQ(row->CellText(1, 2), "beep");

  std::vector<ComPtr<IInterface>> opened;
  SetObjectEditFormHooks({.Show = [&](IInterface* object, bool) { opened.emplace_back(object); }});
  row->lvPropertyValue->setCurrentIndex(row->Model->index(1, 0));
  row->EditFocusedEventAction();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(QueryAs<IEventAction>(opened[0].get())->GetName(), "High");

  // Gone while still listed: the row reads nothing outside the list.
  actions->items.removeLast();
  EXPECT_EQ(row->CellText(2, 0), "");

  Select(row, {0, 1});
  // Deleting Low moves High from index 1 to 0, so a delete that went by index from the front would
  // miss it; both must be gone.
  row->DeleteSelectedEventActions();
  EXPECT_TRUE(actions->items.isEmpty());
  row->AddEventAction();
  ASSERT_EQ(actions->items.size(), 1);
  target->items->Changed(QStringLiteral("Any"));
  EXPECT_EQ(row->Model->rowCount(), 1);
  EXPECT_EQ(row->CellText(0, 0), "Action1");
}

// A standalone instrument (or, by its class, the monitor) with its two lists and one ordinary
// setting.
class TStandaloneTarget : public TRowsTarget, public virtual IStandaloneInstrument {
 public:
  explicit TStandaloneTarget(const QUuid& classGUID) : FClassGUID(classGUID) {}
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TStandaloneTarget"), TRowsTarget::PublishedClass());
      // Both properties are published with a getter alone; the test stores the lists directly in
      // the fields.
      c.Publish<TStandaloneTarget>()
          .Property("Measurements", &TStandaloneTarget::Measurements)
          .Property("EventActions", &TStandaloneTarget::EventActions);
      return c;
    }();
    return &cls;
  }
  // The class id decides which registered panel is built, so one class can play both the
  // instrument and the monitor.
  QUuid ClassGUID() const override { return FClassGUID; }
  bool GetMonitorEnabled() override { return true; }
  void SetMonitorEnabled(bool) override {}
  QString GetHostname() override { return QStringLiteral("scope.local"); }
  QVariant Measurements() const { return measurements; }
  QVariant EventActions() const { return eventActions; }
  QVariant measurements, eventActions;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IStandaloneInstrument::IID) return Provide<IStandaloneInstrument>(this, obj);
    return TRowsTarget::GetOwnInterface(iid, obj);
  }

 private:
  QUuid FClassGUID;
};

TEST_F(ListRowsTest, StandalonePanelsShowTheirListsAsListRows) {
  RegisterStandaloneInstrumentControls();
  ComPtr<TTestEventActions> actions(new TTestEventActions);
  actions->RunAfterConstruction();
  for (bool monitor : {false, true}) {
    ComPtr<TStandaloneTarget> standalone(NewObject<TStandaloneTarget>(
        monitor ? class_guids::StandaloneInstrumentsMonitor : class_guids::StandaloneInstrument));
    standalone->measurements = VarFromUnknown(static_cast<IMeasurements*>(list.get()));
    standalone->eventActions = VarFromUnknown(actions.get());
    // Counts up from 5000 to 5002, so the rows come in the order of the names below.
    TUICategory category = 5000;
    for (const char* name : {"Flag", "Measurements", "EventActions"})
      standalone->items->RegisterInterfaceItem(standalone.get(), QString::fromLatin1(name), QString(), category++);
    // Declared after standalone, so it is destroyed first and its rows go while their object is
    // still alive.
    QWidget rows;
    CreateObjectEditRows(standalone->OwnUnknown(), &rows);
    QStringList kinds;
    for (QObject* child : rows.children()) {
      if (auto* m = dynamic_cast<TKxPropertyEditRowFrameMeasurements*>(child))
        kinds << QStringLiteral("measurements %1").arg(m->Model->columnCount());
      else if (dynamic_cast<TKxPropertyEditRowFrameEventActions*>(child))
        kinds << QStringLiteral("event actions");
      else
        kinds << QStringLiteral("row");
    }
    // The column count shows which variant was built: with the monitor's class id the instrument
    // column is present, six columns against five.
    EXPECT_EQ(kinds, (QStringList{"row", "measurements " + QString::number(monitor ? 6 : 5), "event actions"}));
  }
  RegisterEditRowControlsFunction(class_guids::StandaloneInstrument, {});
  RegisterEditRowControlsFunction(class_guids::StandaloneInstrumentsMonitor, {});
}

}  // namespace
