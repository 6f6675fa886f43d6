#pragma once
// The calling thread's stack of hierarchical progress, which a modal progress window shows.
// The window installs the stack of its thread; without one, work runs without progress.

#include <functional>
#include <memory>

class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void SetMax(int max) = 0;
  virtual void StepIt() = 0;
};

// Pushes a child progress; releasing the returned object pops it again.
using TProgressPush = std::function<std::shared_ptr<IProgress>()>;

// Installs (or, with none, removes) the calling thread's progress stack.
void SetThreadProgressStack(TProgressPush push);
// True with a new child progress when the calling thread has a progress stack.
bool TryPushProgress(std::shared_ptr<IProgress>& progress);
// Advances the progress one step when it is assigned.
void StepProgress(const std::shared_ptr<IProgress>& progress);
