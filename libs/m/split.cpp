// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a computation over the processors this process may run on.
#include <algorithm>
#include <atomic>
#include <vector>

#include "frame.h"
#include "libkorvex-tp.h"
#include "processors_of_process.h"

namespace korvex::m {
namespace {

struct TaskRecord {
  uint64_t begin;
  uint64_t end;
  const void* params;
  IndexRangeBody body;
  std::atomic<bool>* failed;
  korvex_tp_task task;
};

// Runs on a worker: nothing may unwind into the thread pool.
void run_chunk(void* argument) {
  auto* record = static_cast<TaskRecord*>(argument);
  try {
    record->body(record->params, record->begin, record->end);
  } catch (...) {
    record->failed->store(true);
  }
}

// Waits for and deletes what was queued so far; every path out of a split goes here.
void finish(std::vector<TaskRecord>& records, std::vector<korvex_tp_task>& handles) {
  handles.clear();
  for (const TaskRecord& r : records) handles.push_back(r.task);
  korvex_tp_wait(handles.data(), handles.size());
  for (const TaskRecord& r : records) korvex_tp_task_delete(r.task);
  records.clear();
}

}  // namespace

void split_over_processors(uint64_t n, const void* params, IndexRangeBody body, uint64_t least_per_task) {
  if (n == 0) return;
  const uint64_t shares = n / std::max<uint64_t>(least_per_task, 1);
  // Asked at every call: the affinity mask can change while the process runs.
  const uint64_t chunks = shares > 1 ? std::min<uint64_t>(shares, korvex::processors_of_process()) : 1;
  if (chunks == 1) {
    body(params, 0, n);
    return;
  }
  const uint64_t base = n / chunks;
  uint64_t rest = n % chunks;

  std::vector<TaskRecord> records;
  std::vector<korvex_tp_task> handles;
  try {
    records.reserve(chunks - 1);
    handles.reserve(chunks - 1);
  } catch (const std::bad_alloc&) {
    fail(kOutOfMemory);
  }

  std::atomic<bool> failed{false};
  uint64_t begin = 0;
  for (uint64_t k = 0; k + 1 < chunks; ++k) {
    uint64_t size = base;
    if (rest > 0) {
      ++size;
      --rest;
    }
    records.push_back({begin, begin + size, params, body, &failed, nullptr});
    records.back().task = korvex_tp_context_new_task(nullptr, run_chunk, &records.back());
    if (records.back().task == nullptr) {
      records.pop_back();
      finish(records, handles);
      fail(kOutOfMemory);
    }
    begin += size;
  }

  try {
    body(params, begin, n);
  } catch (...) {
    finish(records, handles);
    throw;
  }
  finish(records, handles);
  if (failed.load()) fail(kFailed);
}

}  // namespace korvex::m
