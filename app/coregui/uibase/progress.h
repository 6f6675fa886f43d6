#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Hierarchical progress: a tree of progress objects in which a child's partial completion counts
// as a fraction of one step of its parent, and a per-thread stack through which nested code finds
// the progress of its thread without having it passed down.

#include "core/objects/interfaces.h"
#include "core/objects/method_event.h"

#include <QString>

// Handlers of a change (Sender: the progress) and of a child added or extracted (Sender, Item).
using TINotifyEvent = TMethodEvent<IInterface*>;
using TINotifyInterfaceListEvent = TMethodEvent<IInterface*, IInterface*>;

class IProgress : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{4E0F2C61-93B7-4C1A-8D52-6A1E0B7F3C94}");
  virtual void StepIt() = 0;
  virtual void StepBy(double ADelta) = 0;
  // Interface of this area; no caller in the program yet.
  virtual ComPtr<IProgress> GetParent() = 0;
  virtual void SetParent(IProgress* AParent) = 0;
  virtual QString GetCaption() = 0;
  virtual void SetCaption(const QString& ACaption) = 0;
  virtual double GetMin() = 0;
  virtual void SetMin(double AMin) = 0;
  virtual double GetMax() = 0;
  virtual void SetMax(double AMax) = 0;
  virtual double GetPosition() = 0;
  virtual void SetPosition(double APosition) = 0;
  virtual double GetStepSize() = 0;
  virtual void SetStepSize(double AStepSize) = 0;
  virtual double GetParentStepSize() = 0;
  virtual void SetParentStepSize(double AParentStepSize) = 0;
  // Raises EListError for a progress that never had a child and for an index outside the list.
  virtual ComPtr<IProgress> GetChildProgressItems(int32_t AIndex) = 0;
  virtual int32_t GetChildProgressCount() = 0;
  // A handler stands at most once in each list; unregistering an unknown one does nothing.
  virtual void RegisterOnCaptionChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnCaptionChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void RegisterOnMinChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnMinChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void RegisterOnMaxChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnMaxChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void RegisterOnPositionChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnPositionChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void RegisterOnStepSizeChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnStepSizeChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void RegisterOnParentStepSizeChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnParentStepSizeChanged(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void RegisterOnAddChildProgress(const TINotifyInterfaceListEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnAddChildProgress(const TINotifyInterfaceListEvent& ANotifyEvent) = 0;
  virtual void RegisterOnExtractChildProgress(const TINotifyInterfaceListEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnExtractChildProgress(const TINotifyInterfaceListEvent& ANotifyEvent) = 0;
  virtual void RegisterOnDestroy(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void UnregisterOnDestroy(const TINotifyEvent& ANotifyEvent) = 0;
  virtual void AddChildProgress(IProgress* AChildProgress) = 0;
  virtual void ExtractChildProgress(IProgress* AChildProgress) = 0;

 protected:
  ~IProgress() = default;
};

class IProgressStack : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{B83D5E07-2F4A-4D9C-A1E6-5C7092D8F413}");
  virtual void Push(IProgress* AProgress) = 0;
  // Raises EListError on an empty stack.
  virtual ComPtr<IProgress> Pop() = 0;
  // The top, or none on an empty stack.
  virtual ComPtr<IProgress> Peek() = 0;

 protected:
  ~IProgressStack() = default;
};

// A new progress; under AParent (when given) with the parent's step size as its share of it.
ComPtr<IProgress> NewChildProgress(IProgress* AParent);

// Opens the calling thread's stack, or counts one more user of the open one.
void BeginThreadProgress();
// Counts one user less; the last one closes the stack. Call it on the error path too.
void EndThreadProgress();
ComPtr<IProgressStack> GetThreadProgressStack();
// With an open stack: a new child of its top (a root when it is empty), pushed; else none.
ComPtr<IProgress> PushNewChildProgress();
// Interface of this area; no caller in the program yet.
bool TryPushProgress(ComPtr<IProgress>& AProgress);

// These do nothing for none, so code that may run without an open stack can call them.
void StepProgress(IProgress* AProgress);
// Interface of this area; no caller in the program yet.
void SetProgressCaption(IProgress* AProgress, const QString& ACaption);
void SetProgressMax(IProgress* AProgress, double AMax);

// The position with the completed share of every child's step; 0 for none.
double GetTotalPosition(IProgress* AProgress);
