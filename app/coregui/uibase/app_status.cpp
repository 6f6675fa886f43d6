#include "coregui/uibase/app_status.h"

void TAppStatusStack::Pop() {
  if (!FStack.isEmpty()) FStack.removeLast();
  if (Status() == asLoading) return;
  // Work may start another load, which leaves its own work for its end.
  std::vector<TPendingWork> pending;
  pending.swap(FAfterLoading);
  for (TPendingWork& item : pending)
    if (item.context) item.work();
}

void TAppStatusStack::AfterLoading(QObject* context, std::function<void()> work) {
  if (Status() != asLoading) {
    work();
    return;
  }
  FAfterLoading.push_back({context, std::move(work)});
}

TAppStatusStack& AppStatusStack() {
  static TAppStatusStack stack;
  return stack;
}
