/*
 * Tests the helpers around a graph's drawing: a region list that maps a point to a tag, the
 * geometry and painting of the warning symbol, point and text routines, and the clipping warnings.
 * The warning tests run on a three-channel test instrument whose channels return data sets with
 * chosen flags. Those flags pass from the data set through the source to GetSourceWarningFlags,
 * and GetSourcesWarningText turns them into a list of names. The strings and the detection setting
 * outlast a single test, so the fixture prepares both before a test and clears them afterwards.
 */
#include "graph/draw_shape.h"
#include "graph/region_list.h"
#include "graph/signal_clipping.h"

#include "core/resources/tests/app_environment.h"
#include "core/resources/detect_clipping.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "data/data_factory.h"
#include "instruments/tests/test_instrument.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/tests/graph_test_objects.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(RegionList, FirstAddedRegionWinsAndClearForgetsAll) {
  TRegionList list;
  // The tag starts with a value so that the test can see a failed search invalidate it.
  QVariant tag = 5;
  EXPECT_FALSE(list.SearchRegion(1, 1, tag));
  EXPECT_FALSE(tag.isValid());
  list.AddRegion(QRegion(0, 0, 10, 10), QStringLiteral("first"));
  list.AddRegion(QRegion(5, 5, 10, 10), QStringLiteral("second"));
  // (7, 7) lies in both regions and must give the one added first. (12, 12) lies in the second
  // region alone, which spans 5 to 14 on both axes.
  ASSERT_TRUE(list.SearchRegion(7, 7, tag));
  EXPECT_EQ(tag.toString(), "first");
  ASSERT_TRUE(list.SearchRegion(12, 12, tag));
  EXPECT_EQ(tag.toString(), "second");
  EXPECT_FALSE(list.SearchRegion(20, 20, tag));
  list.Clear();
  EXPECT_FALSE(list.SearchRegion(7, 7, tag));
}

TEST(DrawShape, WarningSymbolPartsFollowItsSize) {
  // The apex P0 is at (size / 2, M), and the base corners are at M and M + E: for 27 that is (13,
  // 1), (1, 25) and (25, 25). The bar is L wide, and so is the dot. The dot is also L high at 27
  // and 44, but one pixel high at 12.
  struct Case {
    int size;
    int L, M, E;
    TPoint p0, p1, p2;
    TRect bar, dot;
  };
  const Case cases[] = {
      {27, 2, 1, 24, {13, 1}, {1, 25}, {25, 25}, {13, 6, 15, 18}, {13, 20, 15, 22}},
      {44, 4, 2, 40, {22, 2}, {2, 42}, {42, 42}, {21, 12, 25, 28}, {21, 32, 25, 36}},
      {12, 2, 1, 10, {6, 1}, {1, 11}, {11, 11}, {6, 6, 8, 7}, {6, 8, 8, 9}},
  };
  for (const Case& c : cases) {
    const TWarningSymbolGeometry g = WarningSymbolGeometry(0, 0, c.size);
    EXPECT_EQ(g.L, c.L) << c.size;
    EXPECT_EQ(g.M, c.M) << c.size;
    EXPECT_EQ(g.E, c.E) << c.size;
    EXPECT_EQ(g.P0, c.p0) << c.size;
    EXPECT_EQ(g.P1, c.p1) << c.size;
    EXPECT_EQ(g.P2, c.p2) << c.size;
    EXPECT_EQ(g.Bar, c.bar) << c.size;
    EXPECT_EQ(g.Dot, c.dot) << c.size;
  }
}

