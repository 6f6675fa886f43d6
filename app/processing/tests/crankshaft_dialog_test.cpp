/*
 * Drives the crankshaft dialog as a user would, by choosing entries in its source boxes, and
 * checks the three places where a choice shows: the block the dialog works on, the list of active
 * signals and the tool graph. The graph is replaced by a recorder and the channels belong to a
 * test instrument with three of them. Entry 0 of a source box means no source, so entry n stands
 * for channel n - 1. The pressure input is off unless a test turns it on, which it must do before
 * opening the dialog.
 */
#include "processing/dialogs/crankshaft_angle_form.h"

#include "processing/pulse/crankshaft_angle_block.h"
#include "processing/selfcomputing/gain_offset.h"
#include "processing/selfcomputing/low_pass.h"

#include "core/resources/tests/app_environment.h"
#include "graph/tool_graph.h"
#include "instruments/tests/test_instrument.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/active_signals.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Records what the dialog asks of the graph. It starts in time format with window and cursors off,
// so the degrees and the true values seen later can only come from the dialog. Trace sources are
// plain pointers that are not kept alive.
class TGraph : public IToolGraph {
 public:
  void Add(ISource* source, TMyAlign align) override { traces.push_back({source, align}); }
  int32_t BottomScaleCount() override { return 1; }
  TTextFormat BottomScaleTextFormat() override { return format; }
  void SetBottomScaleTextFormat(TTextFormat f) override { format = f; }
  bool GetShowValueWindow() override { return valueWindow; }
  void SetShowValueWindow(bool show) override { valueWindow = show; }
  void SetShowVCursors(bool show) override { cursors = show; }
  void SetMeasurements(const QList<TStdMeasurement>& rows) override { measurements = rows; }
  std::vector<std::pair<ISource*, TMyAlign>> traces;
  TTextFormat format = tfTime;
  bool valueWindow = false, cursors = false;
  QList<TStdMeasurement> measurements;
};

class CrankshaftDialog : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    SetMainToolGraphProvider([this] { return &graph; });
    instrument = MakeTestHW(3, 0x3, 0x3 | SettingBit(scope_setting::Enabled));
    // Worker blocks take only sources with data: the channels have measured.
    for (int32_t i = 0; i < 3; ++i) static_cast<TTestChannel*>(instrument->ChannelObject(i))->SetDataSize(100);
  }
  // The order matters: the dialog goes first, while its block, the instrument and the graph still
  // exist. The provider refers to this fixture's graph, so it is cleared before the fixture ends.
  void TearDown() override {
    delete dialog.data();
    // Counting down keeps the remaining indices valid when a hidden signal leaves the list.
    for (int32_t i = ActiveSignals().Count() - 1; i >= 0; --i)
      if (const auto hide = QueryAs<IHide>(ActiveSignals().GetSignal(i).get())) hide->Hide();
    QueryAs<IHide>(instrument.get())->Hide();
    SetMainToolGraphProvider({});
    AppEnvironmentTest::TearDown();
  }
  void WithPressureInput() {
    WriteFile(ConfigIni(), "[AppConfig]\nIO.CrankshaftAngle.PressureInput=1\n");
    InitializeAppConfig();
  }
  TCrankShaftAngleForm* Open() {
    // The dialog has no parent, so TearDown deletes it. The QPointer turns null if it is destroyed
    // earlier, and deleting null does nothing.
    dialog = new TCrankShaftAngleForm(instrument.get(), nullptr);
    dialog->show();
    return dialog;
  }
  static void Choose(QComboBox* box, int entry) {
    // Setting the index from code doesn't emit activated, which Qt reserves for choices by the
    // user, so the signal is sent by hand.
    box->setCurrentIndex(entry);
    emit box->activated(entry);
  }
  ISource* Channel(int32_t i) { return QueryAs<ISource>(instrument->GetChannel(i)).get(); }
  // Null when the dialog has no block or one of another class, which is why the tests assert on it
  // before using it.
  TIOCrankshaftAngle* Block() { return dynamic_cast<TIOCrankshaftAngle*>(dialog->IO()); }

  TGraph graph;
  ComPtr<TTestHW> instrument;
  QPointer<TCrankShaftAngleForm> dialog;
};

