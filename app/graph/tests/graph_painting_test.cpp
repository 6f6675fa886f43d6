// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of a whole graph, painted offscreen and compared over the plotting area with images
// computed from the model: the draw arrays, the background and the cursor positions.
#include "graph/dx_graph.h"

#include "core/resources/detect_clipping.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "data/data_factory.h"
#include "graph/coupled_scale.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/scale_settings.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/sink_line.h"
#include "graph/xy_clip_marks.h"
#include "graph/xy_curve.h"
#include "signals/tests/graph_test_objects.h"
#include "workers/bridges/source2.h"

#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Samples in a buffer, and a data set whose flags report clipping.
class TDataSource : public graph_test::TSource, public virtual ISource2 {
 public:
  using TSource::TSource;
  void* GetDataPointer() override { return samples.data(); }
  TKXDataPtr GetData() override { return data; }
  void SetClipFlags(uint32_t flags) {
    const auto factory = CreateDataFactory(nullptr);
    factory->SetDelta(1);
    factory->SetFlags(flags);
    data = factory->Build();
  }
  std::vector<int16_t> samples;
  TKXDataPtr data;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISource2::IID) return Provide<ISource2>(this, obj);
    return TSource::GetOwnInterface(iid, obj);
  }
};

// A spectrum of Float64 bins.
class TSpectrumSource : public graph_test::TSource {
 public:
  using TSource::TSource;
  void* GetDataPointer() override { return bins.data(); }
  std::vector<double> bins;
};

struct PaintFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;

  void SetUp() override {
    view.resize(400, 300);
    window.show();
    graph.Grid().Visible = false;  // grid dots would mix into the exclusive-or pictures
    graph.Settings().StoreSmoothDrawing(false);
  }

  // An Int16 source over the full code range: a sawtooth, so every column shows a stretch.
  ComPtr<TDataSource> Source(int64_t n) {
    auto source = hide(ComPtr<TDataSource>(NewObject<TDataSource>(nullptr)));
    source->SetDataTypeSI(dtInt16);
    source->SetMinMaxVal(-1, 1, true);
    source->SetSampleFrequency(1000);
    source->samples.resize(size_t(n));
    for (int64_t i = 0; i < n; ++i) source->samples[size_t(i)] = int16_t((i * 997) % 65536 - 32768);
    source->SetDataSize(n);
    return source;
  }

  TSinkLine* Line(ISource* source) {
    TSinkLine* line = graph.NewLine();
    line->SetColor(0x00FFC0);
    line->ConnectSource(source);
    return line;
  }

  // A trace of the graph, now an XY graph, from its Y and X sources, on scales of its own.
  struct TXYTrace {
    TSinkLine* line;
    TCoupledScale *vertical, *horizontal;
  };
  TXYTrace XYTrace(ISource* y, ISource* x, TDrawStyle style) {
    graph.SetGraphType(gtXY);
    TSinkLine* line = graph.NewLine();
    line->SetColor(0x00FFC0);
    line->DrawStyle = style;
    line->ConnectSource(y);
    line->ConnectSource(x);
    auto* vertical = new TCoupledScale(ooVertical, opLeft, &graph.LeftScales(), &graph);
    auto* horizontal = new TCoupledScale(ooHorizontal, opBottom, &graph.BottomScales(), &graph);
    EXPECT_TRUE(vertical->Connect(line));
    EXPECT_TRUE(horizontal->Connect(line));
    return {line, vertical, horizontal};
  }

  // The plotting area of what a paint shows now, without its last row and column (a rectangle
  // fill leaves them out).
  QImage Painted() { return graph.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(Area()); }
  QImage Shown() { return graph.WindowImage().copy(Area()); }
  QRect Area() const {
    const TRect& r = graph.DrawRect();
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  }

  QImage Background() const {
    QImage image(Area().size(), QImage::Format_RGB32);
    image.fill(ToQColor(graph.Settings().BackGndColor()));
    return image;
  }
  // Every column of the draw array shows exactly its rows Min to Max in the trace colour.
  QImage Model(const TSinkLine& line) const {
    QImage image = Background();
    const TDrawArray& columns = line.DrawMinMax().New;
    for (int i = 0; i < columns.size() && i < image.width(); ++i)
      for (int y = std::max<int>(columns[i].Min, 0); y <= columns[i].Max && y < image.height(); ++y)
        image.setPixelColor(i, y, ToQColor(line.Color()));
    return image;
  }
};

}  // namespace

