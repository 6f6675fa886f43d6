/*
 * Checks a graph's header inside a real view: which tool bar buttons it offers, how it is sized
 * and numbered, and how reference buttons follow the blocks they stand for. Tests that need a
 * filled header write the configuration first and then show the window, because showing is what
 * fills it. Others work on the unshown view and drive the graph through its actions or through
 * HideNotify of its blocks. The last one also delivers posted events, since references are deleted
 * from the message loop.
 */
#include "graph/graph_header.h"

#include "core/resources/tests/app_environment.h"
#include "coregui/objects/emf_image_list.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/scaled_label.h"
#include "graph/dx_view.h"
#include "graph/graph_action_images.h"
#include "graph/sink_line.h"
#include "graph/tests/mem_hold_block.h"
#include "graph/top_panel.h"
#include "signals/tests/graph_test_objects.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The order in Show is fixed: the file is written, then read into the configuration, and only then
// is the window shown, since the header fills on showing and asks the configuration which buttons
// it gets.
struct GraphHeaderTest : AppEnvironmentTest {
  void Show(QWidget& window, bool phaseCursorsOnToolbar) {
    WriteFile(ConfigIni(),
              QByteArray("[AppConfig]\nGraph.Toolbar.PhaseCursors=") + (phaseCursorsOnToolbar ? "1" : "0") + "\n");
    InitializeAppConfig();
    window.resize(700, 400);
    window.show();
  }
};

TEST_F(GraphHeaderTest, TheMainToolBarOffersPhaseCursorsOnlyWhenConfigured) {
  for (const bool configured : {false, true}) {
    // Clears what the round before left behind, so that each round starts from its own
    // configuration.
    Reset();
    QWidget window;
    // The window owns the view and deletes it at the end of the round, so the view needs no delete
    // here.
    TDXView& view = *new TDXView(&window);
    view.resize(700, 400);
    TDXGraph& graph = *view.GetGraph(0);
    // The view exists before the configuration is written; that works only because the header is
    // still empty at this point.
    EXPECT_FALSE(graph.Header().Filled());
    Show(window, configured);
    ASSERT_TRUE(graph.Header().Filled());
    const TGraphActions& a = graph.Actions();
    const QList<QAction*> items = graph.Header().Toolbar()->actions();
    EXPECT_EQ(items.contains(a.acShowPhaseCursors), configured);
    // The popup menu offers the command either way; the setting touches the tool bar alone.
    EXPECT_TRUE(graph.Popup().actions().contains(a.acShowPhaseCursors));
    // Zero line first, references last; the layouts behind one drop-down button.
    EXPECT_EQ(items.first(), a.acShowZeroH);
    EXPECT_EQ(items.last(), a.acReferencesVisible);
    // The phase cursor button is the one that makes the difference between 15 and 16.
    EXPECT_EQ(items.size(), configured ? 16 : 15);
    const QList<QToolButton*> buttons = graph.Header().Toolbar()->findChildren<QToolButton*>();
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                            [&](QToolButton* b) { return b->defaultAction() == a.acAxisLayout && b->menu(); }));
    EXPECT_EQ(graph.Header().ToolbarRight()->actions().size(), 9);
    EXPECT_EQ(graph.Header().ToolbarRight()->actions().last(), a.acDelete);
  }
}

TEST_F(GraphHeaderTest, TheHeaderShowsTheNumberAndFitsTheToolBar) {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  view.resize(700, 400);
  Show(window, false);
  TDXGraph& second = *view.CreateEmptyGraph(-1);
  EXPECT_EQ(second.Header().NumberLabel()->text(), "2");
  TGraphHeader& header = view.GetGraph(0)->Header();
  EXPECT_EQ(header.NumberLabel()->text(), "1");
  EXPECT_EQ(view.GetGraph(0)->TopPanel().height(), header.Toolbar()->sizeHint().height() + 4);
  const int imageWidth = view.GraphToolBarImages()->Width();
  // Each of the nine buttons on the right takes the image width plus 7: images 16 wide would need
  // 23 x 9 = 207, and the number label comes on top.
  EXPECT_EQ(header.TopRightPanel()->width(), header.NumberLabel()->width() + (imageWidth + 7) * 9);
  // Ends the first graph and with it the header reference above, which must not be used from here
  // on.
  delete view.GetGraph(0);
  EXPECT_EQ(second.Header().NumberLabel()->text(), "1");  // renumbered
  // A density change leaves the label's font to the toolbar images.
  TKxSpTBXLabel* label = second.Header().NumberLabel();
  const int pixels = label->font().pixelSize();
  ASSERT_GT(pixels, 0);
  // Doubling the density would double a font that scales by itself; the pixel size has to stay.
  label->ScaleForPPI(label->PixelsPerInch() * 2);
  EXPECT_EQ(label->font().pixelSize(), pixels);
}

TEST_F(GraphHeaderTest, ActionsCarryTheirToolbarImages) {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  const TGraphActions& a = view.GetGraph(0)->Actions();
  EXPECT_EQ(ActionImageIndex(a.acDelete), 7);
  EXPECT_EQ(ActionImageIndex(a.acReferencesVisible), 84);
  // An action without a tool bar image gives -1, and its icon stays null.
  EXPECT_EQ(ActionImageIndex(a.acNewGraph), -1);
  EXPECT_FALSE(a.acDelete->icon().isNull());
  EXPECT_TRUE(a.acNewGraph->icon().isNull());
  // A new icon size draws them again at that size.
  view.ImageListList().SetSize(32, 32);
  EXPECT_EQ(view.GraphToolBarImages()->Width(), 32);
  EXPECT_FALSE(a.acDelete->icon().isNull());
  EXPECT_EQ(a.acDelete->icon().availableSizes().value(0), QSize(32, 32));
}