TEST_F(CrankshaftDialog, TheFirstChannelMakesABlockInDegreesAndNoSourceGoesBackToTime) {
  Open();
  EXPECT_FALSE(dialog->cbSource2->isVisibleTo(dialog));  // without the pressure input
  Choose(dialog->cbSource, 1);
  ASSERT_TRUE(Block());
  EXPECT_TRUE(SameObject(Block()->GetSource(0).get(), Channel(0)));
  ASSERT_EQ(graph.traces.size(), 1u);
  EXPECT_EQ(graph.traces[0].second, alRight);
  EXPECT_EQ(graph.format, tfDegrees);
  EXPECT_TRUE(graph.valueWindow);
  EXPECT_TRUE(graph.cursors);
  EXPECT_EQ(graph.measurements, (QList<TStdMeasurement>{smLeft, smRight}));
  EXPECT_EQ(dialog->imgExplanation->property("pictureKey").toString(), "BTDC");
  EXPECT_EQ(dialog->imgExplanation->pixmap().size(), QSize(210, 100));
  // 11 rows without the pressure input; the test with it counts 13.
  EXPECT_EQ(dialog->Rows().size(), 11);

  // The change is made on the worker, past the dialog, so the new picture shows that the dialog
  // listens to its block.
  Block()->CrankshaftWorker()->SetOutputWPattern(true);
  EXPECT_EQ(dialog->imgExplanation->property("pictureKey").toString(), "WPATTERN");

  Choose(dialog->cbSource, 0);
  EXPECT_EQ(graph.format, tfTime);
  EXPECT_FALSE(dialog->IO());
  // Taking the source away must also remove the block from the active signals, not just detach it
  // from the dialog.
  EXPECT_EQ(ActiveSignals().IndexOf(TIOCrankshaftAngle::kClassGUID, 0), -1);
}

TEST_F(CrankshaftDialog, OpeningBindsAnUnconnectedBlock) {
  // The block is registered before the dialog opens, which must adopt it and not make another.
  const auto block = ComPtr<TIOCrankshaftAngle>(NewObject<TIOCrankshaftAngle>(nullptr));
  ActiveSignals().Add(block.get());
  Open();
  EXPECT_EQ(dialog->IO(), block.get());
  EXPECT_EQ(dialog->cbSource->currentIndex(), 0);
  EXPECT_FALSE(dialog->cbSource2->isEnabled());
}

TEST_F(CrankshaftDialog, AVoltPressureSignalGetsTheConversionChain) {
  WithPressureInput();
  dynamic_cast<TCustomSource*>(QueryAs<ISource>(instrument->GetChannel(1)).get())->SetUnit(UnitVolt);
  // One channel in volts and one already in pascals, to get both ways of connecting the second
  // source.
  dynamic_cast<TCustomSource*>(QueryAs<ISource>(instrument->GetChannel(2)).get())->SetUnit(QStringLiteral("Pa"));
  Open();
  EXPECT_TRUE(dialog->cbSource2->isVisibleTo(dialog));
  Choose(dialog->cbSource, 1);
  ASSERT_TRUE(Block());
  EXPECT_TRUE(SameObject(Block()->GetSource(0).get(), Channel(0)));
  EXPECT_TRUE(dialog->cbSource2->isEnabled());
  EXPECT_EQ(dialog->Rows().size(), 13);
  Choose(dialog->cbSource2, 2);
  ASSERT_EQ(Block()->GetSourceCount(), 2);
  // The block doesn't see the channel itself. The container of its second source tells which block
  // really feeds it.
  const auto gainOffset = QueryAs<IGainOffset>(Block()->GetSource(1)->GetContainer());
  ASSERT_TRUE(gainOffset) << "the second source is the scaling block's output";
  EXPECT_EQ(gainOffset->GetInputOffset(), -0.5);
  EXPECT_EQ(gainOffset->GetGain(), 1150000);
  EXPECT_EQ(Block()->GetSource(1)->GetUnit(), "Pa");
  EXPECT_EQ(Block()->GetSource(1)->GetMaxVal(), 1000000);
  // The filter is looked up among the active signals, so its presence and frequency are checked
  // but not its place in the chain.
  const int32_t lowPass = ActiveSignals().IndexOf(TIOLowPass::kClassGUID, 0);
  ASSERT_GE(lowPass, 0);
  EXPECT_EQ(dynamic_cast<TIOLowPass*>(ActiveSignals().GetSignal(lowPass).get())->FilterFrequency(), 500);
  // A channel in another unit is connected directly.
  Choose(dialog->cbSource2, 3);
  // The new choice replaces the second source; index 1 now holds the channel without any block
  // between.
  EXPECT_TRUE(SameObject(Block()->GetSource(1).get(), Channel(2)));
}

}  // namespace
