#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The processors a benchmark may take as its own: those of the process that the machine's other
// work leaves idle, found from the system's counts of each processor's busy and idle time over a
// short look. A benchmark asked to run on more processors than are free says so instead of a
// figure, since a figure taken beside others' work would be theirs as much as its own.

#include <chrono>
#include <string>
#include <vector>

// A processor counts as free when it was idle at least this share of the look.
inline constexpr double kFreeProcessorIdleShare = 0.8;

struct TFreeProcessors {
  std::vector<int> Processors;  // the most idle first
  double Load = 0;              // the others' load over the look: busy processors, summed
};

// The processors of this process's affinity that were idle at least idleShare of the look.
TFreeProcessors FindFreeProcessors(std::chrono::milliseconds look = std::chrono::milliseconds(300),
                                   double idleShare = kFreeProcessorIdleShare);

// Looks again and again, up to that many times, until count processors are free; the last look
// when they never were, at once when the process may run on fewer.
TFreeProcessors AwaitFreeProcessors(int count, int looks = 10);

// Pins the calling thread, and the threads it starts from then on, to the first count of the free
// processors; false when there are fewer, or the system refuses.
bool PinToProcessors(const TFreeProcessors& free, int count);

// What a benchmark says in place of a figure when fewer processors than asked are free.
std::string TooFewFreeProcessors(const TFreeProcessors& free, int asked);
