/*
 * Checks the container that holds the scales at one side of a graph, first its layout arithmetic
 * and then the widget. The layout tests pass a plain geometry to free functions and compare
 * rectangles and hit results, so they need no widget. The widget tests insert scales that the test
 * itself owns and follow what insertion, tabs, hiding and removal do to size and visibility.
 * Printing and tab colours are checked by reading pixels, and the last test writes a container to
 * an IFF stream in memory and loads it into others.
 */
#include "graph/scale_container.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>
#include <vector>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "graph/base_scales.h"
#include "graph/custom_scale.h"

namespace {

// A tab strip takes its 15 pixels from the space at its end: 100 - 15 = 85 and 50 - 15 = 35. An
// end without tabs loses only a border of 1 or 2 pixels, and which end loses 2 depends on the
// orientation: 98 and 49 when vertical, 99 and 48 when horizontal.
TEST(ContainerLayout, ScaleSpacesFollowTheTabStrips) {
  struct Case {
    TTabPosSet tabs;
    TObjectOrientation orientation;
    int b, e;
  };
  // Begin space 100, end space 50, tab size 15.
  const Case cases[] = {
      {kTabBegin, ooVertical, 85, 49},
      {kTabEnd, ooVertical, 98, 35},
      {kTabBegin | kTabEnd, ooVertical, 85, 35},
      {kTabNone, ooVertical, 98, 49},
      {kTabBegin, ooHorizontal, 85, 48},
      {kTabEnd, ooHorizontal, 99, 35},
      {kTabBegin | kTabEnd, ooHorizontal, 85, 35},
      {kTabNone, ooHorizontal, 99, 48},
  };
  for (const auto& c : cases) {
    int b = 0, e = 0;
    ScaleSpaces({c.orientation, c.tabs, 60, 200, 15}, 100, 50, b, e);
    EXPECT_EQ(b, c.b) << int(c.tabs) << " " << int(c.orientation);
    EXPECT_EQ(e, c.e) << int(c.tabs) << " " << int(c.orientation);
  }
}

// With strips at both ends, three tabs split into two at the top and one at the bottom. Each strip
// shares its own 60 pixels, so the top tabs are 30 wide and the single bottom tab takes all 60.
TEST(ContainerLayout, TabbedRowsShareTheLength) {
  const TContainerGeometry g{ooVertical, kTabBegin | kTabEnd, 60, 200, 15};
  const QList<TScaleTab> tabs = TabbedTabs(g, 3, 2, 2);
  ASSERT_EQ(tabs.size(), 3);
  EXPECT_EQ(tabs[0], (TScaleTab{0, {0, 2, 30, 14}, tkTop}));
  EXPECT_EQ(tabs[1], (TScaleTab{1, {30, 2, 60, 14}, tkTop}));
  // The selected tab reaches the edge and 2 pixels further in.
  EXPECT_EQ(tabs[2], (TScaleTab{2, {0, 184, 60, 200}, tkBottom}));

  // In the horizontal case the tabs share the height of 60. The selected one spans 384 to 400, the
  // other is inset by 2 on both sides.
  const TContainerGeometry right{ooHorizontal, kTabEnd, 400, 60, 15};
  const QList<TScaleTab> rightTabs = TabbedTabs(right, 2, 0, 2);
  EXPECT_EQ(rightTabs[0], (TScaleTab{0, {384, 0, 400, 30}, tkRight}));
  EXPECT_EQ(rightTabs[1], (TScaleTab{1, {386, 30, 398, 60}, tkRight}));
}

// The last argument is the answer for a press that hits no tab. The value 7 is no valid index
// here, so it cannot be mistaken for a hit.
TEST(ContainerLayout, PressesSelectTheTabUnderThem) {
  const TContainerGeometry top{ooVertical, kTabEnd, 60, 200, 15};
  const TContainerGeometry both{ooVertical, kTabBegin | kTabEnd, 60, 200, 15};
  struct Case {
    const TContainerGeometry* g;
    int n, x, y, expected;
  };
  const Case cases[] = {
      {&top, 2, 10, 5, 0},   {&top, 2, 40, 5, 1},    {&top, 2, 59, 5, 1},
      {&top, 2, 40, 150, 7},  // the begin half has no tabs: nothing selected
      {&both, 3, 40, 5, 1},  {&both, 3, 40, 190, 2}, {&both, 3, 10, 190, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(TabbedHit(*c.g, c.n, c.x, c.y, 7), c.expected) << c.x << "," << c.y;

  // Start and length of each child: the first covers 1 to 30, the second 31 to 55, so 60 lies
  // beyond both. With tab strips at both ends the same press at 20 selects nothing.
  const QList<TChildSpan> children{{1, 30}, {31, 25}};
  EXPECT_EQ(UntabbedHit(top, children, 20, 5, 7), 0);
  EXPECT_EQ(UntabbedHit(top, children, 40, 5, 7), 1);
  EXPECT_EQ(UntabbedHit(top, children, 60, 5, 7), 7);
  EXPECT_EQ(UntabbedHit(both, children, 20, 5, 7), 7);
}

// Scales owned by the test, as the graph view owns them.
struct ContainerWithScales {
  // Members are destroyed in reverse order: the scales go first and leave the container, then
  // graph deletes the container as its child. Declaring graph last would turn this round.
  QWidget graph;
  TScaleContainer* container;
  std::vector<std::unique_ptr<TCustomScale>> scales;

  explicit ContainerWithScales(TObjectPosition position, int count) : container(new TScaleContainer(position, &graph)) {
    container->resize(30, 300);
    for (int i = 0; i < count; ++i) AddScale();
  }
  // The container keeps using the returned scale, while the vector owns it. Growing the vector
  // moves only the unique_ptrs, so the scales stay where they are.
  TCustomScale* AddScale() {
    scales.push_back(std::make_unique<TCustomScale>());
    scales.back()->SetUnit_(QStringLiteral("kWh/km"));  // a wide unit makes a thick scale
    container->InsertComponent(scales.back().get());
    return scales.back().get();
  }
  // Uses isVisibleTo because the graph widget is never shown, and isVisible would be false for
  // every scale.
  int DepthOfScales() const {
    int sum = 0;
    for (int i = 0; i < container->ScaleCount(); ++i)
      if (container->Scales(i)->isVisibleTo(container)) sum += container->Scales(i)->width();
    return sum;
  }
};

// Anything else is refused with an exception, whose text is compared in full. The container is
// still empty afterwards, and an index outside its scales gives null.
TEST(ScaleContainer, TakesOnlyScalesMenusAndActions) {
  TScaleContainer container(opLeft);
  QPushButton button;
  try {
    container.InsertComponent(&button);
    FAIL() << "a button was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Child of TScaleContainer should be TCustomScale , TPopupMenu or TKXMenuItem"));
  }
  EXPECT_EQ(container.Scales(0), nullptr);
  EXPECT_EQ(container.Scales(-1), nullptr);
}

TEST(ScaleContainer, SizesItselfToItsScalesSideBySideOrTabbed) {
  ContainerWithScales c(opLeft, 2);
  // The container started 30 pixels wide, so a single scale thicker than that proves that it had
  // to grow.
  ASSERT_GT(c.container->Scales(0)->width(), 30);
  // The container adds 3 pixels to the scales it shows, whether that is both side by side or just
  // the selected one.
  EXPECT_EQ(c.container->width(), c.DepthOfScales() + 3);
  EXPECT_EQ(c.container->Scales(1)->x(), c.container->Scales(0)->x() + c.container->Scales(0)->width());
  c.container->SetTabbed(true);
  EXPECT_FALSE(c.container->Scales(1)->isVisibleTo(c.container));
  EXPECT_EQ(c.container->width(), c.container->Scales(0)->width() + 3);
  c.container->ShowTab(1);
  EXPECT_TRUE(c.container->Scales(1)->isVisibleTo(c.container));
  EXPECT_FALSE(c.container->Scales(0)->isVisibleTo(c.container));
  c.container->SetTabbed(false);
  EXPECT_EQ(c.DepthOfScales(), c.container->Scales(0)->width() + c.container->Scales(1)->width());

  c.container->SetTabPosition(kTabNone);
  c.container->SetTabbed(true);  // no tabs to choose from
  EXPECT_FALSE(c.container->Tabbed());
}

// Triggering a checkable QAction flips its mark before its handlers run. The container therefore
// has to bring the mark back in line with its own state, above all when it refuses the change.
TEST(ScaleContainer, ThePopupsTabbedEntryIsMarkedOnlyWhileTheScalesAreTabbed) {
  ContainerWithScales c(opLeft, 2);
  auto* popup = c.container->findChild<QMenu*>(QStringLiteral("ContainerPopup"));
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->actions().size(), 1);
  QAction* tabbed = popup->actions()[0];
  EXPECT_EQ(tabbed->objectName(), QStringLiteral("Tabbed"));
  EXPECT_EQ(tabbed->text(), UIString(KXID_TABBED));
  EXPECT_TRUE(tabbed->isCheckable());
  EXPECT_FALSE(tabbed->isChecked());
  tabbed->trigger();
  EXPECT_TRUE(c.container->Tabbed());
  EXPECT_TRUE(tabbed->isChecked());
  tabbed->trigger();
  EXPECT_FALSE(c.container->Tabbed());
  EXPECT_FALSE(tabbed->isChecked());