struct EventCount {
  int sinkAdded = 0;
  // The comparison adds 1 for an added sink and 0 for other events, which pass uncounted.
  void Handle(TDXGraph*, TDXGraphEvent event) { sinkAdded += event == DXGraphEvent_SinkAdded; }
};

TEST_F(GraphHeaderTest, RemovingAReferenceRenumbersTheButtonsAfterIt) {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;
  EventCount events;
  graph.OnEvent().Add(&events, &EventCount::Handle);
  std::vector<ComPtr<graph_test::TMemHoldBlock>> holds;
  auto other = hide(graph_test::Block());
  TEMFImageList* images = graph.Header().RefToolImages();
  // The three images are alike, so only the image count and the indexes on the buttons can show
  // which one was removed.
  images->SetResourceNames({"EMF_REFERENCES_REF_COPY", "EMF_REFERENCES_REF_COPY", "EMF_REFERENCES_REF_COPY"});
  for (int i = 0; i < 3; ++i) {
    holds.push_back(hide(ComPtr<graph_test::TMemHoldBlock>(NewObject<graph_test::TMemHoldBlock>(nullptr))));
    graph.AddSubObject(holds.back().get());
    // A block that is no reference goes in between, so places among the sub-objects and among the
    // references differ: the third hold is sub-object 3 but reference 2.
    if (i == 0) graph.AddSubObject(other.get());
    auto* button = graph.Header().RefToolbar()->addAction(QString::number(i));
    // Each button carries the index of its reference as its image index; this is the link that
    // must be renumbered.
    SetActionImage(button, i, images);
  }
  graph.Actions().acReferencesVisible->setEnabled(true);
  EXPECT_EQ(events.sinkAdded, 4);
  EXPECT_EQ(graph.SubObjectCount(), 4);
  EXPECT_TRUE(graph.IsSubObject(other.get()));
  EXPECT_EQ(graph.IndexOfReference(holds[2].get()), 2);
  EXPECT_EQ(graph.IndexOfReference(other.get()), -1);

  // Reference 1 goes with its image. The button of reference 2 must move to image 1, or it would
  // point past the two images left.
  holds[1]->HideNotify();
  const QList<QAction*> buttons = graph.Header().RefToolbar()->actions();
  EXPECT_EQ(ActionImageIndex(buttons[0]), 0);
  EXPECT_EQ(ActionImageIndex(buttons[2]), 1);
  EXPECT_EQ(images->Count(), 2);
  EXPECT_EQ(graph.IndexOfReference(holds[2].get()), 1);
  // Two references are left, so the command stays enabled until the last one goes.
  EXPECT_TRUE(graph.Actions().acReferencesVisible->isEnabled());

  other->HideNotify();  // not a reference: the buttons stay
  EXPECT_EQ(ActionImageIndex(buttons[2]), 1);
  holds[0]->HideNotify();
  holds[2]->HideNotify();
  EXPECT_EQ(graph.SubObjectCount(), 0);
  EXPECT_FALSE(graph.Actions().acReferencesVisible->isEnabled());
  // The counter is destroyed before the window and its graph, so it must be taken off the event
  // list while it still exists.
  graph.OnEvent().Remove(&events, &EventCount::Handle);
}

TEST_F(GraphHeaderTest, DeletingAGraphLeavesItsSubObjectsAlive) {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph* graph = view.CreateEmptyGraph(-1);
  THideAtEnd hide;
  auto block = hide(graph_test::Block());
  graph->AddSubObject(block.get());
  // The graph only refers to its sub-objects. Deleting it must neither hide nor destroy the block,
  // which still has its output.
  delete graph;
  EXPECT_EQ(block->GetOutputCount(), 1);  // still whole
}

}  // namespace

namespace {

// A block that answers for IMemHold, which is what tells a reference from a plain source when
// references are deleted.
class TInt16MemHold : public TCustomMIMO, public virtual IMemHold {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9A41C6E2-0D7B-4E35-B8F1-2C6D3E5A7B90}");
  static constexpr const char* kClassName = "TInt16MemHold";
  explicit TInt16MemHold(IInterface* controller) : TCustomMIMO(controller) {
    SetMaxSourceCount(0);
    AddOutput(0x800);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TInt16MemHold>(); }
  void Sample() override {}
  int32_t GetSourceLineColor() override { return -1; }
  void SetSourceLineColor(int32_t) override {}

 protected:
  // Makes the block recognisable as a memory hold by interface id; other ids go to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMemHold::IID) return Provide<IMemHold>(this, obj);
    return TCustomMIMO::GetOwnInterface(iid, obj);
  }
};

TEST_F(GraphHeaderTest, DeletingReferencesRunsFromTheMessageLoopAndKeepsOtherTraces) {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  Show(window, false);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;
  auto hold = hide(ComPtr<TInt16MemHold>(NewObject<TInt16MemHold>(nullptr)));
  auto plain = hide(graph_test::Source());
  // The same data type as the output of the hold, so the two traces differ in where they come from
  // and not in their data.
  plain->SetDataTypeSI(0x800);
  ASSERT_NE(graph.AddSource(hold->GetOutput(0).get()), nullptr);
  ASSERT_NE(graph.AddSource(plain.get()), nullptr);
  // Enabled by hand, so the test does not hang on when the graph itself enables the command.
  graph.Actions().miDeleteRefs->setEnabled(true);
  graph.Actions().miDeleteRefs->trigger();
  EXPECT_EQ(graph.LineCount(), 2);  // posted, not yet run
  // Delivers the posted deletion. Until then both lines exist, so code that runs after the trigger
  // may still use them.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(graph.LineCount(), 1);
  EXPECT_TRUE(SameObject(graph.GetLine(0)->GetSource(0).get(), plain.get()));
}

}  // namespace
