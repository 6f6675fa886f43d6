/*
 * Checks the RPM and duty cycle dialogs against a test instrument and a recording graph. Choosing
 * a channel makes a measuring block, connects it and shows its property rows; choosing another
 * moves the same block, and the empty entry releases it. The dialogs find blocks through the
 * global list of live signals, so the fixtures have to empty that list again. A second fixture
 * checks the toggles that open and close the dialogs according to the configuration.
 */
#include "processing/dialogs/duty_cycle_form.h"
#include "processing/dialogs/rpm_form.h"

#include "processing/pulse/duty_cycle_block.h"
#include "processing/pulse/rpm_block.h"

#include "ui/editrows/edit_box_rows.h"
#include "graph/tool_graph.h"
#include "instruments/tests/test_instrument.h"
#include "signals/active_signals.h"
#include "signals/signal_interfaces.h"
#include "signals/tests/hide_at_end.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Stands in for the main graph and records what the dialogs do to it. The trace pointers hold no
// reference; the tests only count them.
class TFakeGraph : public IToolGraph {
 public:
  void Add(ISource* source, TMyAlign align) override {
    traces.push_back(source);
    aligns.push_back(align);
  }
  int32_t BottomScaleCount() override { return 1; }
  TTextFormat BottomScaleTextFormat() override { return format; }
  void SetBottomScaleTextFormat(TTextFormat f) override { format = f; }
  bool GetShowValueWindow() override { return valueWindow; }
  void SetShowValueWindow(bool show) override { valueWindow = show; }
  void SetShowVCursors(bool show) override { cursors = show; }
  void SetMeasurements(const QList<TStdMeasurement>& rows) override { measurements = rows; }
  std::vector<ISource*> traces;
  std::vector<TMyAlign> aligns;
  TTextFormat format = tfTime;
  bool valueWindow = false, cursors = false;
  QList<TStdMeasurement> measurements;
};

// A data collector behind a channel: a block with one output.
class TTestCollector : public TCustomMIMO, public virtual IDataCollector {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{7D3B0E2A-61C4-4F85-9A2E-0B5C3D7E9F11}");
  static constexpr const char* kClassName = "TTestCollector";
  // The output is what the dialog must connect to in place of the channel itself.
  explicit TTestCollector(IInterface* controller) : TCustomMIMO(controller) { AddOutput(0x80000); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TTestCollector>(); }
  int64_t GetSamplesInBuffer() override { return 0; }
  TDataCollectorFillMode GetFillMode() override { return fmLeftToRight; }
  TDataCollectorFullOption GetFullOption() override { return foStop; }
  bool GetWrapped() override { return false; }

 protected:
  // Makes the collector discoverable: a query for IDataCollector is answered here and the rest
  // goes to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IDataCollector::IID) return Provide<IDataCollector>(this, obj);
    return TCustomMIMO::GetOwnInterface(iid, obj);
  }
};

class PulseDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The provider captures this, so TearDown must replace it before the fixture dies.
    SetMainToolGraphProvider([this] { return &graph; });
    instrument = MakeTestHW(
        2, 0x3, 0x3 | SettingBit(scope_setting::Enabled));  // channels take sinks when they can be switched on
  }
  void TearDown() override {
    // The dialogs go first, while their blocks and the instrument still exist. A QPointer whose
    // form is already gone yields null, and deleting null does nothing.
    delete rpm.data();
    delete duty.data();
    // The blocks the dialogs left in the live objects go with the test.
    for (int32_t i = ActiveSignals().Count() - 1; i >= 0; --i)
      if (const auto hide = QueryAs<IHide>(ActiveSignals().GetSignal(i).get())) hide->Hide();
    // The instrument goes after the blocks, which may still be connected to its channels.
    QueryAs<IHide>(instrument.get())->Hide();
    SetMainToolGraphProvider({});
  }
  // Returns a plain pointer without a reference; it is valid as long as the instrument keeps the
  // channel.
  ISource* Channel(int32_t i) { return QueryAs<ISource>(instrument->GetChannel(i)).get(); }
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is emitted by hand.
  void Choose(TPulseToolDialog* dialog, int entry) {
    dialog->cbSource->setCurrentIndex(entry);
    emit dialog->cbSource->activated(entry);
  }
  int32_t LiveCount(const QUuid& guid) {
    int32_t n = 0;
    // IndexOf searches from the given position and returns a negative value at the end, so
    // restarting at i + 1 visits each match once.
    for (int32_t i = ActiveSignals().IndexOf(guid, 0); i >= 0; i = ActiveSignals().IndexOf(guid, i + 1)) ++n;
    return n;
  }
  // The rpm member tracks only the form opened last.
  TRPMForm* OpenRpm() {
    rpm = new TRPMForm(instrument.get(), nullptr);
    rpm->show();
    return rpm;
  }

  TFakeGraph graph;
  ComPtr<TTestHW> instrument;
  QPointer<TRPMForm> rpm;
  QPointer<TDutyCycleForm> duty;
};