  c.container->SetTabPosition(kTabNone);
  tabbed->trigger();  // refused: there are no tabs
  EXPECT_FALSE(c.container->Tabbed());
  EXPECT_FALSE(tabbed->isChecked());
}

// One container gets its spaces through separate calls, the other in one call. Setting one end
// must leave the other alone, and the scales of both containers must end up equal.
TEST(ScaleContainer, BeginAndEndSpacesAreSetOneAtATimeAndReachTheScales) {
  ContainerWithScales one(opLeft, 2), both(opLeft, 2);
  one.container->SetSpaces(10, 5);
  one.container->SetBeginSpace(12);
  EXPECT_EQ(one.container->BeginSpace(), 12);
  EXPECT_EQ(one.container->EndSpace(), 5);
  one.container->SetEndSpace(7);
  EXPECT_EQ(one.container->BeginSpace(), 12);
  EXPECT_EQ(one.container->EndSpace(), 7);
  both.container->SetSpaces(12, 7);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(one.container->Scales(i)->BeginSpace(), both.container->Scales(i)->BeginSpace()) << i;
    EXPECT_EQ(one.container->Scales(i)->EndSpace(), both.container->Scales(i)->EndSpace()) << i;
  }
}

// A scale can leave by RemoveScale, which also clears its parent, or by being destroyed while
// inserted. The emptied bottom container shrinks from its set height to 15, the left one keeps its
// width.
TEST(ScaleContainer, RemovingTheLastScale) {
  ContainerWithScales bottom(opBottom, 1);
  bottom.container->resize(300, 40);
  bottom.container->RemoveScale(bottom.scales[0].get());
  EXPECT_EQ(bottom.container->ScaleCount(), 0);
  EXPECT_EQ(bottom.container->height(), 15);
  EXPECT_EQ(bottom.scales[0]->parent(), nullptr);

  ContainerWithScales left(opLeft, 1);
  // Taken while the scale is still inserted, to compare with the width after it has gone.
  const int width = left.container->width();
  left.scales[0].reset();  // a destroyed scale leaves too
  EXPECT_EQ(left.container->ScaleCount(), 0);
  EXPECT_EQ(left.container->width(), width);
}

