/*
 * Builds the instrument, channel and gain/offset panels and checks which rows appear, in what
 * order, and how they follow the objects behind them. The first tests use a target whose published
 * names and trigger settings they control, the later ones a demo instrument with registered panel
 * functions. Items are registered on the target first, then a Build function or
 * CreateObjectEditRows fills the container, and RowNames or FindRow reads the result back.
 * Interface texts, form hooks and panel registrations are global state, so the fixtures restore or
 * empty them after a test.
 */
#include "ui/editrows/instrument_controls.h"

#include "ui/editrows/action_rows.h"
#include "ui/editrows/button_group_rows.h"
#include "ui/editrows/group_box_rows.h"
#include "ui/editrows/instrument_row.h"
#include "ui/editrows/object_edit_rows.h"
#include "ui/editrows/range_slider_row.h"
#include "ui/editrows/source_filter_row.h"
#include "ui/sourcerows/source_to_graph_edit_row.h"
#include "ui/editrows/tests/edit_rows_fixture.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/items/item_names.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "instruments/custom_trigger_channel.h"
#include "instruments/demo_hw.h"
#include "instruments/valid_channel.h"
#include "ui/editrows/edit_row_factory.h"

#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Settings that count their change handlers and report what the test says they support.
class TTestSettings : public TInterfacedObject, public virtual ISettings {
 public:
  ComPtr<IInterface> GetController() override { return nullptr; }
  uint64_t GetSupportsGet() override { return ~uint64_t(0); }
  uint64_t GetSupportsSet() override { return supportsSet; }
  uint64_t GetNativeSupportsGet() override { return ~uint64_t(0); }
  uint64_t GetNativeSupportsSet() override { return supportsSet; }
  HRESULT Put(uint64_t, int64_t) override { return S_OK; }
  HRESULT Get(uint64_t, int64_t& n) override {
    n = 0;
    return S_OK;
  }
  void AddChangeHandler(const TNotifySettingMask& handler) override { handlers.push_back(handler); }
  void RemoveChangeHandler(const TNotifySettingMask& handler) override { std::erase(handlers, handler); }
  void HoldChanges() override {}
  void ReleaseChanges() override {}
  void Fire(uint64_t mask) {
    // Iterates over a copy, because a handler may add or remove handlers while it runs, which
    // would invalidate iterators into the list itself.
    for (const TNotifySettingMask& handler : std::vector(handlers)) handler(this, mask);
  }

  uint64_t supportsSet = 1;
  std::vector<TNotifySettingMask> handlers;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // Once a pointer is a void* it can no longer be adjusted between base subobjects, so each
    // interface is cast to its own base first. The reference added here belongs to the caller.
    if (iid == ISettings::IID || iid == IChangeNotify::IID) {
      *obj = iid == ISettings::IID ? static_cast<void*>(static_cast<ISettings*>(this))
                                   : static_cast<void*>(static_cast<IChangeNotify*>(this));
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// An object with the settings an instrument or a channel panel arranges, and a trigger.
class TPanelTarget : public TRowsTarget, public virtual ITrigger {
 public:
  const TPublishedClass* PublishedClass() const override {
    // Built once, on the first call, and shared by later objects. The qualified TRowsTarget call
    // fetches the parent's table; a virtual call would come back here while the static is still
    // being initialised.
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TPanelTarget"), TRowsTarget::PublishedClass());
      // Several names share one accessor pair: MeasurementTime, PreSamples, ClockSource and the
      // two bounds read and write the same value, so setting one changes what the others report.
      c.Publish<TPanelTarget>()
          .Property("MeasurementTime", &TPanelTarget::Value, &TPanelTarget::SetValue)
          .Property("PreSamples", &TPanelTarget::Value, &TPanelTarget::SetValue)
          .Property("PreSamplesValid", &TPanelTarget::Flag, &TPanelTarget::SetFlag)
          .Property("Resolution", TypeInfoTestChannel(), &TPanelTarget::Choice, &TPanelTarget::SetChoice)
          .Property("Bandwidth", TypeInfoTestChannel(), &TPanelTarget::Choice, &TPanelTarget::SetChoice)
          .Property("ClockSource", &TPanelTarget::Value, &TPanelTarget::SetValue)
          .Property("Enabled", &TPanelTarget::Flag, &TPanelTarget::SetFlag)
          .Property("AutoRangeMin", &TPanelTarget::Value, &TPanelTarget::SetValue)
          .Property("AutoRangeMax", &TPanelTarget::Value, &TPanelTarget::SetValue)
          .Method("NeutralizeInputOffset", &TPanelTarget::Stop);
      return c;
    }();
    return &cls;
  }
  double Value() const { return value; }
  void SetValue(double v) { value = v; }
  TTestChannelChoice Choice() const { return TTestChannelChoice::tcA; }
  void SetChoice(TTestChannelChoice) {}

  // Current and next settings are one object, so a test changes supportsSet in one place and fires
  // the handlers whichever of them the action listens to.
  ComPtr<ISettings> GetCurrent() override { return ComPtr<ISettings>(settings.get()); }
  ComPtr<ISettings> GetNext() override { return ComPtr<ISettings>(settings.get()); }
  ComPtr<ISettings> GetCurNext(int32_t) override { return ComPtr<ISettings>(settings.get()); }

  double value = 1;
  ComPtr<TTestSettings> settings{NewObject<TTestSettings>()};

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ITrigger::IID) return Provide<ITrigger>(this, obj);
    if (iid == ICurNext::IID) return Provide<ICurNext>(this, obj);
    return TRowsTarget::GetOwnInterface(iid, obj);
  }
};