TEST(DrawShape, WarningRegionCoversTheHaloAndDrawingKeepsPenAndBrush) {
  const QRegion halo = CreateWarningSymbolRegion(0, 0, 27, true);  // (13, -3), (-1, 27), (28, 27)
  EXPECT_TRUE(halo.contains(QPoint(13, -2)));
  EXPECT_TRUE(halo.contains(QPoint(0, 26)));
  EXPECT_FALSE(halo.contains(QPoint(0, 0)));
  // Without the halo the apex stays at y = 1, so a point at y = −2 is outside.
  EXPECT_FALSE(CreateWarningSymbolRegion(0, 0, 27, false).contains(QPoint(13, -2)));

  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // The pen and brush differ from the symbol's own colours, so a state that DrawWarningSymbol
  // failed to restore would show. They are read before end(), while the painter is still active.
  p.setPen(QPen(Qt::green, 5));
  p.setBrush(Qt::blue);
  DrawWarningSymbol(p, 4, 4, 27, RGBColor(255, 0, 0), RGBColor(255, 255, 0), true);
  EXPECT_EQ(p.pen().color(), QColor(Qt::green));
  EXPECT_EQ(p.pen().width(), 5);
  EXPECT_EQ(p.brush().color(), QColor(Qt::blue));
  p.end();
  EXPECT_EQ(image.pixelColor(4 + 13, 4 + 10), QColor(255, 0, 0));   // the exclamation bar
  // In row 20 the triangle's left side is near x = 3.5 and the dot begins at 13, so x = 8 hits the
  // plain fill.
  EXPECT_EQ(image.pixelColor(4 + 8, 4 + 20), QColor(255, 255, 0));  // inside the triangle
}

