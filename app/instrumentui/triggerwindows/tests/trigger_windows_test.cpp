/*
 * Opens, toggles, closes, saves and reloads trigger windows of a demo instrument and checks which
 * window each trigger gets and what it is bound to. The fixture registers the window classes and
 * holds the instrument; the tests go through the global show, toggle and close functions and find
 * the resulting window again by its trigger. A closed window is freed by a deferred deletion, and
 * no event loop runs here, so tests that need the window really gone send those events themselves.
 * The teardown undoes the registrations, because they are shared by the whole process.
 */
#include "instrumentui/instrumentui_registration.h"
#include "instrumentui/triggerframes/trigger_properties_frame.h"
#include "instrumentui/triggerframes/trigger_properties_frame_connected.h"
#include "instrumentui/triggerframes/trigger_system_frame.h"
#include "instrumentui/triggerwindows/trigger_properties_form.h"
#include "instrumentui/triggerwindows/trigger_system_form.h"

#include "core/iff/iff_helper.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/settings_menu_hooks.h"
#include "instruments/demo_hw.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/editrows/instrument_controls.h"
#include "ui/objecteditform/tests/edit_form_fixture.h"
#include "ui/triggerforms/tests/open_trigger_windows.h"
#include "ui/triggerforms/trigger_form_attachments.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>

namespace {

class TriggerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The string table is global, so one that already exists is kept and only gets the text the
    // window titles need.
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_TRIGGER_PROPERTIES, QStringLiteral("Trigger properties"));
    RegisterTriggerPropertiesForms();
    RegisterInstrumentUIClasses();
  }
  void TearDown() override {
    // Windows go first, while the instrument they are bound to still exists; their deferred
    // deletions are then carried out before the instrument is let go.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TTriggerWindow*>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The instrument announces its end before the last reference held here is dropped. The second
    // round of deferred deletions takes what this queued.
    if (demo) demo->HideNotify();
    demo.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Empty hooks replace the installed ones, so nothing registered for this test is called by a
    // later one.
    InstallShowTriggerPropertiesForm({});
    InstallToggleTriggerPropertiesForm({});
    InstallTriggerWindowFactory({});
    UnregisterAttachmentClasses();
  }

  ComPtr<ITrigger> ChannelTrigger(int32_t index) { return QueryAs<ITrigger>(demo->GetChannel(index)); }
  ComPtr<ITriggerInput> Input(int32_t index) {
    return QueryAs<ITriggerInputs>(static_cast<IInstrument*>(demo.get()))->GetInput(index);
  }

  // Two channels and one trigger input: the valid indices are 0 and 1 for ChannelTrigger and 0 for
  // Input. As a member initialiser it runs before SetUp, for each test anew.
  ComPtr<TDemoHW> demo{NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2\r\nTriggerInputCount=1"))};
};

TEST_F(TriggerWindows, EachTriggerGetsOneWindowWithItsPropertiesBoundToIt) {
  const ComPtr<ITrigger> trigger = ChannelTrigger(1);
  ShowTriggerPropertiesForm(trigger.get(), false);
  auto* form = dynamic_cast<TTriggerPropertiesForm*>(TriggerWindowOf(trigger.get()));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->TriggerPropertiesFrameConnected->Trigger().get(), trigger.get());
  EXPECT_FALSE(form->IsTriggerSystem());
  // Asking again, even with the other flag, must find the open window and not add a second one.
  ShowTriggerPropertiesForm(trigger.get(), true);
  EXPECT_EQ(TriggerWindowOf(trigger.get()), form);
  EXPECT_EQ(VisibleTriggerWindows(), 1);

  // No deferred deletions are sent between the toggles, so a closed window must stop being found
  // at once, even before it is freed.
  ToggleTriggerPropertiesForm(trigger.get());
  EXPECT_EQ(TriggerWindowOf(trigger.get()), nullptr);
  ToggleTriggerPropertiesForm(trigger.get());
  EXPECT_NE(TriggerWindowOf(trigger.get()), nullptr);
}

TEST_F(TriggerWindows, ATriggerInputsWindowIsNamedAfterItsOwnerAndTheInput) {
  const ComPtr<ITriggerInput> input = Input(0);
  ShowTriggerPropertiesForm(input.get(), false);
  auto* form = dynamic_cast<TTriggerPropertiesForm*>(TriggerWindowOf(input.get()));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(),
            demo->GetName(0, nfAliasIfAvailable | nfShort) + "." + input->GetName() + " - Trigger properties");
  // The ID read through the frame's values shows that the properties come from this input, which
  // the title alone would not prove.
  EXPECT_EQ(form->TriggerPropertiesFrameConnected->TriggerPropertiesFrame->Values().ID(), input->GetID());
}