// The item name a row shows; the class for rows of no item.
QString RowName(QWidget* row) {
  if (auto* item = dynamic_cast<TCustomKxInterfaceItemEditRowFrame*>(row)) return item->Item()->GetItemName();
  // Asked before the plain group, so an advanced group keeps its own label even where it also
  // casts to the plain class.
  if (dynamic_cast<TGroupBoxEditRowFrameAdvanced*>(row)) return QStringLiteral("advanced group");
  if (dynamic_cast<TGroupBoxEditRowFrame*>(row)) return QStringLiteral("group");
  if (dynamic_cast<TInstrumentEditRowFrame*>(row)) return QStringLiteral("instrument");
  if (dynamic_cast<TRangeSliderEditRowFrame*>(row)) return QStringLiteral("range slider");
  if (dynamic_cast<TSourceFilterEditRowFrame*>(row)) return QStringLiteral("filter");
  if (dynamic_cast<TSourceToGraphEditRowFrame*>(row)) return QStringLiteral("in graph");
  return QStringLiteral("?");
}

// Direct children only, in the order children() holds them: a group counts as one entry, and its
// nested rows are read by passing its EditRows.
QStringList RowNames(QWidget* container) {
  QStringList names;
  for (QObject* child : container->children())
    if (auto* row = dynamic_cast<QWidget*>(child)) names << RowName(row);
  return names;
}

// The first descendant of that class (rows carry no meta-object of their own).
template <class T>
T* FindRow(QObject* container) {
  for (QObject* child : container->findChildren<QObject*>())
    if (auto* row = dynamic_cast<T*>(child)) return row;
  return nullptr;
}

class InstrumentControlsTest : public EditRowsTest {
 protected:
  void SetUp() override {
    EditRowsTest::SetUp();
    // Prop, ItemOf and Changed of the base fixture work on target, so pointing it at the panel
    // object makes them register there. The base declares target ahead of parent, so this
    // reference outlasts the rows when the members are destroyed.
    target = ComPtr<TRowsTarget>(panel.get());
    saved = std::move(UIStrings);
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_ADVANCED, "Advanced");
    UIStrings->AddItem(KXID_DEMO_SIGNAL, "Demo signal");
    UIStrings->AddItem(KXID_TRIGGER_PROPERTIES, "Trigger properties");
    UIStrings->AddItem(KXID_INSTRUMENT, "Instrument");
  }
  void TearDown() override {
    // Tests install lambdas that capture their own locals by reference; those are gone by now, so
    // the hooks are emptied first.
    InstallShowTriggerPropertiesForm({});
    SetObjectEditFormHooks({});
    UIStrings = std::move(saved);
    EditRowsTest::TearDown();
  }
  std::unique_ptr<TKXIDWideStrings> saved;
  ComPtr<TPanelTarget> panel{NewObject<TPanelTarget>()};
  TKxObjectEditRows* rows = new TKxObjectEditRows(&parent);
};