TEST_F(PaintFixture, AnEmptyNightGraphShowsItsBackgroundAndGrid) {
  graph.Grid().Visible = true;
  const QImage painted = Painted();
  QImage model = Background();
  {
    QPainter p(&model);
    graph.Grid().Draw(p, QPoint(0, 0));
  }
  EXPECT_EQ(graph.Settings().BackGndColor(), 0x000000);
  EXPECT_EQ(painted, model);
}

TEST_F(PaintFixture, EveryColumnShowsItsRowsMinToMax) {
  for (bool onlyOnPaint : {true, false}) {
    graph.SetDrawOnlyOnPaint(onlyOnPaint);
    TSinkLine* line = Line(Source(5000).get());
    graph.InvalidateAll();
    const QImage painted = Painted();
    ASSERT_EQ(line->DrawMinMax().New.size(), RectWidthIncl(graph.DrawRect()) - 1);
    EXPECT_NE(painted, Background());
    EXPECT_EQ(painted, Model(*line)) << onlyOnPaint;
    line->HideNotify();
  }
}

TEST_F(PaintFixture, TheWindowShowsTheTracesBetweenTheScales) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (bool onlyOnPaint : {true, false}) {
    graph.SetDrawOnlyOnPaint(onlyOnPaint);
    TSinkLine* line = Line(Source(5000).get());
    graph.InvalidateAll();
    // A paint through the window itself, whose exposed part of the graph the scales cut apart.
    window.repaint();
    const QImage screen = window.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull());
    const QRect plot = Area().translated(graph.mapToGlobal(QPoint(0, 0)) - window.screen()->geometry().topLeft());
    EXPECT_EQ(screen.copy(plot), Model(*line)) << onlyOnPaint;
    line->HideNotify();
  }
}

TEST_F(PaintFixture, OverlappingTracesCombineByExclusiveOr) {
  for (bool onlyOnPaint : {true, false}) {
    graph.SetDrawOnlyOnPaint(onlyOnPaint);
    std::vector<TSinkLine*> lines;
    std::vector<ComPtr<TDataSource>> sources;
    const TColor colours[] = {0x00FFC0, 0xFF4010, 0x3060FF};
    for (int k = 0; k < 3; ++k) {
      sources.push_back(Source(4000 + 1500 * k));
      for (int16_t& s : sources.back()->samples) s = int16_t(s / (k + 1) + 4000 * k);
      lines.push_back(Line(sources.back().get()));
      lines.back()->SetColor(colours[k]);
    }
    graph.InvalidateAll();
    const QImage painted = Painted();
    // Each trace flips its pixels by its colour against the background, whichever draws first.
    QImage model = Background();
    const QRgb back = ToQColor(graph.Settings().BackGndColor()).rgb();
    for (const TSinkLine* line : lines) {
      const QRgb flip = (ToQColor(line->Color()).rgb() ^ back) & 0xFFFFFF;
      const TDrawArray& columns = line->DrawMinMax().New;
      for (int i = 0; i < columns.size() && i < model.width(); ++i)
        for (int y = std::max<int>(columns[i].Min, 0); y <= columns[i].Max && y < model.height(); ++y)
          model.setPixel(i, y, model.pixel(i, y) ^ flip);
    }
    EXPECT_EQ(painted, model) << onlyOnPaint;
    for (TSinkLine* line : lines) line->HideNotify();
  }
}

TEST_F(PaintFixture, NewDataOnADirectGraphLeavesNoResidue) {
  graph.SetDrawOnlyOnPaint(false);
  auto source = Source(3000);
  TSinkLine* line = Line(source.get());
  Painted();
  ASSERT_FALSE(graph.DrawRectNeedsPaint());
  for (int16_t& s : source->samples) s = int16_t(s / 3 + 1000);
  line->MarkOtherData();
  line->Redraw();  // draws at once, erasing the old picture by exclusive or
  const QImage direct = Shown();
  EXPECT_EQ(direct, Model(*line));
  graph.InvalidateAll();
  EXPECT_EQ(Painted(), direct);
}

