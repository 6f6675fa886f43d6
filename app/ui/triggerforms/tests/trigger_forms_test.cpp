#include "ui/triggerforms/trigger_form_attachments.h"
#include "ui/triggerforms/trigger_window.h"

#include "core/iff/iff_helper.h"
#include "core/objects/object_references.h"
#include "core/resources/text_ids.h"
#include "graph/settings_menu_hooks.h"
#include "instruments/demo_hw.h"
#include "objectmodel/items/item_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/editrows/edit_row_frame.h"
#include "ui/editrows/instrument_controls.h"
#include "ui/editrows/object_edit_rows.h"
#include "ui/objecteditform/tests/edit_form_fixture.h"
#include "ui/triggerforms/tests/open_trigger_windows.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>

namespace edit_form_test {
namespace {

// The window the factory of the instrument windows' area would make, reduced to what the
// attachments see: its kind, its advanced source entry and its closing when the trigger goes.
class TFakeTriggerWindow : public TTriggerWindow {
 public:
  TFakeTriggerWindow(ITrigger* trigger, QWidget* owner)
      : TTriggerWindow(owner),
        FSystem(ShowsTriggerSystem(trigger)),
        FTriggerRef(new TObjectRef(nullptr, false), FreeReference) {
    FTriggerRef->SetIFace(trigger);
    FTriggerRef->OnObjectHiding = [this](TObjectRef*) { CloseForGoneTrigger(); };
  }
  ~TFakeTriggerWindow() override { FTriggerRef->OnObjectHiding = nullptr; }
  bool IsTriggerSystem() const override { return FSystem; }
  bool SourceAdvanced() const override { return FAdvanced; }
  void SetSourceAdvanced(bool value) override { FAdvanced = FSystem && value; }
  void SelectSourceAdvanced() override { SetSourceAdvanced(true); }

 private:
  bool FSystem;
  bool FAdvanced = false;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FTriggerRef;
};

class TriggerForms : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    UIStrings->AddItem(KXID_TRIGGER_PROPERTIES, QStringLiteral("Trigger properties"));
    RegisterTriggerPropertiesForms();
    InstallTriggerWindowFactory([](IInterface* subject, QWidget* owner) -> TTriggerWindow* {
      const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(subject);
      return trigger ? new TFakeTriggerWindow(trigger.get(), owner) : nullptr;
    });
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TTriggerWindow*>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (demo) demo->HideNotify();
    demo.reset();
    InstallShowTriggerPropertiesForm({});
    InstallToggleTriggerPropertiesForm({});
    InstallTriggerWindowFactory({});
    UnregisterAttachmentClasses();
    EditFormTest::TearDown();
  }

  ComPtr<ITrigger> ChannelTrigger(int32_t index) { return QueryAs<ITrigger>(demo->GetChannel(index)); }
  ComPtr<ITrigger> InstrumentTrigger() { return QueryAs<ITrigger>(static_cast<IInstrument*>(demo.get())); }

  ComPtr<TDemoHW> demo{NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2"))};
};

TEST_F(TriggerForms, OneWindowPerTriggerWithATitleAfterItsOwner) {
  const ComPtr<ITrigger> trigger = ChannelTrigger(0);
  ASSERT_TRUE(trigger);
  ShowTriggerPropertiesForm(trigger.get(), false);
  TTriggerWindow* form = TriggerWindowOf(trigger.get());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->IsTriggerSystem());
  const ComPtr<IKXObject> channel = QueryAs<IKXObject>(demo->GetChannel(0));
  EXPECT_EQ(form->windowTitle(), channel->GetName(0, nfAliasIfAvailable | nfShort) + " - Trigger properties");

  ShowTriggerPropertiesForm(trigger.get(), false);
  EXPECT_EQ(TriggerWindowOf(trigger.get()), form);
  EXPECT_EQ(VisibleTriggerWindows(), 1);
  ShowTriggerPropertiesForm(nullptr, false);
  ShowTriggerPropertiesForm(Block()->OwnUnknown(), false);  // no trigger
  EXPECT_EQ(VisibleTriggerWindows(), 1);
}

