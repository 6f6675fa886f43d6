#include "side_by_side_threads.h"

#include "pause_processor.h"

#include <chrono>
#include <utility>

namespace {

// As long as a stage of the stream spins for its handoff: a thread woken from its sleep takes tens
// of microseconds to start on a busy or virtual machine, about what a part's pieces take.
constexpr auto kSpinForWork = std::chrono::microseconds(50);

}  // namespace

TSideBySideThreads::TSideBySideThreads(int32_t AThreads, bool ASpin) : FThreadCount(AThreads), FSpin(ASpin) {}

TSideBySideThreads::~TSideBySideThreads() {
  {
    const std::lock_guard lock(FMutex);
    FStop = true;
    FGeneration.fetch_add(1, std::memory_order_release);
  }
  FWake.notify_all();
  for (std::thread& t : FThreads) t.join();
}

void TSideBySideThreads::TakeTasks() {
  for (;;) {
    const std::function<void(int32_t)>* task = nullptr;
    int32_t index = 0;
    {
      const std::lock_guard lock(FMutex);
      if (!FTask || FNext >= FTasks) return;
      task = FTask;
      index = FNext++;
    }
    try {
      (*task)(index);
    } catch (...) {
      const std::lock_guard lock(FMutex);
      if (!FFailure) FFailure = std::current_exception();
    }
    FDone.fetch_add(1, std::memory_order_release);
  }
}

void TSideBySideThreads::Serve() {
  uint64_t seen = 0;
  for (;;) {
    if (FSpin) {
      const auto until = std::chrono::steady_clock::now() + kSpinForWork;
      while (FGeneration.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
        for (int i = 0; i < 16; ++i) PauseProcessor();
    }
    {
      std::unique_lock lock(FMutex);
      FWake.wait(lock, [&] { return FGeneration.load(std::memory_order_relaxed) != seen || FStop; });
      if (FStop) return;
      seen = FGeneration.load(std::memory_order_relaxed);
    }
    TakeTasks();
  }
}

void TSideBySideThreads::Run(int32_t ATasks, const std::function<void(int32_t)>& ARun) {
  if (ATasks <= 0) return;
  // Started at the first run: a decoder that splits no work costs no threads.
  if (FThreads.empty())
    for (int32_t k = 0; k < FThreadCount; ++k) FThreads.emplace_back([this] { Serve(); });
  {
    const std::lock_guard lock(FMutex);
    FTask = &ARun;
    FTasks = ATasks;
    FNext = 0;
    FDone.store(0, std::memory_order_relaxed);
    FGeneration.fetch_add(1, std::memory_order_release);
  }
  FWake.notify_all();
  TakeTasks();
  // The tasks still running are a few microseconds from their end, or on a thread the system set
  // aside: the wait gives its processor up after a short spin.
  for (int spins = 0; FDone.load(std::memory_order_acquire) < ATasks; ++spins)
    if (spins < 4096)
      PauseProcessor();
    else
      std::this_thread::yield();
  std::exception_ptr failure;
  {
    const std::lock_guard lock(FMutex);
    FTask = nullptr;
    FTasks = 0;
    failure = std::exchange(FFailure, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}