TEST(DrawShape, PointRoutinesTruncateTowardZero) {
  // A default matrix is the identity, so just the scale and the offset are set. The values tell
  // truncation from its alternatives: flooring would turn −0.5 into −1, and rounding would turn
  // 2.9 into 3.
  D2D_MATRIX_3X2_F m;
  m._11 = 0.5f;
  m._22 = 0.5f;
  m._31 = -1.0f;
  m._32 = 2.4f;
  // (1, 1) maps to (-0.5, 2.9): truncated to (0, 2).
  EXPECT_EQ(TransformPoints({{1, 1}, {6, 2}}, m), (TPointArray{{0, 2}, {2, 3}}));
  // The corners come back as four points, starting at the top left and going round by the top
  // right, because a transformed rectangle need not stay upright.
  EXPECT_EQ(TransformRect({0, 0, 4, 2}, D2D_MATRIX_3X2_F{}), (TPointArray{{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
  EXPECT_EQ(OffsetPoints({{1, 2}}, 3, -4), (TPointArray{{4, -2}}));
  EXPECT_EQ(RectTopRight({1, 2, 3, 4}), (TPoint{3, 2}));
  EXPECT_EQ(RectBottomLeft({1, 2, 3, 4}), (TPoint{1, 4}));
}

TEST(DrawShape, RegionFollowsThePaintersTranslation) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter p(&image);
  p.translate(3, 4);
  QRegion r(0, 0, 2, 2);
  // The region is changed in place: its origin moves from (0, 0) to the painter's translation (3,
  // 4) and its size stays.
  OffsetRgnToViewport(p, r);
  EXPECT_EQ(r.boundingRect(), QRect(3, 4, 2, 2));
}

namespace {

// A channel whose data set carries the given flags.
class TFlagChannel : public TTestChannel {
 public:
  template <class THW>
  TFlagChannel(THW* hw, int32_t channelNr) : TTestChannel(hw, channelNr) {}
  // Returns null until SetFlags has built a data set.
  TKXDataPtr GetData() override { return data; }
  void SetFlags(uint32_t flags) {
    const auto factory = CreateDataFactory(nullptr);
    factory->SetDelta(1);
    factory->SetFlags(flags);
    data = factory->Build();
  }
  TKXDataPtr data;
};

using TFlagHW = TTestHWOf<TCustomHW, TFlagChannel>;

class SourceWarnings : public AppEnvironmentTest {
 protected:
  // The joining words and the aliases are set here, so expected texts do not depend on a language
  // file. The channel pointers are borrowed from hw, which must stay alive while they are used.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_AND, "and");
    UIStrings->AddItem(KXID_OR, "or");
    FinalizeDetectClipping();
    hw = ComPtr<TFlagHW>(NewObject<TFlagHW>(3, 0x3, 0x3 | SettingBit(scope_setting::Enabled)));  // sinks enable them
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
      channel[i] = static_cast<TFlagChannel*>(hw->ChannelObject(i));
      channel[i]->SetAlias(names[i]);
      source[i] = QueryAs<ISource>(hw->GetChannel(i));
    }
  }
  // Sinks are hidden before the instrument that feeds them, and the strings go before the base
  // class takes its environment down.
  void TearDown() override {
    hide.HideAll();
    hw->HideNotify();
    UIStrings.reset();
    FinalizeDetectClipping();
    AppEnvironmentTest::TearDown();
  }
  QString Name(int i) const { return source[i]->GetName(0, nfAliasIfAvailable | nfShort); }
  ComPtr<graph_test::TSink> SinkOf(std::initializer_list<ISource*> sources) {
    auto sink = hide(graph_test::Sink());
    for (ISource* s : sources) sink->ConnectSource(s);
    return sink;
  }

  ComPtr<TFlagHW> hw;
  TFlagChannel* channel[3] = {};
  ComPtr<ISource> source[3];
  THideAtEnd hide;
};

}  // namespace

TEST_F(SourceWarnings, OnlyTheClippingChannelWarnsAndIsNamed) {
  auto sink = SinkOf({source[0].get(), source[1].get()});
  // Bit 1 is set along with 16 but is missing from the result, so GetSourceWarningFlags passes on
  // the warning bits and drops the rest.
  channel[1]->SetFlags(16 | 1);
  EXPECT_EQ(GetSourceWarningFlags(source[0].get()), 0u);
  EXPECT_EQ(GetSourceWarningFlags(source[1].get()), 16u);
  TChannelArray channels;
  CollectChannels(sink.get(), channels);  // upstream through the sink
  ASSERT_EQ(channels.size(), 2);
  EXPECT_TRUE(SameInterface(channels[0].get(), hw->GetChannel(0).get()));
  EXPECT_EQ(GetSourcesWarningText({source[0], source[1]}), Name(1));
  EXPECT_TRUE(HasSourceWarning(source[1].get()));
}

TEST_F(SourceWarnings, TextNamesTheWarningChannelsOrAllOfThemEachOnce) {
  // While no channel warns, the text names all the sources given, joined by "or". Once some warn,
  // it names those alone, joined by "and", and a source passed twice appears once.
  EXPECT_EQ(GetSourcesWarningText({source[0], source[1], source[2]}), Name(0) + " or " + Name(1) + " or " + Name(2));
  channel[0]->SetFlags(8);
  channel[2]->SetFlags(24);
  EXPECT_EQ(GetSourcesWarningText({source[0], source[1], source[2], source[0]}), Name(0) + " and " + Name(2));
  TChannelArray channels;
  CollectChannels(source[0].get(), channels);
  CollectChannels(source[0].get(), channels);
  EXPECT_EQ(channels.size(), 1);
}

TEST_F(SourceWarnings, DetectClippingOffSilencesEverything) {
  channel[0]->SetFlags(8);
  EXPECT_EQ(GetSourceWarningFlags(source[0].get()), 8u);
  // The flag is seen once before the setting changes, which shows that the later zero comes from
  // the setting. Reset and FinalizeDetectClipping must both follow the write and precede the next
  // query.
  WriteFile(ConfigIni(), "[Instrument]\nDetectClipping=0\n");
  Reset();
  FinalizeDetectClipping();
  EXPECT_EQ(GetSourceWarningFlags(source[0].get()), 0u);
  EXPECT_EQ(GetSourcesWarningText({source[0]}), "");
}

TEST(DrawShape, RotatedTextRunsDownwardForNinetyDegrees) {
  QImage image(60, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  p.setBrush(Qt::blue);
  TextOutRotated(&p, 30, 5, QStringLiteral("HHHH"), 90);
  // A null painter is accepted and the call returns without drawing.
  TextOutRotated(nullptr, 30, 5, QStringLiteral("ignored"), 90);
  EXPECT_EQ(p.brush().color(), QColor(Qt::blue));
  p.end();
  int left = 0, right = 0, below = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Any pixel that is not pure white counts as ink, including the pale ones that smoothing
      // leaves at the glyphs' edges.
      if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
      (x <= 30 ? left : right)++;
      if (y > 20) ++below;
    }
  EXPECT_GT(left, 0);
  EXPECT_EQ(right, 0);  // the glyphs' tops face the right
  EXPECT_GT(below, 0);
}
