// SPDX-License-Identifier: GPL-3.0-or-later
// The column segments written as row spans against the same columns drawn one painter call
// each, pixel for pixel, over a table of traces, painter states and plot sizes.
#include "coregui/routines/canvas_drawing.h"
#include "coregui/routines/colour_routines.h"
#include "graph/trace_drawing.h"
#include "graph/trace_spans.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr TColor kPlotBack = 0x202020, kSpanTrace = 0x00C040, kUnderTrace = 0xC03080;

// What the trace drawing did before it wrote spans: a painter line per column, Old's column
// before New's.
void DrawPerSegment(QPainter& p, const TDrawList& list, bool erase, bool draw, bool smooth) {
  // Old and New may differ in length, so the longer one in use sets the loop, and each is checked
  // against its own size inside it.
  const qsizetype count = std::max(erase ? list.Old.size() : 0, draw ? list.New.size() : 0);
  const auto segment = [&](int32_t i, const TMinMax& m) {
    if (m.Max < m.Min) return;
    // The line ends one row past the last one painted: {5, 9} is drawn to 10 and covers rows 5 to
    // 9, or to 9 when smoothed and covers 5 to 8. A single row keeps Max + 1 even when smoothed,
    // as it would vanish otherwise.
    CanvasLine(p, QPoint(i, m.Min), QPoint(i, smooth && m.Min != m.Max ? m.Max : m.Max + 1));
  };
  for (qsizetype i = 0; i < count; ++i) {
    if (erase && i < list.Old.size()) segment(int32_t(i), list.Old[i]);
    if (draw && i < list.New.size()) segment(int32_t(i), list.New[i]);
  }
}

// A small generator with a given seed, so a failing picture comes out the same on the next run.
struct Lcg {
  uint64_t state;
  int32_t Next(int32_t from, int32_t to) {  // from..to inclusive
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The upper bits are taken because the low bits of such a generator repeat after short
    // periods. The range 0 to 5 takes the remainder by 6; to must not lie below from, since to =
    // from - 1 would divide by zero.
    return from + int32_t((state >> 33) % uint64_t(to - from + 1));
  }
};

using TColumnsOf = std::function<TDrawArray(int w, int h, uint64_t seed)>;

TMinMax Ordered(int32_t a, int32_t b) { return {int16_t(std::min(a, b)), int16_t(std::max(a, b))}; }

// Traces as the draw arrays give them and as damaged input might: columns beyond the plot,
// inverted columns, arrays shorter and longer than the plot.
const std::vector<std::pair<std::string, TColumnsOf>>& Traces() {
  // Tests fetch entries 0 to 2 by index, so inserting or moving entries at the front changes the
  // pictures they use.
  static const std::vector<std::pair<std::string, TColumnsOf>> traces{
      {"steep noise",
       [](int w, int h, uint64_t seed) {
         Lcg r{seed};
         TDrawArray a;
         // C++ leaves open which Next call runs first; Ordered sorts the two values, so the column
         // is the same either way.
         for (int i = 0; i < w; ++i) a.append(Ordered(r.Next(0, h - 1), r.Next(0, h - 1)));
         return a;
       }},
      {"flat",
       [](int w, int h, uint64_t seed) {
         // At h = 48 the seeds 7 and 11 give rows 7 and 11. At h = 1 both fall on row 0, where old
         // and new picture cancel under exclusive or.
         return TDrawArray(w, TMinMax{int16_t(seed % h), int16_t(seed % h)});
       }},
      {"smooth sine",
       [](int w, int h, uint64_t seed) {
         TDrawArray a;
         int32_t last = h / 2;
         for (int i = 0; i < w; ++i) {
           const int32_t y = int32_t((h - 1) * (0.5 + 0.5 * std::sin((i + double(seed)) / 5.0)));
           // Each column reaches from the previous value to this one, so neighbours join without a
           // gap.
           a.append(Ordered(last, y));
           last = y;
         }
         return a;
       }},
      {"stepped",
       [](int w, int h, uint64_t seed) {
         TDrawArray a;
         // Three flat columns, then a tall one from row 1 to h - 2. Ordered matters for tiny
         // plots: at h = 1 the ends are 1 and -1 and would otherwise be inverted.
         for (int i = 0; i < w; ++i)
           a.append(i % 4 == 3 ? Ordered(1, h - 2) : TMinMax{int16_t((i / 4 + seed) % h), int16_t((i / 4 + seed) % h)});
         return a;
       }},
      {"tall noise, as dense samples give",
       [](int w, int h, uint64_t seed) {
         Lcg r{seed};
         TDrawArray a;
         // At h = 48 a column starts in rows 0 to 8 and ends in rows 39 to 47, so neighbours share
         // most of their rows.
         for (int i = 0; i < w; ++i) a.append(Ordered(r.Next(0, h / 6), r.Next(h - 1 - h / 6, h - 1)));
         return a;
       }},
      {"clipped and longer than the plot",
       [](int w, int h, uint64_t seed) {
         Lcg r{seed};
         TDrawArray a;
         for (int i = 0; i < w + 7; ++i) a.append(Ordered(r.Next(-9, h + 9), r.Next(-9, h + 9)));
         return a;
       }},
      {"entirely outside",
       [](int w, int h, uint64_t) {
         TDrawArray a;
         // Odd columns end just above the plot, even ones start just below it, so neither may
         // leave a pixel unless the painter is moved.
         for (int i = 0; i < w; ++i) a.append(i % 2 ? TMinMax{-8, -1} : TMinMax{int16_t(h), int16_t(h + 5)});
         return a;
       }},
      {"empty and inverted columns",
       [](int w, int h, uint64_t seed) {
         TDrawArray a;
         // The three kinds take turns: empty, inverted and ordinary from the top row. At h = 1 the
         // inverted one becomes {0, 0}, a valid single row.
         for (int i = 0; i < w; ++i)
           a.append(i % 3 == 0   ? kEmptyColumn
                    : i % 3 == 1 ? TMinMax{int16_t(h - 1), 0}
                                 : TMinMax{0, int16_t(seed % h)});
         return a;
       }},
      {"no columns", [](int, int, uint64_t) { return TDrawArray(); }},
      {"one column",
       [](int, int h, uint64_t) {
         return TDrawArray{TMinMax{0, int16_t(h - 1)}};
       }},
      {"two columns",
       [](int, int h, uint64_t) {
         // The second column ends at row h, one below the plot, and on a plot one pixel wide it
         // lies beyond the right edge.
         return TDrawArray{TMinMax{0, 0}, TMinMax{int16_t(h / 2), int16_t(h)}};
       }},
  };
  return traces;
}