TEST_F(PulseDialogs, ChoosingChannelsCreatesMovesAndDeletesOneBlock) {
  TRPMForm* dialog = OpenRpm();
  // Two channels plus the empty entry 0, so entry n stands for Channel(n - 1).
  EXPECT_EQ(dialog->cbSource->count(), 3);
  EXPECT_FALSE(dialog->IO());
  Choose(dialog, 1);
  TCustomMIMO* block = dialog->IO();
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->GetAutoCreated());
  EXPECT_EQ(LiveCount(TIORPM::kClassGUID), 1);
  EXPECT_TRUE(SameObject(block->GetSource(0).get(), Channel(0)));
  ASSERT_EQ(graph.traces.size(), 1u);
  EXPECT_EQ(graph.aligns[0], alRight);

  Choose(dialog, 2);
  EXPECT_EQ(dialog->IO(), block);  // moved, not made again
  EXPECT_TRUE(SameObject(block->GetSource(0).get(), Channel(1)));
  EXPECT_EQ(graph.traces.size(), 1u);
  EXPECT_EQ(LiveCount(TIORPM::kClassGUID), 1);

  // Set to something other than time first, so that the check below proves the dialog put the axis
  // back to time.
  graph.format = tfDegrees;
  Choose(dialog, 0);
  EXPECT_FALSE(dialog->IO());
  EXPECT_EQ(LiveCount(TIORPM::kClassGUID), 0);  // the block made by the dialog deleted itself
  EXPECT_EQ(graph.format, tfTime);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->Rows().isEmpty());

  // A new binding builds a fresh set of rows.
  Choose(dialog, 1);
  ASSERT_EQ(dialog->Rows().size(), 7);
  EXPECT_EQ(dialog->Rows()[0]->objectName(), "__frame_0");
  // Row 5 carries number 4, so the number in the name is not the row index. The numbering starts
  // again at 0 for the new set.
  EXPECT_EQ(dialog->Rows()[5]->objectName(), "__frame_4");
}

TEST_F(PulseDialogs, OpeningBindsAnExistingBlock) {
  const auto onChannel2 = ComPtr<TIORPM>(NewObject<TIORPM>(nullptr));
  // The dialog looks for a block among the live signals, so this one has to be listed before the
  // form opens.
  ActiveSignals().Add(onChannel2.get());
  ASSERT_EQ(onChannel2->ConnectSource(Channel(1)), connect_result::Done);
  TRPMForm* dialog = OpenRpm();
  EXPECT_EQ(dialog->IO(), onChannel2.get());
  EXPECT_EQ(dialog->cbSource->currentIndex(), 2);
  EXPECT_EQ(dialog->Rows().size(), 7);
  delete dialog;

  // Unlike a block made by the dialog, which is marked as created automatically, this one survives
  // losing its source. The next dialog binds it again and shows the empty entry.
  onChannel2->DisconnectSources();  // a user's block is only disconnected: it stays
  EXPECT_EQ(LiveCount(TIORPM::kClassGUID), 1);
  TRPMForm* again = OpenRpm();
  EXPECT_EQ(again->IO(), onChannel2.get());
  EXPECT_EQ(again->cbSource->currentIndex(), 0);
}

TEST_F(PulseDialogs, AChannelWithADataCollectorIsMeasuredThroughIt) {
  const ComPtr<TTestCollector> collector = MakeForThisTest<TTestCollector>(nullptr);
  collector->SetMaxSourceCount(1);
  ASSERT_EQ(collector->ConnectSource(Channel(0)), connect_result::Done);
  TRPMForm* dialog = OpenRpm();
  Choose(dialog, 1);
  ASSERT_TRUE(dialog->IO());
  // The user chose the channel, but the block must read the collector's output behind it.
  EXPECT_TRUE(SameObject(dialog->IO()->GetSource(0).get(), collector->GetOutput(0).get()));
}

