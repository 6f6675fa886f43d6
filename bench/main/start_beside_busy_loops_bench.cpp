// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start with the demo desktop to its first drawn trace on a processor that N busy
// loops keep busy (program and loops on the same one processor, as on a loaded machine with few),
// next to the bare Qt program's start to its first paint beside the same loops. A start that
// waits for work running below its own priority grows far beyond the peer's share-of-the-processor
// slowdown.

#include "program_start.h"

#include <QProcess>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The first processor this process may run on.
int OneProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) return cpu;
  return 0;
}

cpu_set_t OnlyProcessor(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return set;
}

// Loops at the ordinary priority that spin until they are stopped, each on the processor.
class TBusyLoops {
 public:
  TBusyLoops(int count, int cpu) {
    for (int i = 0; i < count; ++i)
      FLoops.emplace_back([this, cpu] {
        const cpu_set_t set = OnlyProcessor(cpu);
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
        while (!FStop.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~TBusyLoops() {
    FStop = true;
    for (std::thread& loop : FLoops) loop.join();
  }
  TBusyLoops(const TBusyLoops&) = delete;
  TBusyLoops& operator=(const TBusyLoops&) = delete;

 private:
  std::atomic<bool> FStop{false};
  std::vector<std::thread> FLoops;
};

void TimeBesideBusyLoops(benchmark::State& state, const QString& program, const QStringList& arguments) {
  const int cpu = OneProcessor();
  const TBusyLoops loops(int(state.range(0)), cpu);
  TimeToFirstLine(state, program, arguments, [cpu](QProcess& process) {
    // Between fork and exec: the program and every thread it starts run on that processor.
    process.setChildProcessModifier([cpu] {
      const cpu_set_t set = OnlyProcessor(cpu);
      sched_setaffinity(0, sizeof set, &set);
    });
    process.start();
  });
  state.counters["busy_loops"] = double(state.range(0));
}

void BM_BareQtFirstPaintBesideBusyLoops(benchmark::State& state) {
  TimeBesideBusyLoops(state, QStringLiteral(LUMETRA_BARE_FIRST_PAINT), {});
}
// The numbers of busy loops beside each start.
void BusyLoopCounts(benchmark::internal::Benchmark* benchmark) {
  for (const int loops : {0, 1, 2, 4}) benchmark->Arg(loops);
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BareQtFirstPaintBesideBusyLoops)->Apply(BusyLoopCounts);

void BM_DemoDesktopFirstTraceBesideBusyLoops(benchmark::State& state) {
  TimeBesideBusyLoops(state, QStringLiteral(LUMETRA_FIRST_TRACE_PROBE), {QStringLiteral("-d"), StartFolder().desktop});
}
BENCHMARK(BM_DemoDesktopFirstTraceBesideBusyLoops)->Apply(BusyLoopCounts);

}  // namespace
