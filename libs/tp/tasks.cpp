// Contexts and tasks of the exported interface.
#include <memory>

#include "default_pool.h"
#include "guarded.h"
#include "libkorvex-tp.h"
#include "thread_pool.h"

using namespace korvex::tp;

namespace {

korvex_tp_task new_task(ThreadPool* pool, korvex_tp_task_function function, void* argument) {
  if (pool == nullptr || function == nullptr) return nullptr;
  return guarded<korvex_tp_task>(nullptr, [&] {
    auto handle = std::make_unique<korvex_tp_task_s>();
    handle->task = pool->enqueue(function, argument);
    return handle.release();
  });
}

}  // namespace

extern "C" KORVEX_EXPORT korvex_tp_context korvex_tp_context_create(uint64_t thread_count) {
  return guarded<korvex_tp_context>(nullptr, [&] { return new korvex_tp_context_s(thread_count); });
}

extern "C" KORVEX_EXPORT void korvex_tp_context_destroy(korvex_tp_context context) {
  guarded([&] { delete context; });
}

extern "C" KORVEX_EXPORT korvex_tp_task korvex_tp_new_task(korvex_tp_task_function function, void* argument) {
  return new_task(default_pool(), function, argument);
}

extern "C" KORVEX_EXPORT korvex_tp_task korvex_tp_context_new_task(korvex_tp_context context,
                                                                   korvex_tp_task_function function,
                                                                   void* argument) {
  return new_task(context != nullptr ? context : default_pool(), function, argument);
}

extern "C" KORVEX_EXPORT bool korvex_tp_task_cancel(korvex_tp_task handle) {
  if (handle == nullptr || !handle->task) return false;
  return guarded(false, [&] {
    ThreadPoolTask& task = *handle->task;
    // A finished task may have outlived its context: never touch the context then.
    if (task.finished() || !task.context()->take(&task)) return false;
    task.mark_cancelled();
    return true;
  });
}

extern "C" KORVEX_EXPORT void korvex_tp_task_delete(korvex_tp_task handle) {
  if (handle == nullptr) return;
  guarded([&] {
    if (handle->task) handle->task->wait();
  });
  delete handle;
}

extern "C" KORVEX_EXPORT void korvex_tp_wait(const korvex_tp_task* handles, uint64_t count) {
  if (handles == nullptr || count == 0) return;
  guarded([&] {
    // Tasks that no worker has taken yet run here, so a caller that splits its
    // work and waits never idles while its own tasks sit in the queue.
    if (ThreadPool* pool = default_pool()) {
      for (uint64_t i = 0; i < count; ++i) {
        const korvex_tp_task handle = handles[i];
        if (handle == nullptr || !handle->task || handle->task->context() != pool) continue;
        if (pool->take(handle->task.get())) pool->run_as_caller(*handle->task);
      }
    }
    for (uint64_t i = 0; i < count; ++i) {
      if (handles[i] != nullptr && handles[i]->task) handles[i]->task->wait();
    }
  });
}
