// SPDX-License-Identifier: GPL-3.0-or-later
// The graph view's split layout in a desktop: saved panels and splitters, restored at another
// screen resolution with the graphs put back into their panels.
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dpi_scaling.h"
#include "data/kx_data.h"
#include "graph/dock_layout.h"
#include "graph/dx_view.h"
#include "graph/split_panel.h"
#include "graph/view_layout_persistence.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The position is taken relative to the view, not to the parent: a graph can sit one or more
// panels deep, where geometry() would count from the panel's corner.
QRect InView(const QWidget* control, const TDXView& view) {
  return QRect(control->mapTo(&view, QPoint()), control->size());
}

// A desktop as the main window writes it: the layout, then every graph.
struct TDesktop {
  // Declared before iff, which works on this stream: members are destroyed in reverse order, so
  // the IFF stream goes first.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem layout = nullptr;
  // One chunk per graph, in the order of the view's graph indices, so that a test can change the
  // file entry of a single graph.
  std::vector<PChunkItem> graphs;

  // The chunk argument goes in as the parent and comes back as the chunk that was written. That is
  // why layout starts as the root and ends as the "VWLO" chunk, and why chunk and graphParent are
  // set anew for each graph: otherwise the second graph would be written below the first.
  void Save(TDXView& view) {
    const PChunkItem root = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "DESK");
    layout = root;
    bool parent = true;
    SaveLayoutControlsToIFFStream(view, iff.get(), layout, parent);
    for (int32_t i = 0; i < view.GraphCount(); ++i) {
      PChunkItem chunk = root;
      bool graphParent = true;
      view.GetGraph(i)->SaveToIFFStream(iff.get(), chunk, graphParent, 0);
      graphs.push_back(chunk);
    }
  }
  // Loads as the main window does; the graphs without a place come back in that list.
  void Load(TDXView& view, std::vector<TDXGraph*>& homeless) {
    while (view.GraphCount() > 0) delete view.GetGraph(view.GraphCount() - 1);
    // Links the two halves of loading: the layout enters its restored controls under their saved
    // identifiers, and each graph then looks up its "PCID" there. The layout must therefore be
    // loaded before the first graph.
    TTagObjectDynArray ids;
    LoadLayoutControlsFromIFFStream(view, iff.get(), layout, ids);
    for (const PChunkItem chunk : graphs) {
      TDXGraph* graph = view.CreateDXGraph();
      LoadControlLayoutFromIFF(graph, iff.get(), chunk, ids);
      // A graph whose "PCID" matches no restored control is left without a parent widget. No
      // widget owns it then, so the caller has to delete it.
      if (!graph->parentWidget()) homeless.push_back(graph);
    }
    // Comes last, when the graphs are already in their panels. An exception from a graph above
    // skips it.
    AfterLayoutLoaded(view);
  }
};

// The "CID " of the layout's containers in file order, then the graphs' "PCID".
std::vector<int64_t> SavedIdentifiers(const TDesktop& desktop) {
  std::vector<int64_t> ids;
  // The lambda receives itself as an argument because it cannot name itself while it is being
  // defined. It notes a container before its children, which gives the file order.
  const auto walk = [&](const auto& self, PChunkItem chunk) -> void {
    ids.push_back(TIFFHelper(desktop.iff.get(), chunk).ReadInt64("CID ", 0));
    for (int32_t i = 0; i < desktop.iff->GetChildCount(chunk); ++i) {
      const PChunkItem child = desktop.iff->GetChunk(chunk, i);
      if (child->sID == iffid::RIFF && child->sTypeID == TFourChars("CNTR")) self(self, child);
    }
  };
  walk(walk, desktop.layout);
  for (const PChunkItem graph : desktop.graphs)
    ids.push_back(TIFFHelper(desktop.iff.get(), graph).ReadInt64("PCID", 0));
  return ids;
}