TEST_F(TriggerForms, TheInstrumentsTriggerOpensItsTriggerSystemWithTheAdvancedSourceWhenAsked) {
  const ComPtr<ITrigger> trigger = InstrumentTrigger();
  ASSERT_TRUE(trigger);
  ShowTriggerPropertiesForm(trigger.get(), false);
  TTriggerWindow* form = TriggerWindowOf(trigger.get());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsTriggerSystem());
  EXPECT_FALSE(form->SourceAdvanced());
  EXPECT_EQ(form->windowTitle(), demo->GetName(0, nfAliasIfAvailable | nfShort) + " - Trigger properties");
  ShowTriggerPropertiesForm(trigger.get(), true);
  EXPECT_EQ(TriggerWindowOf(trigger.get()), form);
  EXPECT_TRUE(form->SourceAdvanced());
}

TEST_F(TriggerForms, WithoutAWindowFactoryNothingOpensAndNothingIsLeftBehind) {
  InstallTriggerWindowFactory({});
  const ComPtr<ITrigger> trigger = ChannelTrigger(0);
  ShowTriggerPropertiesForm(trigger.get(), false);
  EXPECT_EQ(TCustomObjectAttachment::TryGetFor<TFormAttachementTriggerProperties>(trigger.get()), nullptr);
  EXPECT_FALSE(CloseTriggerPropertiesForm(trigger.get()));
}

TEST_F(TriggerForms, ToggleOpensAndClosesAndReopeningRestoresPlaceAndSwitch) {
  const ComPtr<ITrigger> trigger = ChannelTrigger(1);
  ToggleTriggerPropertiesForm(trigger.get());
  TTriggerWindow* form = TriggerWindowOf(trigger.get());
  ASSERT_NE(form, nullptr);
  form->setGeometry(40, 50, 420, 260);
  form->chkAlwaysOnTop->setChecked(false);
  ToggleTriggerPropertiesForm(trigger.get());
  EXPECT_EQ(TriggerWindowOf(trigger.get()), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(VisibleTriggerWindows(), 0);
  const auto* state = TCustomObjectAttachment::TryGetFor<TFormStateAttachementTriggerProperties>(trigger.get());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Location(), (TRect{40, 50, 460, 310}));
  EXPECT_FALSE(state->AlwaysOnTop());

  EXPECT_FALSE(CloseTriggerPropertiesForm(trigger.get()));
  ShowTriggerPropertiesForm(trigger.get(), false);
  form = TriggerWindowOf(trigger.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->geometry(), QRect(40, 50, 420, 260));
  EXPECT_FALSE(form->AlwaysOnTop());

  // A place off the desktop is moved onto it.
  form->setGeometry(-5000, -5000, 420, 260);
  form->close();
  ShowTriggerPropertiesForm(trigger.get(), false);
  EXPECT_TRUE(TriggerWindowOf(trigger.get())->geometry().intersects(QRect(0, 0, 800, 600)));
}

TEST_F(TriggerForms, TheActionAndTheGraphsSymbolReachTheWindowThroughTheirHooks) {
  const ComPtr<ITrigger> trigger = InstrumentTrigger();
  ComPtr<TTriggerPropertiesAction> action(NewObject<TTriggerPropertiesAction>(trigger.get(), nullptr));
  ASSERT_TRUE(action->GetEnabled());
  action->Execute();
  EXPECT_NE(TriggerWindowOf(trigger.get()), nullptr);
  EXPECT_TRUE(CloseTriggerPropertiesForm(trigger.get()));
  const ComPtr<ITrigger> channelTrigger = ChannelTrigger(0);
  ToggleTriggerPropertiesForm(channelTrigger.get());  // the graphs' hook
  EXPECT_NE(TriggerWindowOf(channelTrigger.get()), nullptr);
  ToggleTriggerPropertiesForm(channelTrigger.get());
  EXPECT_EQ(TriggerWindowOf(channelTrigger.get()), nullptr);
  action.reset();
}

TEST_F(TriggerForms, RemovingTheInstrumentClosesItsTriggerWindows) {
  const ComPtr<ITrigger> channelTrigger = ChannelTrigger(0);
  const ComPtr<ITrigger> instrumentTrigger = InstrumentTrigger();
  const size_t attachments = TCustomObjectAttachment::LiveAttachments().size();
  ShowTriggerPropertiesForm(channelTrigger.get(), false);
  ShowTriggerPropertiesForm(instrumentTrigger.get(), false);
  QPointer<QWidget> first(TriggerWindowOf(channelTrigger.get())), second(TriggerWindowOf(instrumentTrigger.get()));
  ASSERT_TRUE(first && second);
  demo->HideNotify();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  // Nothing stays behind on the triggers that went.
  EXPECT_EQ(TCustomObjectAttachment::LiveAttachments().size(), attachments);
}