TEST_F(PaintFixture, TheWindowImageHoldsWhatEachPaintShowedUntilTheNext) {
  // Drawing only on paint, new data frees the back buffer the last paint showed.
  graph.SetDrawOnlyOnPaint(true);
  auto source = Source(3000);
  TSinkLine* line = Line(source.get());
  const TRect& r = graph.DrawRect();
  const QRect plot(r.Left, r.Top, RectWidthIncl(r), RectHeightIncl(r));
  const QImage first = Painted();
  EXPECT_EQ(first, Model(*line));
  for (int16_t& s : source->samples) s = int16_t(s / 3 + 1000);
  graph.InvalidateAll();
  EXPECT_EQ(Shown(), first);
  const QImage second = Painted();
  EXPECT_NE(second, first);
  EXPECT_EQ(Shown(), second);

  // Without a trace the graph fills the window image's plot but for its last row and column,
  // which keep those of the last picture shown: the background.
  line->HideNotify();
  graph.InvalidateAll();
  EXPECT_EQ(Painted(), Background());
  QImage edges(plot.size(), QImage::Format_RGB32);
  edges.fill(ToQColor(graph.Settings().BackGndColor()));
  EXPECT_EQ(graph.WindowImage().copy(plot), edges);
}

TEST_F(PaintFixture, AGraphThatLosesItsTraceKeepsTheLastRowAndColumnOfThePictureItShowed) {
  // As above, with the window image never looked at before.
  graph.SetDrawOnlyOnPaint(true);
  auto source = Source(3000);
  TSinkLine* line = Line(source.get());
  const QImage painted = Painted();
  EXPECT_EQ(painted, Model(*line));
  line->HideNotify();
  graph.InvalidateAll();
  EXPECT_EQ(Painted(), Background());
  const TRect& r = graph.DrawRect();
  QImage edges(RectWidthIncl(r), RectHeightIncl(r), QImage::Format_RGB32);
  edges.fill(ToQColor(graph.Settings().BackGndColor()));
  EXPECT_EQ(graph.WindowImage().copy(r.Left, r.Top, edges.width(), edges.height()), edges);
}

TEST_F(PaintFixture, HidingATraceRestoresTheBackground) {
  graph.SetDrawOnlyOnPaint(false);
  TSinkLine* line = Line(Source(2000).get());
  ASSERT_NE(Painted(), Background());
  // Erasing draws the picture once more.
  line->EraseNow();
  EXPECT_EQ(Shown(), Background());
  line->SetVisible(false);
  EXPECT_EQ(Painted(), Background());
}

TEST_F(PaintFixture, ThePlottingRectangleNeverFallsBelowTwoByTwo) {
  view.resize(20, 20);
  const TRect& r = graph.DrawRect();
  EXPECT_GE(r.Right, r.Left + 1);
  EXPECT_GE(r.Bottom, r.Top + 1);
  Painted();  // paints without faults
}

TEST_F(PaintFixture, ThreeBorderFramesSurroundThePlottingArea) {
  graph.SetScreenBorderSize(3);
  graph.SetScreenBorderColor(0x0000FF);
  graph.grab();
  // The graph's own picture: the outermost frame on the right and at the bottom lies under the
  // scale containers there.
  const QImage image = graph.WindowImage();
  const TRect& r = graph.DrawRect();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(image.pixelColor(r.Left - k, r.Top + 10), QColor(Qt::red)) << k;
    EXPECT_EQ(image.pixelColor(r.Right + k, r.Top + 10), QColor(Qt::red)) << k;
    EXPECT_EQ(image.pixelColor(r.Left + 10, r.Top - k), QColor(Qt::red)) << k;
    EXPECT_EQ(image.pixelColor(r.Left + 10, r.Bottom + k), QColor(Qt::red)) << k;
  }
  EXPECT_NE(image.pixelColor(r.Left + 10, r.Top + 10), QColor(Qt::red));
}