// A new view already holds one graph, so a test that calls CreateEmptyGraph once works with two.
// Both views are children of their windows, which delete them; the references only give them
// names.
struct ViewLayout : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  QWidget otherWindow;
  TDXView& other = *new TDXView(&otherWindow);

  // The pixel numbers in the tests rest on 96 pixels per inch and 800 x 300. The windows are shown
  // because Qt delivers resize events at once to visible widgets only and postpones them for
  // hidden ones.
  void SetUp() override {
    SetScreenPixelsPerInch(96);
    view.resize(800, 300);
    window.show();
    otherWindow.show();
  }
  // The resolution is not part of the fixture and would outlive it, and some tests raise it to 144
  // or 192.
  void TearDown() override { SetScreenPixelsPerInch(0); }
};

// The only graph is a direct child of the view, so there is no container chunk and the graph names
// the view itself as its parent.
TEST_F(ViewLayout, OneGraphWritesTheViewAlone) {
  TDesktop desktop;
  desktop.Save(view);
  TIFFHelper h(desktop.iff.get(), desktop.layout);
  EXPECT_EQ(desktop.layout->sTypeID, TFourChars("VWLO"));
  EXPECT_FALSE(h.Contains("CLID"));
  EXPECT_EQ(h.ReadInt64("CID ", 0), LayoutControlID(&view));
  EXPECT_EQ(h.ReadWord("SPPI", 0), 96);
  EXPECT_EQ(desktop.iff->FindStdChunkIn(desktop.layout, {"RIFF", "CNTR"}, 1), nullptr);
  TIFFHelper graph(desktop.iff.get(), desktop.graphs[0]);
  EXPECT_EQ(graph.ReadInt64("PCID", 0), LayoutControlID(&view));
  // The default of 9 differs from the expected 0, so a missing chunk fails the test instead of
  // passing as a zero.
  EXPECT_EQ(graph.ReadDWORD("WIND", 9), 0u);
  EXPECT_EQ(graph.ReadWord("ALGN", 0), uint16_t(TAlign::alClient));
}

// Saved at 96 and loaded at 144 pixels per inch, a factor of 1.5. In a view 1200 wide the left
// graph gets half, 600; the splitter grows from 3 to 4.5, rounded to 5; the right graph starts at
// 605 and keeps 1200 - 605 = 595.
TEST_F(ViewLayout, TwoGraphsSideBySideComeBackScaledToTheScreen) {
  view.CreateEmptyGraph(-1);
  TDesktop desktop;
  desktop.Save(view);
  const PChunkItem panel = desktop.iff->FindStdChunkIn(desktop.layout, {"RIFF", "CNTR"}, 1);
  ASSERT_TRUE(panel);
  EXPECT_EQ(desktop.iff->FindStdChunkBelow(panel, {"RIFF", "CNTR"}, 1), nullptr) << "one child of the view";
  TIFFHelper ph(desktop.iff.get(), panel);
  EXPECT_EQ(ph.ReadGUID("CLID", QUuid()), kPanelLayoutClassGUID);
  const PChunkItem splitter = desktop.iff->FindStdChunkIn(panel, {"RIFF", "CNTR"}, 1);
  ASSERT_TRUE(splitter);
  EXPECT_EQ(TIFFHelper(desktop.iff.get(), splitter).ReadGUID("CLID", QUuid()), kSplitterLayoutClassGUID);
  for (const PChunkItem graph : desktop.graphs)
    EXPECT_EQ(TIFFHelper(desktop.iff.get(), graph).ReadInt64("PCID", 0), ph.ReadInt64("CID ", 0));

  // Changed between saving and loading: the file says 96 in "SPPI", and the loader compares that
  // with the current value.
  SetScreenPixelsPerInch(144);
  other.resize(1200, 450);
  std::vector<TDXGraph*> homeless;
  desktop.Load(other, homeless);
  EXPECT_TRUE(homeless.empty());
  ASSERT_EQ(other.GraphCount(), 2);
  auto* restored = qobject_cast<TPanelWithSmartResize*>(other.GetGraph(0)->parentWidget());
  ASSERT_TRUE(restored);
  EXPECT_EQ(other.GetGraph(1)->parentWidget(), restored);
  EXPECT_EQ(InView(other.GetGraph(0), other), QRect(0, 0, 600, 450));
  EXPECT_EQ(InView(other.GetGraph(1), other), QRect(605, 0, 595, 450));
  EXPECT_DOUBLE_EQ(restored->SplitterPosition(), 0.5);
  // Direct children only, so that a splitter of a nested panel would not be counted.
  const auto splitters = restored->findChildren<TGraphSplitter*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(splitters.size(), 1);
  EXPECT_EQ(splitters[0]->geometry(), QRect(600, 0, 5, 450)) << "3 pixels at 96 are 5 at 144";
}

