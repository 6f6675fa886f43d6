#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's status stack: while a layout is loading, controls skip their layout work.

#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

enum TAppStatus : uint8_t { asNormal, asLoading };

class TAppStatusStack {
 public:
  void Push(TAppStatus status) { FStack.append(status); }
  // Popping an empty stack leaves it normal. The pop that ends the loading runs the work left for it.
  void Pop();
  TAppStatus Status() const { return FStack.isEmpty() ? asNormal : FStack.last(); }
  // Work that a control skipped while loading and must do once the loading ends (at once when
  // nothing loads); it is dropped when context is destroyed before. It must not throw: it runs
  // where a loader's scope ends, in a destructor.
  void AfterLoading(QObject* context, std::function<void()> work);

 private:
  struct TPendingWork {
    QPointer<QObject> context;
    std::function<void()> work;
  };
  QList<TAppStatus> FStack;
  std::vector<TPendingWork> FAfterLoading;
};

TAppStatusStack& AppStatusStack();