TEST_F(TriggerWindows, ReopeningRestoresPlaceAndAlwaysOnTopAndMovesAPlaceOffTheDesktopOntoIt) {
  const ComPtr<ITrigger> trigger = ChannelTrigger(0);
  ShowTriggerPropertiesForm(trigger.get(), false);
  TTriggerWindow* form = TriggerWindowOf(trigger.get());
  form->setGeometry(30, 40, 900, 430);
  // Both the place and this box are set to values chosen by the test, so that a match after
  // reopening cannot come from the window's own initial size.
  form->chkAlwaysOnTop->setChecked(false);
  EXPECT_TRUE(CloseTriggerPropertiesForm(trigger.get()));
  // Frees the closed window, so the reopened one has to take its place and setting from what was
  // stored.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ShowTriggerPropertiesForm(trigger.get(), false);
  form = TriggerWindowOf(trigger.get());
  EXPECT_EQ(form->geometry(), QRect(30, 40, 900, 430));
  EXPECT_FALSE(form->AlwaysOnTop());

  // A place far outside the desktop is stored on closing; the reopened window must at least touch
  // the 800 by 600 area at the origin.
  form->setGeometry(-9000, 9000, 900, 430);
  form->close();
  ShowTriggerPropertiesForm(trigger.get(), false);
  EXPECT_TRUE(TriggerWindowOf(trigger.get())->geometry().intersects(QRect(0, 0, 800, 600)));
}

TEST_F(TriggerWindows, RemovingTheInstrumentClosesAllItsTriggerWindows) {
  ShowTriggerPropertiesForm(ChannelTrigger(0).get(), false);
  ShowTriggerPropertiesForm(Input(0).get(), false);
  // A QPointer turns null when its widget is destroyed, so the checks below prove that the windows
  // were freed and not merely hidden. They are looked up now, while the triggers can still be
  // queried.
  QPointer<QWidget> first(TriggerWindowOf(ChannelTrigger(0).get())), second(TriggerWindowOf(Input(0).get()));
  ASSERT_TRUE(first && second);
  demo->HideNotify();
  demo.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
}

TEST_F(TriggerWindows, AnInstrumentsTriggerGetsItsTriggerSystemWindowOpenedAdvancedWhenAsked) {
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(static_cast<IInstrument*>(demo.get()));
  ShowTriggerPropertiesForm(trigger.get(), false);
  auto* form = dynamic_cast<TTriggerSystemForm*>(TriggerWindowOf(trigger.get()));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsTriggerSystem());
  EXPECT_EQ(form->windowTitle(), demo->GetName(0, nfAliasIfAvailable | nfShort) + " - Trigger properties");
  // The two pointers have different interface types, so their addresses need not be equal;
  // SameObject compares the objects behind them.
  EXPECT_TRUE(SameObject(form->TriggerSystemConnectedFrame->InstrumentTrigger().get(), trigger.get()));
  EXPECT_FALSE(form->SourceAdvanced());
  // The window is already open, so the flag has to reach the existing form and switch it to the
  // advanced entry.
  ShowTriggerPropertiesForm(trigger.get(), true);
  EXPECT_EQ(TriggerWindowOf(trigger.get()), form);
  EXPECT_TRUE(form->SourceAdvanced());
  form->SetSourceAdvanced(false);
  EXPECT_FALSE(form->SourceAdvanced());
}

TEST_F(TriggerWindows, ALoadedDesktopReopensTheTriggerSystemWindowWithItsAdvancedSource) {
  const ComPtr<ITrigger> system = QueryAs<ITrigger>(static_cast<IInstrument*>(demo.get()));
  const ComPtr<ITrigger> channel = ChannelTrigger(0);
  // The same mapper serves saving and loading, so both triggers are named in it before anything is
  // written.
  edit_form_test::TTestKeyMapper mapper;
  mapper.Name(system.get());
  mapper.Name(channel.get());
  ShowTriggerPropertiesForm(system.get(), true);
  ShowTriggerPropertiesForm(channel.get(), false);
  TriggerWindowOf(system.get())->setGeometry(50, 60, 900, 430);
  edit_form_test::MemoryChunks file;
  SaveObjectAttachments(file.iff.get(), file.Root(), &mapper);

  // Both windows are closed and freed after saving, so whatever is open after the load was made
  // from the file.
  CloseTriggerPropertiesForm(system.get());
  CloseTriggerPropertiesForm(channel.get());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(VisibleTriggerWindows(), 0);
  LoadObjectAttachments(file.iff.get(), file.Root(), &mapper);
  auto* form = dynamic_cast<TTriggerSystemForm*>(TriggerWindowOf(system.get()));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->SourceAdvanced());
  EXPECT_EQ(form->geometry(), QRect(50, 60, 900, 430));
  // Each kind of trigger must get its own form class back: the system form for the instrument, the
  // properties form for the channel.
  EXPECT_NE(dynamic_cast<TTriggerPropertiesForm*>(TriggerWindowOf(channel.get())), nullptr);
  EXPECT_EQ(VisibleTriggerWindows(), 2);
}

}  // namespace
