#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A trigger canvas that keeps what is drawn on it, with the pen and brush of each call.

#include "graph/trigger_canvas.h"

#include <vector>

struct TRecordedCanvasCall {
  enum TKind { MoveTo, LineTo, SetPixel, Polygon } Kind;
  std::vector<QPoint> Points;
  TCanvasPen Pen;
  TCanvasBrush Brush;
  TColor PixelColor = 0;
};

class TRecordingTriggerCanvas final : public ITriggerCanvas {
 public:
  void MoveTo(QPoint P) override { Record(TRecordedCanvasCall::MoveTo, {P}); }
  void LineTo(QPoint P) override { Record(TRecordedCanvasCall::LineTo, {P}); }
  void SetPixel(QPoint P, TColor Color) override {
    Record(TRecordedCanvasCall::SetPixel, {P});
    Calls.back().PixelColor = Color;
  }
  void Polygon(std::span<const QPoint> Points) override {
    Record(TRecordedCanvasCall::Polygon, std::vector<QPoint>(Points.begin(), Points.end()));
  }

  std::vector<TRecordedCanvasCall> Calls;

 private:
  void Record(TRecordedCanvasCall::TKind Kind, std::vector<QPoint> Points) {
    Calls.push_back({Kind, std::move(Points), Pen, Brush});
  }
};