// A way to set up a painter. It runs on each new painter, as a painter starts with default
// settings, and takes the colour so that several traces can share one state.
struct PainterState {
  std::string name;
  QImage::Format format;
  std::function<void(QPainter&, TColor)> prepare;
};

void SpanXorPen(QPainter& p, TColor colour) {
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(ToQColor(colour ^ kPlotBack), 1));
}
void SpanCopyPen(QPainter& p, TColor colour) { p.setPen(QPen(ToQColor(colour), 1)); }

// The first four are written as spans; the rest go through the painter.
const std::vector<PainterState>& States() {
  static const std::vector<PainterState> states{
      {"exclusive or", QImage::Format_RGB32, SpanXorPen},
      {"copy", QImage::Format_RGB32, SpanCopyPen},
      {"exclusive or, moved to the plot", QImage::Format_RGB32,
       [](QPainter& p, TColor c) {
         SpanXorPen(p, c);
         // Column x now lands at x + 3 and row y at y + 2, so the last columns and rows fall off
         // the image.
         p.translate(3, 2);
       }},
      {"copy, clipped to a rectangle", QImage::Format_RGB32,
       [](QPainter& p, TColor c) {
         SpanCopyPen(p, c);
         // The move comes first, so the clip rectangle is moved with it: (1, 3) becomes (-1, 4) on
         // the image, and the clip starts left of its edge.
         p.translate(-2, 1);
         p.setClipRect(QRect(1, 3, 40, 20));
       }},
      {"exclusive or, clipped to two rectangles", QImage::Format_RGB32,
       [](QPainter& p, TColor c) {
         SpanXorPen(p, c);
         // The rectangles lie apart, so their bounding rectangle would let through pixels that the
         // clip must keep out.
         p.setClipRegion(QRegion(0, 0, 10, 10) + QRegion(20, 5, 30, 30));
       }},
      {"copy on an image with alpha", QImage::Format_ARGB32_Premultiplied, SpanCopyPen},
      {"exclusive or, two pixels wide", QImage::Format_RGB32,
       [](QPainter& p, TColor c) {
         p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
         // At two pixels wide, neighbouring columns overlap and cancel each other under exclusive
         // or, which spans one pixel wide would not reproduce.
         p.setPen(QPen(ToQColor(c ^ kPlotBack), 2));
       }},
  };
  return states;
}

QImage PlotBackground(QSize size, QImage::Format format) {
  QImage image(size, format);
  image.fill(ToQColor(kPlotBack));
  return image;
}

}  // namespace