// Category 3000 yields no row by itself, yet the two pre-trigger items appear directly under
// MeasurementTime. Resolution and ClockSource move into the advanced group, and the trigger row
// comes in front of that group.
TEST_F(InstrumentControlsTest, AnInstrumentPanelKeepsThePreTriggerRowsUnderTheRecordLengthAndGroupsTheClocks) {
  Prop("Voltage", 5000);
  Prop("MeasurementTime", 5100);
  Prop("Resolution", 5200);
  Prop("ClockSource", 5300);
  Prop("PreSamples", 3000);  // not an edit-row item of its own
  Prop("PreSamplesValid", 3000);
  BuildInstrumentEditRows(static_cast<ITrigger*>(panel.get()), rows);
  EXPECT_EQ(RowNames(rows), (QStringList{"Voltage", "MeasurementTime", "PreSamples", "PreSamplesValid",
                                         "TriggerProperties", "advanced group"}));
  auto* group = FindRow<TGroupBoxEditRowFrameAdvanced>(rows);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GroupBox->title(), "Advanced:");
  EXPECT_EQ(RowNames(group->EditRows), (QStringList{"Resolution", "ClockSource"}));
  EXPECT_EQ(FindRow<TKxPropertyEditRowFrameButtonGroup>(group->EditRows)->ButtonsPerRow(), 4);
  // 26 is the group's own frame, 3 + 16 + 3 + 4; the rest is what the nested rows ask for, so the
  // builder must have aligned the group after filling it.
  EXPECT_EQ(group->height(), 26 + group->EditRows->minimumHeight());
  group->SetAdvanced(false);
  EXPECT_TRUE(group->isHidden());
}

TEST_F(InstrumentControlsTest, WithoutGroupedItemsOrATriggerThereIsNoGroupAndNoTriggerRow) {
  Prop("Voltage", 5000);
  // This object does not answer ITrigger, unlike panel, so the trigger row is absent; with Voltage
  // as its sole item there is nothing to group.
  ComPtr<TRowsTarget> plain(NewObject<TRowsTarget>());
  plain->items->RegisterInterfaceItem(plain.get(), QStringLiteral("Voltage"), QString(), 5000);
  BuildInstrumentEditRows(plain.get(), rows);
  EXPECT_EQ(RowNames(rows), QStringList{"Voltage"});
}

// The action reacts to masks that contain 2: Fire(1) leaves it enabled though supportsSet is
// already 0, Fire(2) makes it look again and disable itself, and Fire(3), which is 1 | 2, enables
// it again for supportsSet 4. Both 1 and 4 count as settable, so it does not depend on one
// particular bit.
TEST_F(InstrumentControlsTest, TheTriggerPropertiesActionFollowsWhetherTheNextSettingsCanBeSet) {
  ITrigger* trigger = panel.get();
  ComPtr<TTriggerPropertiesAction> action(NewObject<TTriggerPropertiesAction>(trigger, nullptr));
  EXPECT_EQ(action->GetItemName(), "TriggerProperties");
  EXPECT_EQ(action->GetItemDisplayName(), "Trigger properties...");
  EXPECT_FALSE(action->GetGroupable());
  EXPECT_TRUE(action->GetEnabled());
  EXPECT_EQ(action->Count(), 1);
  EXPECT_EQ(panel->settings->handlers.size(), 1u);

  panel->settings->supportsSet = 0;
  panel->settings->Fire(1);  // other changes leave the state
  EXPECT_TRUE(action->GetEnabled());
  panel->settings->Fire(2);
  EXPECT_FALSE(action->GetEnabled());

  std::vector<std::pair<ITrigger*, bool>> shown;
  InstallShowTriggerPropertiesForm([&](ITrigger* t, bool advanced) { shown.emplace_back(t, advanced); });
  action->Execute();
  EXPECT_TRUE(shown.empty());
  panel->settings->supportsSet = 4;
  panel->settings->Fire(3);
  action->Execute();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, QueryAs<ITrigger>(static_cast<ITrigger*>(panel.get())).get());
  EXPECT_FALSE(shown[0].second);

  // Releasing the last reference must take the handler off the settings, or Fire would call into a
  // destroyed action.
  action.reset();
  EXPECT_TRUE(panel->settings->handlers.empty());
}

