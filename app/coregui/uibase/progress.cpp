#include "coregui/uibase/progress.h"

#include "coregui/uibase/progress_object.h"
#include "coregui/uibase/progress_stack.h"

#include <algorithm>

namespace {
thread_local ComPtr<IProgressStack> ThreadProgressStack;
thread_local uint32_t ThreadProgressStackUsers = 0;
}  // namespace

ComPtr<IProgress> NewChildProgress(IProgress* AParent) {
  ComPtr<IProgress> progress = ComPtr<IProgress>::Adopt(new TProgress);
  if (AParent) {
    progress->SetParent(AParent);
    progress->SetParentStepSize(AParent->GetStepSize());
  }
  return progress;
}

void BeginThreadProgress() {
  if (ThreadProgressStack) {
    ++ThreadProgressStackUsers;
    return;
  }
  ThreadProgressStack = ComPtr<IProgressStack>::Adopt(new TProgressStack);
  ThreadProgressStackUsers = 1;
}

void EndThreadProgress() {
  if (ThreadProgressStackUsers == 0) return;
  if (--ThreadProgressStackUsers == 0) ThreadProgressStack.reset();
}

ComPtr<IProgressStack> GetThreadProgressStack() { return ThreadProgressStack; }

ComPtr<IProgress> PushNewChildProgress() {
  const ComPtr<IProgressStack> stack = ThreadProgressStack;
  if (!stack) return nullptr;
  ComPtr<IProgress> progress = NewChildProgress(stack->Peek().get());
  stack->Push(progress.get());
  return progress;
}

bool TryPushProgress(ComPtr<IProgress>& AProgress) {
  AProgress = PushNewChildProgress();
  return bool(AProgress);
}

void StepProgress(IProgress* AProgress) {
  if (AProgress) AProgress->StepIt();
}

void SetProgressCaption(IProgress* AProgress, const QString& ACaption) {
  if (AProgress) AProgress->SetCaption(ACaption);
}

void SetProgressMax(IProgress* AProgress, double AMax) {
  if (AProgress) AProgress->SetMax(AMax);
}

double GetTotalPosition(IProgress* AProgress) {
  if (!AProgress) return 0;
  double total = AProgress->GetPosition();
  for (int32_t i = 0, n = AProgress->GetChildProgressCount(); i < n; ++i) {
    const ComPtr<IProgress> child = AProgress->GetChildProgressItems(i);
    const double range = child->GetMax() - child->GetMin();
    if (child->GetParentStepSize() == 0 || !(range > 0)) continue;
    total += child->GetParentStepSize() * std::min(1.0, (GetTotalPosition(child.get()) - child->GetMin()) / range);
  }
  return total;
}