TEST(TraceSpans, SpansMatchThePerColumnDrawingPixelForPixel) {
  const QSize sizes[] = {{64, 48}, {83, 40}, {1, 1}, {1, 30}, {50, 1}, {2, 2}};
  // A first drawing, a replacement of the old picture and an erasure alone.
  const struct { bool erase, draw; } passes[] = {{false, true}, {true, true}, {true, false}};
  for (const QSize size : sizes)
    for (const auto& [traceName, columnsOf] : Traces())
      for (const PainterState& state : States())
        for (bool smooth : {false, true})
          for (const auto& pass : passes) {
            TDrawList list;
            list.New = columnsOf(size.width(), size.height(), 7);
            // The old picture is another build of the same kind, so that both overlap in places.
            list.Old = columnsOf(size.width(), size.height(), 11);
            // Another trace lies underneath, drawn as the graph draws it.
            TDrawList other;
            other.New = Traces()[0].second(size.width(), size.height(), 3);
            // The two images share their pixels until a painter writes to one of them, so they
            // start out equal and then go separate ways.
            QImage expected = PlotBackground(size, state.format), actual = expected;
            for (QImage* image : {&expected, &actual}) {
              QPainter p(image);
              state.prepare(p, kUnderTrace);
              // Both images get the trace underneath from the same painter calls, so a difference
              // can come only from the last drawing.
              DrawPerSegment(p, other, false, true, false);
            }
            {
              QPainter p(&expected);
              state.prepare(p, kSpanTrace);
              DrawPerSegment(p, list, pass.erase, pass.draw, smooth);
            }
            {
              QPainter p(&actual);
              state.prepare(p, kSpanTrace);
              DrawMinMaxSegments(p, list, pass.erase, pass.draw, smooth);
            }
            // The loops make 6 x 11 x 7 x 2 x 3 = 2772 pictures, so the test stops at the first
            // mismatch and names its combination.
            ASSERT_EQ(actual, expected) << traceName << ", " << state.name << ", " << size.width() << " x "
                                        << size.height() << (smooth ? ", smooth" : "") << ", erase " << pass.erase
                                        << ", draw " << pass.draw;
          }
}

TEST(TraceSpans, ErasingWithTheSameColumnsRestoresTheBackground) {
  // The graph's incremental drawing: draw, replace by a new build, then hide by drawing it again.
  const QSize size(300, 200);
  TDrawList list;
  list.New = Traces()[0].second(size.width(), size.height(), 5);
  QImage image = PlotBackground(size, QImage::Format_RGB32);
  QPainter p(&image);
  SpanXorPen(p, kSpanTrace);
  DrawMinMaxSegments(p, list, false, true, false);
  // Old must take the drawn columns before New is replaced; erasing draws Old again, and the first
  // trace would otherwise stay in the image.
  list.Old = list.New;
  list.New = Traces()[2].second(size.width(), size.height(), 9);
  DrawMinMaxSegments(p, list, true, true, false);
  DrawMinMaxSegments(p, list, false, true, false);
  p.end();
  EXPECT_EQ(image, PlotBackground(size, QImage::Format_RGB32));
}

TEST(TraceSpans, HeldExclusiveOrWritesGiveThePictureOfWritingEachTraceAtOnce) {
  const QSize size(83, 40);
  const TColor colours[] = {kSpanTrace, kUnderTrace, 0x4080FF};
  for (const PainterState& state : States())
    for (const auto& [traceName, columnsOf] : Traces()) {
      QImage atOnce = PlotBackground(size, state.format), held = atOnce;
      // One batch serves all three traces, while each painter lives for just one of them, so held
      // writes have to outlast the painter they came from.
      TColumnSpanBatch batch;
      for (int k = 0; k < 3; ++k) {
        TDrawList list;
        list.Old = Traces()[size_t(k) % Traces().size()].second(size.width(), size.height(), 3 + k);
        list.New = columnsOf(size.width(), size.height(), 7 + k);
        const bool erase = k > 0;  // the first trace is drawn anew, the others replace a picture
        for (QImage* image : {&atOnce, &held}) {
          QPainter p(image);
          state.prepare(p, colours[k]);
          // Only the held image gets the batch; the other passes null and is written at once. Just
          // the last trace is smoothed, so one batch meets both kinds.
          DrawMinMaxSegments(p, list, erase, true, k == 2, image == &held ? &batch : nullptr);
        }
      }
      // Held writes may still be waiting here, so the images can be compared only after the flush.
      batch.Flush();
      ASSERT_EQ(held, atOnce) << traceName << ", " << state.name;
    }
}

TEST(TraceSpans, HeldWritesOfAnImageThatGotOtherPixelsAreDropped) {
  const QSize size(64, 48);
  TDrawList list;
  list.New = Traces()[0].second(size.width(), size.height(), 5);
  QImage image = PlotBackground(size, QImage::Format_RGB32);
  TColumnSpanBatch batch;
  {
    QPainter p(&image);
    SpanXorPen(p, kSpanTrace);
    DrawMinMaxSegments(p, list, false, true, false, &batch);
  }
  image = PlotBackground(size, QImage::Format_RGB32);  // as a resized back buffer is made anew
  // The held spans were meant for the pixels that the assignment above replaced. The flush must
  // notice this and leave the new image as plain background, although it is the same QImage object
  // with the same size and format.
  batch.Flush();
  EXPECT_EQ(image, PlotBackground(size, QImage::Format_RGB32));
}