TEST_F(InstrumentControlsTest, AChannelPanelSharesOneSliderForTheAutoRangeAndGroupsItsPathItems) {
  Prop("Enabled", 5000);
  Prop("Bandwidth", 5100);
  Prop("AutoRangeMin", 5200);
  Prop("AutoRangeMax", 5300);
  // An item whose path starts with a text id: 1048678 in the expected name is that id, joined to
  // the property by a dot, and its text with a colon becomes the title of the group.
  Prop(ItemPathToString(QStringLiteral("Voltage"), {int32_t(KXID_DEMO_SIGNAL)}), 5400);
  BuildChannelEditRows(panel.get(), rows);
  // No instrument behind the object: an empty link; no trigger of an instrument either.
  EXPECT_EQ(RowNames(rows), (QStringList{"instrument", "in graph", "Bandwidth", "range slider", "filter", "group"}));
  EXPECT_TRUE(FindRow<TInstrumentEditRowFrame>(rows)->llInstrument->text().isEmpty());
  EXPECT_EQ(FindRow<TKxPropertyEditRowFrameButtonGroup>(rows)->ButtonsPerRow(), 4);
  auto* slider = FindRow<TRangeSliderEditRowFrame>(rows);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->PropertyLow().get(),
            P(dynamic_cast<TKxPropertyObject*>(panel->items->InterfaceItemObjectOf("AutoRangeMin"))));
  auto* group = FindRow<TGroupBoxEditRowFrame>(rows);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GroupBox->title(), "Demo signal:");
  EXPECT_EQ(RowNames(group->EditRows), QStringList{"1048678.Voltage"});
}

TEST_F(InstrumentControlsTest, AChannelWithoutItsLowBoundGetsAHiddenSliderAndNoGroup) {
  Prop("AutoRangeMax", 5300);
  // The slider needs both bounds. With only the upper one it is still created, in its usual place,
  // but stays hidden.
  BuildChannelEditRows(panel.get(), rows);
  EXPECT_EQ(RowNames(rows), (QStringList{"instrument", "in graph", "range slider", "filter"}));
  EXPECT_TRUE(FindRow<TRangeSliderEditRowFrame>(rows)->isHidden());
}

TEST_F(InstrumentControlsTest, TheGainOffsetPanelPutsTheNeutralizingButtonUnderTheRowAbove) {
  Prop("Voltage", 5000);
  ItemOf("NeutralizeInputOffset", 5100);
  BuildGainOffsetEditRows(panel.get(), rows);
  auto* action = FindRow<TKxActionEditRowFrame>(rows);
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->IsSubItem());
}

}  // namespace

