/*
 * Checks the block's toolbar on a stand-alone main window and the coupling of its outputs to real
 * graphs. The first fixture publishes a hook dock, connects the block on request and compares the
 * toolbar it builds there with the expected entries, pictures and template button. The second adds
 * a view with graphs and connects at once; its tests move a frequency axis or connect and remove
 * traces, then read the zoom ratio and limit switches back from the block. Dock and template
 * button are registered application-wide, so the fixture clears both afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QToolBar>

#include "analysis/emi/emi_block.h"
#include "analysis/spectra/emi_worker.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/bound_toolbar_items.h"
#include "coregui/uibase/hook_dock.h"
#include "coregui/uibase/property_toolbar_item.h"
#include "graph/custom_scale.h"
#include "graph/dock_layout.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/values/unit_constants.h"

namespace {

// A main window as the block sees it: the hook dock, the load-template action and its instrument
// docks' state.
class EMIToolbar : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitUnitTexts();
    dock = new QToolBar(&window);
    window.addToolBar(dock);
    loadTemplate = new QAction(QStringLiteral("Load template"), &window);
    // An action already on the dock, without which taking the first place would prove nothing.
    dock->addAction(QStringLiteral("Earlier"));
    // The callback reads firstDockHidden when it is called, so a test can still change the flag
    // before connecting.
    SetHookDock({dock, loadTemplate, [this] { return firstDockHidden; }});
    hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("RZ6")));
    block = ComPtr<TIOEMI>(NewObject<TIOEMI>(nullptr));
  }
  void TearDown() override {
    block->HideNotify();
    hw->HideNotify();
    // Dock and action belong to this test's window; left registered, they would dangle for the
    // next test.
    SetHookDock({});
    SetRegisteredTemplateButton(nullptr);
    AppEnvironmentTest::TearDown();
  }
  // A failed ASSERT leaves just this helper, so the calling test goes on to its own checks.
  void Connect() { ASSERT_EQ(block->ConnectSource(hw->DemoChannel(0)), connect_result::Done); }
  // Item names of the toolbar, "-" for a separator and the text of other buttons.
  QStringList Entries() const {
    QStringList out;
    for (QAction* a : block->HookToolbar()->actions()) {
      // Separators are tested first because they are plain actions too and would otherwise be
      // listed by their text.
      if (a->isSeparator())
        out << QStringLiteral("-");
      else if (auto* item = dynamic_cast<TKxInterfaceItemTBItem*>(a))
        out << item->GetKxInterfaceItem()->GetItemName();
      else
        out << a->text();
    }
    return out;
  }
  bool Enabled(const char* item) { return block->InterfaceItems()->InterfaceItemOf(item)->GetEnabled(); }

  QMainWindow window;
  QToolBar* dock = nullptr;
  QAction* loadTemplate = nullptr;
  bool firstDockHidden = true;
  ComPtr<TDemoHW> hw;
  ComPtr<TIOEMI> block;
};

// Mirrors the order of the block's toolbar table, separators included, so a change there needs the
// same change here.
const QStringList kToolbarItems = {"MeasureContinuous",
                                   "MeasureNShot",
                                   "-",
                                   "Mode",
                                   "Clear",
                                   "-",
                                   "InputRangeDown",
                                   "InputRange",
                                   "InputRangeUp",
                                   "-",
                                   "OutputUnit",
                                   "-",
                                   "FrequencyMin",
                                   "FrequencyMax",
                                   "-",
                                   "ZoomRatio",
                                   "-",
                                   "ResolutionBandwidth",
                                   "-",
                                   "WindowType",
                                   "-",
                                   "AntennaAttenuation",
                                   "-",
                                   "ProbeAttenuation",
                                   "-",
                                   "REL_Group1ClassA",
                                   "REL_Group1ClassB",
                                   "REL_Group2ClassA",
                                   "REL_Group2ClassB"};

TEST_F(EMIToolbar, TheToolbarTakesTheFirstPlaceOnTheHookDock) {
  // Must precede connecting, since the block looks at the action's visibility while it builds the
  // toolbar.
  loadTemplate->setVisible(false);
  Connect();
  QToolBar* toolbar = block->HookToolbar();
  ASSERT_TRUE(toolbar);
  EXPECT_EQ(toolbar->parentWidget(), dock);
  // The dock wraps an inserted widget in an action of its own, so the first action is compared
  // through its widget.
  EXPECT_EQ(dock->widgetForAction(dock->actions().front()), toolbar);
  EXPECT_FALSE(toolbar->isFloatable());
  EXPECT_FALSE(toolbar->isMovable());
  EXPECT_EQ(Entries(), kToolbarItems);
  EXPECT_FALSE(block->ToolbarItemQuickSetup());
  EXPECT_EQ(block->ToolbarItemMode()->ImageIndex(), 31);
  block->WorkerEMI()->SetMode(WorkerEMIMode_Average16);
  EXPECT_EQ(block->ToolbarItemMode()->ImageIndex(), 32);
  // With no graph connected the ratio is still its initial 1, which has image 95.
  EXPECT_EQ(block->ToolbarItemZoomRatio()->ImageIndex(), 95);
}

QImage EMIIconImage(const QAction* item) { return item->icon().pixmap(QSize(16, 16)).toImage(); }

// The pixels an item's icon paints; a blank icon paints none.
int EMIIconPaintedPixels(const QAction* item) {
  // Counts pixels that are not fully transparent, so a missing or blank picture yields 0.
  const QImage image = EMIIconImage(item);
  int painted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0;
  return painted;
}

TEST_F(EMIToolbar, EveryItemWithAnImageShowsAPictureAndEachModeItsOwn) {
  loadTemplate->setVisible(false);
  Connect();
  for (QAction* a : block->HookToolbar()->actions())
    if (auto* item = dynamic_cast<TKxInterfaceItemTBItem*>(a); item && item->ImageIndex() >= 0) {
      const std::string name = item->GetKxInterfaceItem()->GetItemName().toStdString();
      // At least 16 of the 256 pixels at 16 by 16 must be painted; a missing image would otherwise
      // pass unnoticed.
      EXPECT_GE(EMIIconPaintedPixels(item), 16) << name;
      // A transparent corner pixel shows that the picture was not drawn on a filled background.
      EXPECT_EQ(qAlpha(EMIIconImage(item).pixel(0, 0)), 0) << name << ": the background shows through";
    }
  QList<QImage> modes;
  for (int32_t mode = 0; mode < kWorkerEMIModeCount; ++mode) {
    block->WorkerEMI()->SetMode(TWorkerEMIMode(mode));
    const QImage image = EMIIconImage(block->ToolbarItemMode());
    // Each picture is compared with those of all earlier modes, so two modes sharing an image fail
    // at the later one.
    EXPECT_FALSE(modes.contains(image)) << "mode " << mode;
    modes << image;
  }
}

TEST_F(EMIToolbar, TheTemplateButtonFollowsTheLoadTemplateAction) {
  Connect();
  // The load-template action is visible here, which adds a separator and a button carrying the
  // action's text.
  QStringList expected = kToolbarItems;
  expected << "-"
           << "Load template";
  EXPECT_EQ(Entries(), expected);
  QAction* quick = block->ToolbarItemQuickSetup();
  ASSERT_TRUE(quick);
  EXPECT_TRUE(quick->isVisible());
  EXPECT_EQ(RegisteredTemplateButton(), quick);
  int runs = 0;
  QObject::connect(loadTemplate, &QAction::triggered, [&] { ++runs; });
  // Triggering the copy must run the original action exactly once.
  quick->trigger();
  EXPECT_EQ(runs, 1);

  // A QPointer turns null when its object is deleted, which makes the removal of the toolbar
  // observable after disconnecting.
  QPointer<QToolBar> toolbar = block->HookToolbar();
  ASSERT_EQ(block->DisconnectSources(), connect_result::Done);
  EXPECT_FALSE(toolbar) << "the toolbar goes with the source";
  EXPECT_FALSE(RegisteredTemplateButton());
}

TEST_F(EMIToolbar, AShownFirstInstrumentDockHidesTheTemplateButton) {
  // Read while the toolbar is built, so it has to be set before connecting. The button is still
  // created, but hidden.
  firstDockHidden = false;
  Connect();
  ASSERT_TRUE(block->ToolbarItemQuickSetup());
  EXPECT_FALSE(block->ToolbarItemQuickSetup()->isVisible());
}

class EMIGraphs : public EMIToolbar {
 protected:
  void SetUp() override {
    EMIToolbar::SetUp();
    view = new TDXView(&graphs);
    view->resize(600, 420);
    graphs.show();
    Connect();
  }
  void TearDown() override {
    // The view goes before the block does: its scale holds a handler that calls into the block,
    // and its traces are connected to the block's outputs.
    delete view;
    EMIToolbar::TearDown();
  }
  // Adds empty graphs until the index exists, so Graph(1) alone creates two.
  TDXGraph* Graph(int32_t i) {
    while (view->GraphCount() <= i) view->CreateEmptyGraph(-1);
    return view->GetGraph(i);
  }
  TSinkLine* ShowSpectrum(TDXGraph* graph) { return graph->Add(block->GetOutputObj(0), TAlign::alLeft); }
  TCustomScale* Frequencies(TDXGraph* graph) { return graph->BottomScales().Scales(0); }

  QWidget graphs;
  TDXView* view = nullptr;
};

TEST_F(EMIGraphs, TheZoomRatioFollowsTheFirstGraphsFrequencyAxis) {
  EXPECT_FALSE(Enabled("ZoomRatio"));
  ShowSpectrum(Graph(0));
  ASSERT_EQ(block->ZoomScale(), Frequencies(Graph(0)));
  EXPECT_TRUE(Enabled("ZoomRatio"));
  // Half of the axis is visible, so the ratio is 1 / 0.5 = 2, the second entry of the value list
  // with image 87.
  Frequencies(Graph(0))->SetMinMax(0.25, 0.75);
  EXPECT_DOUBLE_EQ(block->ZoomRatio(), 2);
  EXPECT_EQ(block->ToolbarItemZoomRatio()->ImageIndex(), 87);
  const auto zoomValues = dynamic_cast<TKxPropertyTBItem*>(block->ToolbarItemZoomRatio())->ValueItems();
  ASSERT_EQ(zoomValues.size(), 6);
  for (qsizetype i = 0; i < zoomValues.size(); ++i) EXPECT_EQ(zoomValues[i]->isChecked(), i == 1) << i;
  // A third of the axis gives ratio 3, which is not in the list: the general picture 92 appears
  // and no value is checked.
  Frequencies(Graph(0))->SetMinMax(0.3, 0.3 + 1.0 / 3);
  EXPECT_NEAR(block->ZoomRatio(), 3, 1e-9);
  EXPECT_EQ(block->ToolbarItemZoomRatio()->ImageIndex(), 92);
  for (const auto* value : zoomValues) EXPECT_FALSE(value->isChecked());
  Frequencies(Graph(0))->SetMinMax(0.5, 0.5);
  EXPECT_NEAR(block->ZoomRatio(), 3, 1e-9) << "an empty visible span has no ratio";
  // Ratio 5 needs a width of 0.2, but 0.9 + 0.2 passes the end of the axis, so the window has to
  // move down to 0.8 to 1.
  Frequencies(Graph(0))->SetMinMax(0.9, 1);
  block->SetZoomRatio(5);
  EXPECT_NEAR(Frequencies(Graph(0))->Bounds().rLow, 0.8, 1e-12);
  EXPECT_NEAR(Frequencies(Graph(0))->Bounds().rHigh, 1.0, 1e-12);
  EXPECT_NEAR(block->ZoomRatio(), 5, 1e-9);
  const double before = block->ZoomRatio();
  // Zero and negative ratios are ignored, leaving axis and ratio as they were.
  block->SetZoomRatio(0);
  block->SetZoomRatio(-2);
  EXPECT_EQ(block->ZoomRatio(), before);
}

TEST_F(EMIGraphs, RemovingTheLastSpectrumTraceDisablesTheZoomRatio) {
  TSinkLine* trace = ShowSpectrum(Graph(0));
  ASSERT_TRUE(Enabled("ZoomRatio"));
  // Disconnecting the trace from its source reaches the block as a sink change on its spectrum
  // output, which releases the scale.
  trace->DisconnectSources();
  EXPECT_FALSE(Enabled("ZoomRatio"));
  EXPECT_FALSE(block->ZoomScale());
}

TEST_F(EMIGraphs, LimitLineSwitchesFollowEveryGraphOfTheSpectrum) {
  const TSinkLine* spectra[] = {ShowSpectrum(Graph(0)), ShowSpectrum(Graph(1))};
  // Limit 3 is the block's output 4, since output 0 is the spectrum.
  block->SetREL(3, true);
  ISource* limit = block->GetOutputObj(4);
  EXPECT_EQ(limit->GetSinkCount(), 2);
  EXPECT_TRUE(block->REL(3));
  EXPECT_FALSE(block->REL(0));
  // Relies on the limit's sinks standing in the order in which the graphs received the spectrum.
  for (int32_t g = 0; g < 2; ++g) {
    auto* line = dynamic_cast<TSinkLine*>(limit->GetSink(g).get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Graph(), spectra[g]->Graph());
    EXPECT_EQ(line->GetScale(0), spectra[g]->GetScale(0)) << "the line shares the spectrum's value scale";
  }
  // Disconnecting both traces by hand switches it off.
  while (limit->GetSinkCount() > 0) limit->GetSink(0)->DisconnectSources();
  // Nobody called SetREL here: the switch went off because the limit output lost its last sink.
  EXPECT_FALSE(block->REL(3));
  block->SetREL(0, true);
  EXPECT_TRUE(block->REL(0));
  // Switching off through the block must remove the lines from both graphs, so output 1 ends
  // without sinks.
  block->SetREL(0, false);
  EXPECT_FALSE(block->REL(0));
  EXPECT_EQ(block->GetOutputObj(1)->GetSinkCount(), 0);
}
}  // namespace