TEST_F(TriggerForms, ADesktopReopensTheWindowAndKeepsTheRememberedState) {
  const ComPtr<ITrigger> open = ChannelTrigger(0), closed = ChannelTrigger(1);
  TTestKeyMapper mapper;
  mapper.Name(open.get());
  mapper.Name(closed.get());
  ShowTriggerPropertiesForm(closed.get(), false);
  TriggerWindowOf(closed.get())->setGeometry(10, 20, 400, 250);
  TriggerWindowOf(closed.get())->chkAlwaysOnTop->setChecked(false);
  CloseTriggerPropertiesForm(closed.get());
  ShowTriggerPropertiesForm(open.get(), false);
  TriggerWindowOf(open.get())->setGeometry(60, 70, 400, 250);
  TriggerWindowOf(open.get())->chkAlwaysOnTop->setChecked(false);

  MemoryChunks file;
  SaveObjectAttachments(file.iff.get(), file.Root(), &mapper);
  const QList<PChunkItem> entries = file.Entries("OATS", "OAT ");
  ASSERT_EQ(entries.size(), 2);
  for (const PChunkItem entry : entries) {
    TIFFHelper h(file.iff.get(), entry);
    EXPECT_EQ(h.GetSize("ATOP"), 4u);
    EXPECT_FALSE(h.ReadLongBool("ATOP", true));
  }

  // Everything closed and forgotten, then the desktop is loaded again.
  CloseTriggerPropertiesForm(open.get());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const ComPtr<ITrigger>& t : {open, closed})
    delete TCustomObjectAttachment::TryGetFor<TFormStateAttachementTriggerProperties>(t.get());
  LoadObjectAttachments(file.iff.get(), file.Root(), &mapper);
  ASSERT_NE(TriggerWindowOf(open.get()), nullptr);
  EXPECT_EQ(TriggerWindowOf(open.get())->geometry(), QRect(60, 70, 400, 250));
  EXPECT_FALSE(TriggerWindowOf(open.get())->AlwaysOnTop());
  EXPECT_EQ(TriggerWindowOf(closed.get()), nullptr);
  const auto* state = TCustomObjectAttachment::TryGetFor<TFormStateAttachementTriggerProperties>(closed.get());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Location(), (TRect{10, 20, 410, 270}));
  EXPECT_FALSE(state->AlwaysOnTop());
}

TEST_F(TriggerForms, ADesktopSavedWithAnAdvancedTriggerSystemWindowReopensItAdvanced) {
  const ComPtr<ITrigger> system = InstrumentTrigger(), channel = ChannelTrigger(0);
  TTestKeyMapper mapper;
  mapper.Name(system.get());
  mapper.Name(channel.get());
  ShowTriggerPropertiesForm(system.get(), true);
  ShowTriggerPropertiesForm(channel.get(), false);
  MemoryChunks file;
  SaveObjectAttachments(file.iff.get(), file.Root(), &mapper);
  int withSource = 0;
  for (const PChunkItem entry : file.Entries("OATS", "OAT ")) {
    TIFFHelper h(file.iff.get(), entry);
    if (h.GetSize("TSAV") == 4u) {
      ++withSource;
      EXPECT_TRUE(h.ReadLongBool("TSAV", false));
    }
  }
  EXPECT_EQ(withSource, 1);  // only the trigger system window has a source entry

  CloseTriggerPropertiesForm(system.get());
  CloseTriggerPropertiesForm(channel.get());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  LoadObjectAttachments(file.iff.get(), file.Root(), &mapper);
  ASSERT_NE(TriggerWindowOf(system.get()), nullptr);
  EXPECT_TRUE(TriggerWindowOf(system.get())->SourceAdvanced());
  ASSERT_NE(TriggerWindowOf(channel.get()), nullptr);
}

}  // namespace
}  // namespace edit_form_test