// The view's margin keeps its graph off its edges; the graph's margin shows the graph's own
// colour around its scales and plot, which lie inside it, also where no scale separates the plot
// from the margin.
TEST_F(PaintFixture, BordersOfViewAndGraphFrameTheScalesAndThePlot) {
  const TColor own = 0x00A0FF;
  graph.Grid().Visible = true;
  Line(Source(2000).get());
  for (const bool controls : {true, false}) {
    SCOPED_TRACE(controls ? "with controls" : "without controls");
    graph.SetShowControls(controls);
    view.SetBorderWidth(5);
    graph.SetBorderWidth(2);
    graph.SetColor(own);
    EXPECT_EQ(graph.geometry(), QRect(5, 5, 390, 290));
    const QImage image = graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inner = image.rect().adjusted(2, 2, -2, -2);
    int wrong = 0;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        wrong += !inner.contains(x, y) && image.pixelColor(x, y) != ToQColor(own);
    EXPECT_EQ(wrong, 0) << "margin pixels not in the graph's colour";
    for (const QWidget* child : graph.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible()) {
        EXPECT_TRUE(inner.contains(child->geometry())) << child->metaObject()->className();
      }
    const TRect r = graph.DrawRect();
    EXPECT_TRUE(inner.contains(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1))));
    EXPECT_NE(image.pixelColor(r.Left + 10, r.Top + 10), ToQColor(own));

    // Back to no margins: the plot reaches the edges its scales leave again.
    graph.SetBorderWidth(0);
    view.SetBorderWidth(0);
    EXPECT_EQ(graph.geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(graph.DrawRect().Left, r.Left - 2);
    EXPECT_EQ(graph.DrawRect().Top, r.Top - 2);
  }
}

TEST_F(PaintFixture, CursorsOutsideTheRangeAreBeforeOrAfterAndEqualOnesSitAPixelApart) {
  graph.HCursors()[0] = std::make_unique<TGraphHorizontalCursor>();
  graph.HCursors()[1] = std::make_unique<TGraphHorizontalCursor>();
  graph.VCursors()[0] = std::make_unique<TGraphCursor>();
  graph.VCursors()[1] = std::make_unique<TGraphCursor>();
  graph.HCursors()[0]->SetPosition(0.5);
  graph.HCursors()[1]->SetPosition(0.5);
  graph.VCursors()[0]->SetPosition(0.25);
  graph.VCursors()[1]->SetPosition(0.25);
  graph.UpdateDrawRect();
  const int h = RectHeightIncl(graph.DrawRect()), w = RectWidthIncl(graph.DrawRect());
  EXPECT_EQ(graph.HCursors()[0]->nScreenPos, int(std::nearbyint(0.5 * (h - 2))));
  EXPECT_EQ(graph.HCursors()[1]->nScreenPos, graph.HCursors()[0]->nScreenPos + 1);
  EXPECT_EQ(graph.VCursors()[1]->nScreenPos, graph.VCursors()[0]->nScreenPos + 1);
  EXPECT_EQ(graph.VCursors()[0]->nScreenPos, int(std::nearbyint(0.25 * (w - 1))));
  graph.HCursors()[0]->SetPosition(-0.5);
  graph.HCursors()[1]->SetPosition(1.5);
  graph.UpdateDrawRect();
  EXPECT_EQ(graph.HCursors()[0]->nScreenPos, -10);
  EXPECT_EQ(graph.HCursors()[1]->nScreenPos, -20);
}

TEST_F(PaintFixture, ALongCursorShowsOverTheTracesAndMovesWithoutARepaint) {
  graph.SetDrawOnlyOnPaint(false);
  graph.VCursors()[0] = std::make_unique<TGraphCursor>();
  TCustomGraphCursor& cursor = *graph.VCursors()[0];
  cursor.Orientation = ooVertical;
  cursor.SetStyle(csLong);
  cursor.SetPosition(0.5);
  graph.UpdateDrawRect();
  const QImage painted = Painted();
  const int x = cursor.nScreenPos;
  QImage model = Background();
  for (int y = 0; y < model.height(); ++y) model.setPixelColor(x, y, ToQColor(graph.Settings().CursorColor()));
  EXPECT_EQ(painted, model);
  cursor.SetPosition(0.25);
  graph.MoveCursorOnScreen(&cursor);
  model = Background();
  for (int y = 0; y < model.height(); ++y)
    model.setPixelColor(cursor.nScreenPos, y, ToQColor(graph.Settings().CursorColor()));
  EXPECT_EQ(Shown(), model);
}

