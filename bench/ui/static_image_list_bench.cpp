// SPDX-License-Identifier: GPL-3.0-or-later
// Filling an icon list with the main set, as the start does for every list it builds, beside the
// least a whole build costs: one QImage::copy per icon out of the same decoded strip. A start
// shows about a hundred icons of a list, so the fill and the reading of those is what it waits
// for; the second pair reads every icon. The strips are decoded once a run, before the timing.
#include "coregui/objects/image_strips.h"
#include "coregui/objects/kx_image_list.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// About what one start draws of each of its lists.
constexpr int kShownAtStart = 120;

void FillAndRead(benchmark::State& state, int shown) {
  const int side = int(state.range(0));
  const int count = MainImageSet().nImageCount;
  for (auto _ : state) {
    TKxImageList list;
    list.SetSize(side, side);
    LoadStaticImages(&list, MainImageSet());
    for (int i = 0; i < std::min(shown, list.Count()); ++i) benchmark::DoNotOptimize(list.Image(i).constBits());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_QImageCopyEveryIcon(benchmark::State& state) {
  const int side = int(state.range(0));
  const QImage strip = LoadPNGResourceBitmap(MainImageSet().sName + QLatin1Char('_') + QString::number(side));
  const int count = strip.width() / side;
  for (auto _ : state)
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(strip.copy(i * side, 0, side, side).constBits());
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_StaticImageListFillShownAtStart(benchmark::State& state) { FillAndRead(state, kShownAtStart); }
BENCHMARK(BM_StaticImageListFillShownAtStart)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_StaticImageListFillReadAll(benchmark::State& state) { FillAndRead(state, MainImageSet().nImageCount); }
BENCHMARK(BM_StaticImageListFillReadAll)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_QImageCopyEveryIcon)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
