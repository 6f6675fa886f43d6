// SPDX-License-Identifier: GPL-3.0-or-later
// 10,000 value updates of an 8-digit display that change its last digit: the control's way,
// which redraws only the segments that change in its cached image, beside a full repaint of the
// control into an image per update.
#include "ui/value_segment_display.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kUpdates = 10000;

void Configure(TValueSegmentDisplay& display) {
  display.resize(320, 48);
  display.SetDigitCount(8);
  display.SetGroupSpace(6);
}

void BM_SegmentDisplayChangedDigits(benchmark::State& state) {
  TMeterSegmentDisplay display;
  Configure(display);
  display.UpdateCanvas();
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) display.SetValue(1234560 + i % 10);
    benchmark::DoNotOptimize(display.Canvas().constBits());
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_SegmentDisplayChangedDigits)->Unit(benchmark::kMillisecond);

void BM_SegmentDisplayFullRepaint(benchmark::State& state) {
  TMeterSegmentDisplay display;  // never painted: its text changes draw nothing by themselves
  Configure(display);
  QImage image(display.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) {
      display.SetValue(1234560 + i % 10);
      QPainter painter(&image);
      display.PaintAll(painter);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_SegmentDisplayFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
