#pragma once
// The application's status stack: while a layout is loading, controls skip their layout work.

#include <QList>

enum TAppStatus : uint8_t { asNormal, asLoading };

class TAppStatusStack {
 public:
  void Push(TAppStatus status) { FStack.append(status); }
  // Popping an empty stack leaves it normal.
  void Pop() {
    if (!FStack.isEmpty()) FStack.removeLast();
  }
  TAppStatus Status() const { return FStack.isEmpty() ? asNormal : FStack.last(); }

 private:
  QList<TAppStatus> FStack;
};

TAppStatusStack& AppStatusStack();