TEST_F(PaintFixture, ClippedSamplesShowInTheWarningColour) {
  SetDetectClippingEnabled(true);
  UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(KXID_ERROR_10057A, "Clipped: %s");
  auto source = Source(2000);
  for (size_t i = 0; i < source->samples.size(); i += 7) source->samples[i] = -32768;  // the lowest code
  source->SetClipFlags(8);
  TSinkLine* line = Line(source.get());
  const QImage painted = Painted();
  const TDrawList& list = line->DrawMinMax();
  int marks = 0;
  // Left of column 80 the warning symbol may cover the marks.
  for (int i = 80; i < list.New.size(); ++i)
    if (list.NewMaxClipped[i]) {
      EXPECT_EQ(painted.pixelColor(i, list.New[i].Max), ToQColor(0x0064FF)) << i;
      ++marks;
    } else {
      EXPECT_EQ(painted.pixelColor(i, list.New[i].Max), ToQColor(line->Color())) << i;
    }
  EXPECT_GT(marks, 100);
  EXPECT_EQ(graph.RegionList().Count(), 1);  // the symbol's hint
  UIStrings.reset();
  FinalizeDetectClipping();
}

TEST_F(PaintFixture, AnXYTraceShowsItsSamplesAsDots) {
  auto y = Source(5), x = Source(5);
  const std::vector<std::pair<int16_t, int16_t>> points{
      {-32768, -32768}, {-20000, 1000}, {0, 0}, {12345, -30000}, {32767, 32767}};
  for (size_t i = 0; i < points.size(); ++i) {
    x->samples[i] = points[i].first;
    y->samples[i] = points[i].second;
  }
  const auto [line, vertical, horizontal] = XYTrace(y.get(), x.get(), dsDot);
  ASSERT_EQ(vertical->MinVal(), -1);
  ASSERT_EQ(horizontal->MaxVal(), 1);
  graph.InvalidateAll();
  const QImage painted = Painted();
  // Codes -32768..32767 span the plotting width and height less one pixel; the first dot is left out.
  const int w = RectWidthIncl(graph.DrawRect()) - 2, h = RectHeightIncl(graph.DrawRect()) - 2;
  QImage model = Background();
  const float sx = float(w / 65535.0), ox = float(w * 32768.0 / 65535.0);
  const float sy = float(h / 65535.0), oy = float(h - h * 32768.0 / 65535.0);
  for (size_t i = 1; i < points.size(); ++i) {
    const int px = int(std::nearbyint(double(ox) + points[i].first * double(sx)));
    const int py = int(std::nearbyint(double(oy) - points[i].second * double(sy)));
    if (px < model.width() && py < model.height()) model.setPixelColor(px, py, ToQColor(line->Color()));
  }
  EXPECT_NE(model, Background());
  EXPECT_EQ(painted, model);

  // Leaving XY drops the picture: a direct-drawing time graph has no back buffer.
  ASSERT_NE(graph.BackBuffer(), nullptr);
  graph.SetDrawOnlyOnPaint(false);
  graph.SetGraphType(gtTime);
  EXPECT_EQ(graph.BackBuffer(), nullptr);
}

TEST_F(PaintFixture, EachXYFrameShowsOnlyItsOwnCurve) {
  for (bool onlyOnPaint : {true, false}) {
    graph.SetDrawOnlyOnPaint(onlyOnPaint);
    auto y = Source(4000), x = Source(4000);
    const auto [line, vertical, horizontal] = XYTrace(y.get(), x.get(), dsLinearInterpolation);
    const auto frame = [&, trace = line] {
      trace->MarkOtherData();
      graph.InvalidateAll();
      return Painted();
    };
    const QImage first = frame();
    const std::vector<int16_t> samples = x->samples;
    for (int16_t& s : x->samples) s = int16_t(s / 2);
    const QImage second = frame();
    EXPECT_NE(second, first) << onlyOnPaint;
    EXPECT_NE(second, Background()) << onlyOnPaint;
    // Back to the first samples: nothing of the second curve may be left.
    x->samples = samples;
    EXPECT_EQ(frame(), first) << onlyOnPaint;
    line->HideNotify();
    delete vertical;
    delete horizontal;
    graph.SetGraphType(gtTime);
  }
}

