/*
 * Reads the kernel's per-processor time counters twice, a short sleep apart, and ranks the
 * processors this thread may run on by their idle share in between. The waiting function repeats
 * that look until enough are free, and the pinning function then takes the front of the ranked
 * list. A failed affinity query gives an empty result, which pinning refuses.
 */
#include "free_processors.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

struct TTimes {
  long long Idle = 0, Total = 0;
};

// The idle and total times of each processor ("cpuN" lines of /proc/stat; iowait counts as idle).
std::map<int, TTimes> ProcessorTimes() {
  std::map<int, TTimes> times;
  std::ifstream stat("/proc/stat");
  std::string line;
  while (std::getline(stat, line)) {
    int processor = 0;
    if (line.rfind("cpu", 0) != 0 || std::sscanf(line.c_str(), "cpu%d", &processor) != 1) continue;
    std::istringstream fields(line.substr(line.find(' ')));
    long long value = 0;
    TTimes& t = times[processor];
    for (int field = 0; fields >> value; ++field) {
      // user nice system idle iowait irq softirq steal (guest times are in user already)
      if (field >= 8) break;
      t.Total += value;
      if (field == 3 || field == 4) t.Idle += value;
    }
  }
  return times;
}

}  // namespace

TFreeProcessors FindFreeProcessors(std::chrono::milliseconds look, double idleShare) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
  const std::map<int, TTimes> before = ProcessorTimes();
  std::this_thread::sleep_for(look);
  const std::map<int, TTimes> after = ProcessorTimes();
  std::vector<std::pair<double, int>> idle;
  TFreeProcessors free;
  for (const auto& [processor, end] : after) {
    const auto start = before.find(processor);
    // A processor missing from the first reading has no difference to take, and one whose total
    // did not advance would divide by zero. With 30 ticks passed, 27 of them idle, the share is
    // 0.9 and the load grows by 0.1.
    if (start == before.end() || end.Total <= start->second.Total) continue;
    const double share = double(end.Idle - start->second.Idle) / double(end.Total - start->second.Total);
    free.Load += 1 - share;
    // The load is added before this test, so processors outside the affinity count towards it too.
    if (processor < CPU_SETSIZE && CPU_ISSET(processor, &allowed) && share >= idleShare)
      idle.emplace_back(share, processor);
  }
  std::sort(idle.begin(), idle.end(), std::greater<>());
  for (const auto& [share, processor] : idle) free.Processors.push_back(processor);
  return free;
}

TFreeProcessors AwaitFreeProcessors(int count, int looks) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const bool mayRun = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= count;
  TFreeProcessors free = FindFreeProcessors();
  // The look above is the first, so looks = 10 means at most ten in all, about three seconds at
  // the default length.
  for (int look = 1; mayRun && look < looks && int(free.Processors.size()) < count; ++look) free = FindFreeProcessors();
  return free;
}

bool PinToProcessors(const TFreeProcessors& free, int count) {
  if (count <= 0 || int(free.Processors.size()) < count) return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < count; ++i) CPU_SET(free.Processors[size_t(i)], &set);
  // The threads share the set and may still move within it. Later searches from this thread see
  // just these processors as allowed.
  return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

std::string TooFewFreeProcessors(const TFreeProcessors& free, int asked) {
  char text[160];
  std::snprintf(text, sizeof text, "no figure: %zu processors free, %d asked (others' load %.1f)",
                free.Processors.size(), asked, free.Load);
  return text;
}