TEST(ScaleContainer, ALoneBaseScaleHasNoTabs) {
  TScaleContainer container(opBottom);
  // Tabs are asked for before any scale is there. The lone base scale overrides that, and the tab
  // position comes back once the scale is removed.
  container.SetTabbed(true);
  TSourceTimeScale base;
  container.InsertComponent(&base);
  EXPECT_EQ(container.TabPosition(), kTabNone);
  EXPECT_FALSE(container.Tabbed());
  EXPECT_TRUE(container.Tabs().isEmpty());
  container.RemoveScale(&base);
  EXPECT_EQ(container.TabPosition(), kTabEnd);
}

// Hidden scales stay inserted but must not count in the required size or begin space.
TEST(ScaleContainer, HiddenScalesNeedNoRoom) {
  ContainerWithScales c(opLeft, 2);
  const QFontMetrics metrics = c.container->fontMetrics();
  EXPECT_GT(c.container->RequiredSize(metrics), 0);
  for (auto& scale : c.scales) scale->hide();
  EXPECT_EQ(c.container->RequiredSize(metrics), 0);
  EXPECT_EQ(c.container->RequiredBeginSpace(metrics), 0);
}

TEST(ScaleContainer, PrintsVisibleScalesSideBySide) {
  ContainerWithScales c(opLeft, 2);
  c.scales[0]->SetColor(RGBColor(255, 0, 0));
  c.scales[1]->SetColor(RGBColor(0, 0, 255));
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Measured with the font of the painter, which can differ from the font on screen, so the widget
  // widths would not give the borders of the printed strips.
  const int first = c.scales[0]->RequiredSize(painter.fontMetrics());
  const int second = c.scales[1]->RequiredSize(painter.fontMetrics());
  c.container->PrintTo(painter, {0, 0, 300, 200}, {0, 10, 300, 190}, nullptr);
  // Hidden only after the first print, so the second image shows what the missing scale changes:
  // blue moves to the left edge, where red was.
  c.scales[0]->hide();
  QImage hidden(300, 200, QImage::Format_RGB32);
  hidden.fill(Qt::white);
  QPainter hiddenPainter(&hidden);
  c.container->PrintTo(hiddenPainter, {0, 0, 300, 200}, {0, 10, 300, 190}, nullptr);
  // Both painters have to finish before the pixels of their images are read.
  painter.end();
  hiddenPainter.end();
  // Each scale fills its own strip with its background; nothing beyond them.
  EXPECT_EQ(image.pixel(1, 100), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(first + 1, 100), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(first + second + 1, 100), qRgb(255, 255, 255));
  EXPECT_EQ(hidden.pixel(1, 100), qRgb(0, 0, 255));  // a hidden scale takes no room
}