TEST_F(PaintFixture, AnXYFrameShowsThePixelsOfItsCurveThroughThePainter) {
  // Short steps only, whose lines all go straight into pixels, and the sawtooth's long jumps
  // among them, which the painter draws.
  const auto smooth = [](int64_t i, int axis) {
    return int16_t(30000 * std::sin(0.0031 * double(i) * (axis + 2) + axis) + (i * 7919 % 13) * 40);
  };
  for (const bool jumps : {false, true}) {
    auto y = Source(6000), x = Source(6000);
    if (!jumps)
      for (int64_t i = 0; i < 6000; ++i) {
        y->samples[size_t(i)] = smooth(i, 0);
        x->samples[size_t(i)] = smooth(i, 1);
      }
    const auto [line, vertical, horizontal] = XYTrace(y.get(), x.get(), dsLinearInterpolation);
    // Twice, the second frame drawing over the picture the first one laid on.
    for (int frame = 0; frame < 2; ++frame) {
      line->MarkOtherData();
      graph.InvalidateAll();
      const QImage painted = Painted();
      std::array<TSourceData, 3> data;
      TXYClipInput clip;
      TDrawScale scales[2];
      line->FillXYInput(clip, data, scales);
      const TRect& r = graph.DrawRect();
      QImage curve(RectWidthIncl(r), RectHeightIncl(r), QImage::Format_ARGB32_Premultiplied);  // no pixel writes
      curve.fill(Qt::black);
      {
        QPainter canvas(&curve);
        canvas.setPen(QPen(Qt::white, 1));
        DrawXY(canvas, {0, 0, r.Right - r.Left, r.Bottom - r.Top}, clip.Trace, line->ColorArray());
      }
      QImage model = Background();
      for (int py = 0; py < model.height(); ++py)
        for (int px = 0; px < model.width(); ++px)
          if (curve.pixel(px, py) & RGB_MASK) model.setPixelColor(px, py, ToQColor(line->Color()));
      EXPECT_NE(model, Background()) << jumps;
      EXPECT_EQ(painted, model) << jumps << " " << frame;
    }
    line->HideNotify();
    delete vertical;
    delete horizontal;
    graph.SetGraphType(gtTime);
  }
}

TEST_F(PaintFixture, PeakMarksShowOnlyWhenTheGraphPaintsThroughItsBackBuffer) {
  auto source = hide(ComPtr<TSpectrumSource>(NewObject<TSpectrumSource>(nullptr)));
  source->SetDataTypeSI(dtFloat64);
  source->SetMinMaxVal(-120, 0, true);
  source->bins.assign(200, -100);
  source->bins[50] = -10;
  source->bins[120] = -30;
  source->SetDataSize(200);
  TSinkLine* line = Line(source.get());
  line->SetMarkPeaks(true);
  for (bool onlyOnPaint : {true, false}) {
    graph.SetDrawOnlyOnPaint(onlyOnPaint);
    graph.InvalidateAll();
    Painted();
    EXPECT_EQ(graph.RegionList().Count(), onlyOnPaint ? 2 : 0) << onlyOnPaint;
  }
}

TEST_F(PaintFixture, TheLegendSymbolsTakeTheDefaultTextColourWhenItIsAlwaysUsed) {
  graph.Settings().SetShowLegend(true);
  const TColor traceColor = Line(Source(0).get())->Color();  // no samples: only the legend shows it
  constexpr TColor kText = 0x123456;
  graph.Settings().ScaleSettings().SetDefaultTextColor(kText);
  auto pixelsOf = [](const QImage& image, TColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == ToQColor(color);
    return count;
  };
  for (bool always : {false, true}) {
    graph.Settings().ScaleSettings().SetAlwaysUseDefaultColor(always);
    graph.InvalidateAll();
    const QImage painted = Painted();
    EXPECT_EQ(pixelsOf(painted, traceColor) > 0, !always) << always;
    EXPECT_EQ(pixelsOf(painted, kText) > 0, always) << always;
  }
}