// The view the layout comes back into need not have the saving view's size (a desktop saved from
// a window never shown, or from a larger screen): the split keeps its share, not its pixels.
TEST_F(ViewLayout, TwoGraphsSideBySideTakeTheirSharesOfAViewOfAnotherSize) {
  view.CreateEmptyGraph(-1);
  TDesktop desktop;
  desktop.Save(view);
  // Same resolution, but 1200 wide instead of 800. Half of it is 600, where kept pixels would give
  // 400; the splitter stays 3 wide, which leaves 1200 - 603 = 597 for the right graph.
  other.resize(1200, 300);
  std::vector<TDXGraph*> homeless;
  desktop.Load(other, homeless);
  ASSERT_EQ(other.GraphCount(), 2);
  EXPECT_EQ(InView(other.GetGraph(0), other), QRect(0, 0, 600, 300));
  EXPECT_EQ(InView(other.GetGraph(1), other), QRect(603, 0, 597, 300));
}

// So that two saves of one desktop compare equal.
TEST_F(ViewLayout, ALayoutLoadedAndSavedAgainKeepsItsIdentifiers) {
  // Three graphs need two panels, one inside the other. The identifier list then has eight
  // entries: five containers and the parents of three graphs.
  view.CreateEmptyGraph(-1);
  view.CreateEmptyGraph(-1);
  TDesktop first;
  first.Save(view);
  other.resize(view.size());
  std::vector<TDXGraph*> homeless;
  first.Load(other, homeless);
  ASSERT_TRUE(homeless.empty());
  TDesktop second;
  second.Save(other);
  const std::vector<int64_t> ids = SavedIdentifiers(first);
  EXPECT_EQ(SavedIdentifiers(second), ids);
  // The view, the outer panel, its splitter, the inner panel and its splitter, counted in order.
  EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.begin() + 5), (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

// Older files name their controls by address.
TEST_F(ViewLayout, AddressesAsIdentifiersStillPutTheGraphsIntoTheirPanel) {
  view.CreateEmptyGraph(-1);
  TDesktop desktop;
  desktop.Save(view);
  // Needs more than 32 bits, so an identifier cut to 32 bits anywhere on the way would no longer
  // be the number in the file.
  constexpr int64_t kAddress = 0x7F3A12345670;
  const PChunkItem panel = desktop.iff->FindStdChunkIn(desktop.layout, {"RIFF", "CNTR"}, 1);
  TIFFHelper(desktop.iff.get(), desktop.layout).WriteInt64("CID ", kAddress - 0x40);
  TIFFHelper(desktop.iff.get(), panel).WriteInt64("CID ", kAddress);
  TIFFHelper(desktop.iff.get(), desktop.iff->FindStdChunkIn(panel, {"RIFF", "CNTR"}, 1))
      .WriteInt64("CID ", kAddress + 0x40);
  // The graphs must follow the panel's new identifier, since "PCID" is their only link to it.
  for (const PChunkItem graph : desktop.graphs) TIFFHelper(desktop.iff.get(), graph).WriteInt64("PCID", kAddress);
  std::vector<TDXGraph*> homeless;
  desktop.Load(other, homeless);
  EXPECT_TRUE(homeless.empty());
  ASSERT_EQ(other.GraphCount(), 2);
  EXPECT_TRUE(qobject_cast<TPanelWithSmartResize*>(other.GetGraph(0)->parentWidget()));
  EXPECT_EQ(other.GetGraph(1)->parentWidget(), other.GetGraph(0)->parentWidget());
}

// The splitter below the panel still has a known class, yet it must not appear either, as its
// parent was never created. The panel's identifier is not registered, so both graphs come back
// homeless.
TEST_F(ViewLayout, AnUnknownClassIsSkippedWithEverythingBelowIt) {
  view.CreateEmptyGraph(-1);
  TDesktop desktop;
  desktop.Save(view);
  const PChunkItem panel = desktop.iff->FindStdChunkIn(desktop.layout, {"RIFF", "CNTR"}, 1);
  TIFFHelper(desktop.iff.get(), panel).WriteGUID("CLID", KxGuid("{00000000-1111-2222-3333-444444444444}"));
  std::vector<TDXGraph*> homeless;
  desktop.Load(other, homeless);
  EXPECT_TRUE(other.findChildren<TPanelWithSmartResize*>().isEmpty());
  EXPECT_TRUE(other.findChildren<TGraphSplitter*>().isEmpty());
  EXPECT_EQ(homeless.size(), 2u) << "graphs whose panel is gone get windows of their own";
  for (TDXGraph* graph : homeless) delete graph;
}

TEST_F(ViewLayout, APanelNamedBySplitterIsAClearError) {
  view.CreateEmptyGraph(-1);
  TDesktop desktop;
  desktop.Save(view);
  const PChunkItem panel = desktop.iff->FindStdChunkIn(desktop.layout, {"RIFF", "CNTR"}, 1);
  const PChunkItem splitter = desktop.iff->FindStdChunkIn(panel, {"RIFF", "CNTR"}, 1);
  const int64_t splitterID = TIFFHelper(desktop.iff.get(), splitter).ReadInt64("CID ", 0);
  // The identifier exists and is found, but it belongs to a splitter, which cannot hold a graph.
  // The lookup thus succeeds and the cast to a container fails.
  TIFFHelper(desktop.iff.get(), desktop.graphs[1]).WriteInt64("PCID", splitterID);
  std::vector<TDXGraph*> homeless;
  EXPECT_THROW(desktop.Load(other, homeless), EInvalidCast);
  // Load threw before its own call of this, so the test finishes the view here.
  AfterLayoutLoaded(other);
}

TEST_F(ViewLayout, PlacementsOfDamagedFilesKeepWhatTheyCannotRead) {
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  const PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "CNTR");
  TIFFHelper h(iff.get(), chunk);
  // Left, top, right and bottom, so the size is 100 x 50. Going from 96 to 192 pixels per inch
  // doubles everything: position (20, 40), size 200 x 100.
  const int32_t bounds[4] = {10, 20, 110, 70};
  h.Write("RECT", bounds, sizeof bounds);
  h.WriteWord("SPPI", 0);  // a damaged value is no divisor
  QWidget control(&window);
  control.setGeometry(1, 2, 3, 4);
  TTagObjectDynArray ids;
  SetScreenPixelsPerInch(192);
  LoadControlLayoutFromIFF(&control, iff.get(), chunk, ids);
  EXPECT_EQ(control.geometry(), QRect(20, 40, 200, 100)) << "read as 96 pixels per inch";
  EXPECT_TRUE(ids.empty());
  // Twelve bytes hold three of the four numbers. The placement is then ignored as a whole, and the
  // control keeps the geometry of the first load.
  h.Write("RECT", bounds, 12);  // short
  LoadControlLayoutFromIFF(&control, iff.get(), chunk, ids);
  EXPECT_EQ(control.geometry(), QRect(20, 40, 200, 100));
  EXPECT_EQ(control.parentWidget(), &window) << "no parent named, none changed";
}

}  // namespace
