#include "coregui/uibase/progress_stack.h"

namespace {
thread_local TProgressPush threadProgressStack;
}

void SetThreadProgressStack(TProgressPush push) { threadProgressStack = std::move(push); }

bool TryPushProgress(std::shared_ptr<IProgress>& progress) {
  progress = threadProgressStack ? threadProgressStack() : nullptr;
  return progress != nullptr;
}

void StepProgress(const std::shared_ptr<IProgress>& progress) {
  if (progress) progress->StepIt();
}
