// SPDX-License-Identifier: GPL-3.0-or-later
// Lines gathered into a batch show exactly what drawing each with CanvasLine shows.
#include "coregui/routines/canvas_drawing.h"
#include "coregui/routines/canvas_line_batch.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TBatchLine {
  QPoint From, To;
};

// A curve's short steps, long diagonals, lines of one pixel and of none, and lines that leave
// the picture.
std::vector<TBatchLine> Lines(uint64_t seed) {
  std::vector<TBatchLine> lines;
  uint64_t r = seed;
  const auto next = [&r](int from, int to) {
    r = r * 6364136223846793005ull + 1442695040888963407ull;
    return from + int((r >> 33) % uint64_t(to - from + 1));
  };
  QPoint at(20, 20);
  for (int i = 0; i < 300; ++i) {
    const QPoint to = at + QPoint(next(-3, 3), next(-3, 3));
    lines.push_back({at, to});
    at = to;
  }
  for (int i = 0; i < 60; ++i) lines.push_back({{next(-10, 50), next(-10, 50)}, {next(-10, 50), next(-10, 50)}});
  lines.push_back({{5, 5}, {5, 5}});
  lines.push_back({{5, 5}, {6, 5}});
  lines.push_back({{7, 9}, {7, 8}});
  return lines;
}

}  // namespace

TEST(CanvasLineBatch, ShowsWhatEachLineDrawnAloneShows) {
  for (const bool exclusiveOr : {false, true}) {
    QImage expected(40, 40, QImage::Format_RGB32);
    expected.fill(QColor(0x20, 0x20, 0x20));
    QImage actual = expected;
    const auto prepare = [exclusiveOr](QPainter& p) {
      if (exclusiveOr) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.setPen(QPen(QColor(0x00, 0xC0, 0x40), 1));
    };
    const std::vector<TBatchLine> lines = Lines(exclusiveOr ? 2 : 1);
    {
      QPainter p(&expected);
      prepare(p);
      for (const TBatchLine& line : lines) CanvasLine(p, line.From, line.To);
    }
    {
      QPainter p(&actual);
      prepare(p);
      TCanvasLineBatch batch;
      for (const TBatchLine& line : lines) batch.Add(line.From, line.To);
      batch.Flush(p);
      EXPECT_EQ(batch.Size(), 0) << "a flush starts empty";
      batch.Flush(p);  // and a second one draws nothing more
    }
    EXPECT_EQ(actual, expected) << (exclusiveOr ? "exclusive or" : "copy");
  }
}