namespace {

class DemoPanelTest : public InstrumentControlsTest {
 protected:
  void TearDown() override {
    // The panel goes before its instrument, as the settings window closes first.
    delete rows;
    if (demo) demo->HideNotify();
    // The registrations are global; an empty function replaces each one so that later tests do not
    // build panels through them.
    RegisterEditRowControlsFunction(TDemoHW::kClassGUID, {});
    RegisterEditRowControlsFunction(TCustomTriggerChannel::kClassGUID, {});
    RegisterEditRowControlsFunction(TValidChannel::kClassGUID, {});
    InstrumentControlsTest::TearDown();
  }
  ComPtr<TDemoHW> demo{NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2"))};
};

TEST_F(DemoPanelTest, TheDemoInstrumentAndItsChannelsGetTheirPanelsAndTheChannelLinksToItsInstrument) {
  RegisterInstrumentControls();
  const ComPtr<IChannel> channel = demo->GetChannel(1);
  ASSERT_TRUE(channel);
  CreateObjectEditRows(channel.get(), rows);
  auto* link = FindRow<TInstrumentEditRowFrame>(rows);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(RowNames(rows).first(), "instrument");
  EXPECT_FALSE(RowNames(rows).contains("Enabled"));
  EXPECT_EQ(link->Instrument().get(), QueryAs<IInstrument>(static_cast<IInstrument*>(demo.get())).get());
  EXPECT_EQ(link->lblName->text(), "Instrument");
  // The label holds a link and is therefore rich text; the name has to be escaped, or a less-than
  // sign or ampersand in it would be read as markup.
  EXPECT_TRUE(link->llInstrument->text().contains(demo->GetName(0, 0).toHtmlEscaped()));
  link->SetLeftWidth(120);
  EXPECT_EQ(link->llInstrument->x(), 120);

  std::vector<IInterface*> opened;
  SetObjectEditFormHooks({.Show = [&](IInterface* object, bool) { opened.push_back(object); }});
  emit link->llInstrument->linkActivated(QStringLiteral("instrument"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(QueryAs<IInstrument>(opened[0]).get(), link->Instrument().get());

  TKxObjectEditRows instrumentRows;
  CreateObjectEditRows(static_cast<IInstrument*>(demo.get()), &instrumentRows);
  const QStringList names = RowNames(&instrumentRows);
  const qsizetype measurementTime = names.indexOf("MeasurementTime");
  if (measurementTime >= 0 && names.contains("PreSamples")) {
    EXPECT_EQ(names.indexOf("PreSamples"), measurementTime + 1);
  }
  EXPECT_TRUE(names.contains("TriggerProperties"));
}

// What a row shows of its value, whatever control shows it.
QString ShownValue(QWidget* row) {
  // The combo box comes first: an editable one contains a line edit of its own, which the second
  // search would find.
  if (auto* combo = row->findChild<QComboBox*>()) return combo->currentText();
  if (auto* edit = row->findChild<QLineEdit*>()) return edit->text();
  return {};
}

TEST_F(DemoPanelTest, ThePreTriggerRowFollowsTheRecordLengthInSamplesAndSeconds) {
  RegisterInstrumentControls();
  CreateObjectEditRows(static_cast<IInstrument*>(demo.get()), rows);
  const QStringList names = RowNames(rows);
  // Direct children in the same order as RowNames walks them, so a position in names is also a
  // position in all.
  const QList<QWidget*> all = rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(names.contains("PreSamples") && names.contains("DataSize"));
  QWidget* preSamples = all[names.indexOf("PreSamples")];
  const ComPtr<IKxProperty> dataSize = QueryAs<IKxProperty>(
      dynamic_cast<TCustomKxInterfaceItemEditRowFrame*>(all[names.indexOf("DataSize")])->Item().get());
  const QString before = ShownValue(preSamples);
  ASSERT_FALSE(before.isEmpty());

  dataSize->SetValue(dataSize->GetValue().toDouble() * 2);
  // Lets updates that were posted to the event loop arrive before the text is read.
  QCoreApplication::processEvents();
  const QString after = ShownValue(preSamples);
  EXPECT_NE(after, before);
  // The same as a row made now shows.
  TKxObjectEditRows fresh;
  CreateObjectEditRows(static_cast<IInstrument*>(demo.get()), &fresh);
  const QList<QWidget*> freshRows = fresh.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  EXPECT_EQ(after, ShownValue(freshRows[RowNames(&fresh).indexOf("PreSamples")]));
}

TEST_F(DemoPanelTest, TheInstrumentRowDoesNotKeepItsInstrumentAlive) {
  auto* row = TInstrumentEditRowFrame::CreateControl(demo.get(), &parent);
  EXPECT_TRUE(row->Instrument());
  // HideNotify announces the end and reset drops the fixture's reference; if the row held the
  // instrument as an owner, Instrument would still return it.
  demo->HideNotify();
  demo.reset();
  EXPECT_FALSE(row->Instrument());
  // With no instrument behind it the link has to do nothing; the test passes by getting through
  // this line.
  emit row->llInstrument->linkActivated(QStringLiteral("instrument"));
}

TEST_F(DemoPanelTest, AChannelPanelLetsGoOfItsChannelWhenTheInstrumentGoes) {
  RegisterInstrumentControls();
  CreateObjectEditRows(demo->GetChannel(0).get(), rows);
  ASSERT_NE(FindRow<TRangeSliderEditRowFrame>(rows), nullptr);
  demo->HideNotify();
  demo.reset();
  // The rows are deleted later rather than at once, and outside an event loop such deletions are
  // not delivered by themselves, so they are flushed here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FindRow<TRangeSliderEditRowFrame>(rows), nullptr);
}

TEST_F(DemoPanelTest, ATriggerPropertiesActionOutlivesItsInstrument) {
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(static_cast<IInstrument*>(demo.get()));
  ComPtr<TTriggerPropertiesAction> action(NewObject<TTriggerPropertiesAction>(trigger.get(), nullptr));
  EXPECT_EQ(action->Count(), 1);
  bool shown = false;
  InstallShowTriggerPropertiesForm([&](ITrigger*, bool) { shown = true; });
  action->Execute();
  // What the demo instrument supports is not assumed: the form must open exactly when the action
  // says it is enabled.
  EXPECT_EQ(shown, action->GetEnabled());
  demo->HideNotify();
  // Count falls from 1 to 0 at HideNotify while the action itself lives on; Execute then opens
  // nothing.
  EXPECT_EQ(action->Count(), 0);
  shown = false;
  action->Execute();
  EXPECT_FALSE(shown);
  demo.reset();
  action.reset();
}

}  // namespace
