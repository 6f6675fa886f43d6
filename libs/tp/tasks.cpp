// SPDX-License-Identifier: GPL-3.0-or-later
// Contexts and tasks of the exported interface.
#include <memory>
#include <vector>

#include "default_pool.h"
#include "guarded.h"
#include "handle_registry.h"
#include "libkorvex-tp.h"
#include "thread_pool.h"

using namespace korvex::tp;

namespace {

korvex::HandleRegistry<korvex_tp_task_s> gTasks;
korvex::HandleRegistry<korvex_tp_context_s> gContexts;

bool live(korvex_tp_context context) {
  return gContexts.read(context, [](const korvex_tp_context_s&) {});
}

// The task behind a live handle; null for a null, deleted or made-up one.
std::shared_ptr<ThreadPoolTask> task_of(korvex_tp_task handle) {
  std::shared_ptr<ThreadPoolTask> task;
  if (handle != nullptr) gTasks.read(handle, [&](const korvex_tp_task_s& live) { task = live.task; });
  return task;
}

korvex_tp_task new_task(ThreadPool* pool, korvex_tp_task_function function, void* argument) {
  if (pool == nullptr || function == nullptr) return nullptr;
  return guarded<korvex_tp_task>(nullptr, [&] {
    auto handle = std::make_unique<korvex_tp_task_s>();
    handle->task = pool->enqueue(function, argument);
    gTasks.add(handle.get());
    return handle.release();
  });
}

}  // namespace

extern "C" KORVEX_EXPORT korvex_tp_context korvex_tp_context_create(uint64_t thread_count) {
  return guarded<korvex_tp_context>(nullptr, [&] {
    auto context = std::make_unique<korvex_tp_context_s>(thread_count);
    gContexts.add(context.get());
    return context.release();
  });
}

extern "C" KORVEX_EXPORT void korvex_tp_context_destroy(korvex_tp_context context) {
  if (context == nullptr || !gContexts.remove(context)) return;
  guarded([&] { delete context; });
}

extern "C" KORVEX_EXPORT korvex_tp_task korvex_tp_new_task(korvex_tp_task_function function, void* argument) {
  return new_task(default_pool(), function, argument);
}

extern "C" KORVEX_EXPORT korvex_tp_task korvex_tp_context_new_task(korvex_tp_context context,
                                                                   korvex_tp_task_function function, void* argument) {
  if (context == nullptr) return new_task(default_pool(), function, argument);
  return live(context) ? new_task(context, function, argument) : nullptr;
}

extern "C" KORVEX_EXPORT bool korvex_tp_task_cancel(korvex_tp_task handle) {
  return guarded(false, [&] {
    const auto task = task_of(handle);
    // A finished task may have outlived its context: never touch the context then.
    if (!task || task->finished() || !task->context()->take(task.get())) return false;
    task->mark_cancelled();
    return true;
  });
}

extern "C" KORVEX_EXPORT void korvex_tp_task_delete(korvex_tp_task handle) {
  if (handle == nullptr || !gTasks.remove(handle)) return;
  guarded([&] {
    if (handle->task) handle->task->wait();
  });
  delete handle;
}

extern "C" KORVEX_EXPORT void korvex_tp_wait(const korvex_tp_task* handles, uint64_t count) {
  if (handles == nullptr || count == 0) return;
  guarded([&] {
    std::vector<std::shared_ptr<ThreadPoolTask>> tasks;
    tasks.reserve(count);
    for (uint64_t i = 0; i < count; ++i) tasks.push_back(task_of(handles[i]));
    // Tasks that no worker has taken yet run here, so a caller that splits its
    // work and waits never idles while its own tasks sit in the queue.
    if (ThreadPool* pool = default_pool()) {
      for (const auto& task : tasks) {
        if (!task || task->context() != pool) continue;
        if (pool->take(task.get())) pool->run_as_caller(*task);
      }
    }
    for (const auto& task : tasks) {
      if (task) task->wait();
    }
  });
}