TEST(ScaleContainer, RightPressNeverSelectsATab) {
  ContainerWithScales c(opLeft, 2);
  c.container->SetTabbed(true);
  // Close to the right edge and 5 pixels from the top, which is inside the second of two tabs
  // sharing the strip.
  const QPointF at(c.container->width() - 3, 5);
  QMouseEvent right(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  // Delivers the press directly and returns after it was handled, so the widget need not be shown
  // and the state can be checked at once.
  QCoreApplication::sendEvent(c.container, &right);
  EXPECT_EQ(c.container->OnTab(), 0);
  QMouseEvent left(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(c.container, &left);
  EXPECT_EQ(c.container->Pressed(), 1);
  EXPECT_EQ(c.container->OnTab(), 1);
}

TEST(ScaleContainer, TabsShowOneBandPerSourceColour) {
  ContainerWithScales c(opLeft, 1);
  c.scales[0]->SetColors({RGBColor(255, 0, 0), RGBColor(0, 255, 0), RGBColor(0, 0, 255)});
  const QList<TScaleTab> tabs = c.container->Tabs();
  ASSERT_EQ(tabs.size(), 1);
  const TRect r = tabs[0].R;
  QImage image(c.container->size(), QImage::Format_RGB32);
  // Paints the widget into the image without showing it.
  c.container->render(&image);
  // Three pixels of the tab are not part of the bands. The points at 1/6, 1/2 and 5/6 of the rest
  // are the middles of three equal bands; for a length of 30 they lie at 5, 15 and 25.
  const int y = (r.Top + r.Bottom) / 2, length = r.Right - r.Left - 3;
  EXPECT_EQ(image.pixel(r.Left + 1 + length / 6, y), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(r.Left + 1 + length / 2, y), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(r.Left + 1 + 5 * length / 6, y), qRgb(0, 0, 255));
}

// The stream works on memory, so memory has to be declared before it: it is then built first and
// destroyed last.
struct SavedContainer {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = nullptr;
};

TEST(ScaleContainer, AxisContainerChunkRoundTrip) {
  ContainerWithScales source(opLeft, 2);
  // Gives the second scale a maximum by which it can be recognised after loading.
  source.scales[1]->SetMinMaxVal(0, 5);
  source.scales[1]->SetRangeFixed(true);
  source.container->SetTabbed(true);
  source.container->ShowTab(1);
  SavedContainer saved;
  saved.chunk = saved.iff->Root();
  bool parent = true;
  source.container->SaveToIFFStream(saved.iff.get(), saved.chunk, parent, 0);

  TIFFHelper h(saved.iff.get(), saved.chunk);
  EXPECT_EQ(h.ReadDWORD("ALIG", 0), 2u);
  EXPECT_EQ(h.ReadDWORD("SCLA", 0), 1u);
  // The shown tab is stored by its index, here the second scale.
  EXPECT_EQ(h.ReadDWORD("FOCI", 0), 1u);
  int axes = 0;
  // The first search looks inside the container chunk, the following ones continue from the axis
  // found last, until none is left.
  for (PChunkItem a = saved.iff->FindStdChunkIn(saved.chunk, {"RIFF", "AXIS"}, 1); a;
       a = saved.iff->FindStdChunkBelow(a, {"RIFF", "AXIS"}, 1))
    ++axes;
  EXPECT_EQ(axes, 2);

  ContainerWithScales loaded(opLeft, 0);
  // Loading creates no scales by itself. It asks for one per stored axis through this callback,
  // and the test keeps the ownership.
  loaded.container->OnScaleNeeded = [&](TScaleContainer*, TIFFStream*, PChunkItem, uint32_t, TCustomScale*& scale) {
    loaded.scales.push_back(std::make_unique<TCustomScale>());
    scale = loaded.scales.back().get();
  };
  loaded.container->LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  ASSERT_EQ(loaded.container->ScaleCount(), 2);
  EXPECT_TRUE(loaded.container->Tabbed());
  EXPECT_EQ(loaded.container->OnTab(), 1);
  EXPECT_EQ(loaded.container->Scales(1)->MaxVal(), 5);

  // A damaged focus shows the first scale; a refused scale is skipped.
  h.WriteDWORD("FOCI", 9);
  ContainerWithScales damaged(opLeft, 0);
  damaged.container->OnScaleNeeded = [&](TScaleContainer*, TIFFStream*, PChunkItem, uint32_t, TCustomScale*& scale) {
    // Returning without setting scale refuses the axis, so of the two stored axes just the first
    // gets a scale.
    if (!damaged.scales.empty()) return;
    damaged.scales.push_back(std::make_unique<TCustomScale>());
    scale = damaged.scales.back().get();
  };
  damaged.container->LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  EXPECT_EQ(damaged.container->ScaleCount(), 1);
  // Index 9 is out of range, so loading falls back to 0, and that scale has to be visible rather
  // than none.
  EXPECT_EQ(damaged.container->OnTab(), 0);
  EXPECT_TRUE(damaged.container->Scales(0)->isVisibleTo(damaged.container));
}

}  // namespace