TEST_F(PulseDialogs, TheDialogClosesWhenItsBlockOrInstrumentGoes) {
  TRPMForm* dialog = OpenRpm();
  Choose(dialog, 1);
  // Removing the block from outside has to close the form and clear its pointer, or the form would
  // go on using a block that is gone.
  QueryAs<IHide>(static_cast<ISignal*>(dialog->IO()))->Hide();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(dialog->IO());

  TRPMForm* second = OpenRpm();
  // No source was chosen in this form, so here it is the instrument alone that closes it.
  QueryAs<IHide>(instrument.get())->Hide();
  EXPECT_FALSE(second->isVisible());
}

TEST_F(PulseDialogs, DutyCycleDialogShowsItsRowsAndDescription) {
  duty = new TDutyCycleForm(instrument.get(), nullptr);
  duty->show();
  EXPECT_TRUE(duty->lblNormalTitle->text().isEmpty());
  Choose(duty, 2);
  ASSERT_TRUE(duty->IO());
  EXPECT_GE(duty->Rows().size(), 5);
  EXPECT_EQ(duty->lblNormalDesc->text(), "...");
  ASSERT_TRUE(duty->imgNormal->pixmap().size() == QSize(185, 57));  // drawn from the program's resources
  EXPECT_EQ(duty->imgInverted->minimumSize(), QSize(185, 57));
  EXPECT_TRUE(SameObject(duty->IO()->GetSource(0).get(), Channel(1)));
  // The level row writes through the block's item.
  auto* level = dynamic_cast<TKxPropertyEditRowFrameEditBoxDownUp*>(duty->Rows()[2]);
  ASSERT_TRUE(level);
  // One step up must arrive at the block as 2.1. Setting a level by hand also switches the
  // automatic detection off.
  level->DoStep(true);
  auto* block = static_cast<TIODutyCycle*>(duty->IO());
  EXPECT_DOUBLE_EQ(block->Level(), 2.1);
  EXPECT_FALSE(block->AutoDetectLevels());
  // A change made elsewhere shows in the row.
  block->SetLevel(3.75);
  EXPECT_TRUE(level->edtPropertyValue->text().contains("3.75")) << level->edtPropertyValue->text().toStdString();
}

}  // namespace

#include "processing/dialogs/tool_dialog_toggles.h"

#include "core/resources/tests/app_environment.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Builds on the application environment because the toggles read their keys from the configuration
// file.
class ToolDialogToggles : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    // Closed dialogs are freed by deferred deletion, which needs an event loop. None runs in a
    // test, so the pending deletions are carried out here, before the instrument goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QueryAs<IHide>(instrument.get())->Hide();
    AppEnvironmentTest::TearDown();
  }
  ComPtr<TTestHW> instrument = MakeTestHW(1, 0x3, 0x3);
};

TEST_F(ToolDialogToggles, OpenAndCloseOnlyWhenTheirKeyIsOn) {
  QPointer<TRPMForm> rpm;
  QPointer<TDutyCycleForm> duty;
  // Without the key the toggle opens nothing, returns false and leaves the pointer null.
  EXPECT_FALSE(ToggleRPMDialog(rpm, instrument.get(), nullptr));
  EXPECT_FALSE(rpm);
  WriteFile(ConfigIni(), "[AppConfig]\nGeneral.RPMDialog=1\n");
  // Written to disk first and then read again, since the toggles see only the loaded
  // configuration. Only the RPM key is set, so the duty cycle toggle still refuses.
  InitializeAppConfig();
  EXPECT_FALSE(ToggleDutyCycleDialog(duty, instrument.get(), nullptr));
  EXPECT_TRUE(ToggleRPMDialog(rpm, instrument.get(), nullptr));
  ASSERT_TRUE(rpm);
  EXPECT_TRUE(rpm->isVisible());
  // The same call now closes the open dialog; the result tells whether a dialog is open
  // afterwards.
  EXPECT_FALSE(ToggleRPMDialog(rpm, instrument.get(), nullptr));
  // Until the deferred deletion has run, the closed form still exists and rpm would not be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(rpm);  // freed on close
}

}  // namespace
