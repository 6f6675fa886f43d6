// SPDX-License-Identifier: GPL-3.0-or-later
// A start of the program with the demo desktop to its first drawn trace, next to a bare Qt
// program's start to its first paint.

#include "program_start.h"

namespace {

void BM_BareQtFirstPaint(benchmark::State& state) {
  TimeToFirstLine(state, QStringLiteral(LUMETRA_BARE_FIRST_PAINT), {});
}
BENCHMARK(BM_BareQtFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemoDesktopFirstTrace(benchmark::State& state) {
  TimeToFirstLine(state, QStringLiteral(LUMETRA_FIRST_TRACE_PROBE), {QStringLiteral("-d"), StartFolder().desktop});
}
BENCHMARK(BM_DemoDesktopFirstTrace)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
