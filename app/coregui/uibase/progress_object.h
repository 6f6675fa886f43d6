#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress object of the progress tree. A child holds a reference to its parent, so a parent
// lives at least as long as its children; the parent lists its children without holding them.

#include "coregui/uibase/progress.h"
#include "core/objects/hide_object.h"

#include <algorithm>
#include <memory>
#include <vector>

// A list of handlers made on the first registration, each handler at most once. A call goes to
// the handlers registered when it starts that are still registered when their turn comes.
template <class Event>
class TProgressHandlerList {
 public:
  void Register(const Event& AEvent) {
    if (!FList) FList = std::make_unique<std::vector<Event>>();
    if (std::find(FList->begin(), FList->end(), AEvent) == FList->end()) FList->push_back(AEvent);
  }
  void Unregister(const Event& AEvent) {
    if (!FList) return;
    if (auto it = std::find(FList->begin(), FList->end(), AEvent); it != FList->end()) FList->erase(it);
  }
  template <class... Args>
  void Call(Args... args) const {
    if (!FList || FList->empty()) return;
    const std::vector<Event> called = *FList;
    for (const Event& event : called)
      if (FList && std::find(FList->begin(), FList->end(), event) != FList->end()) event(args...);
  }
  void Clear() { FList.reset(); }

 private:
  std::unique_ptr<std::vector<Event>> FList;
};

class TProgress : public TInterfacedObject, public virtual IProgress {
 public:
  TProgress() = default;

  void StepIt() override { StepBy(FStepSize); }
  void StepBy(double ADelta) override { SetPosition(FPosition + ADelta); }
  ComPtr<IProgress> GetParent() override { return FParent; }
  void SetParent(IProgress* AParent) override;
  QString GetCaption() override { return FCaption; }
  void SetCaption(const QString& ACaption) override;
  double GetMin() override { return FMin; }
  void SetMin(double AMin) override { SetValue(FMin, AMin, FOnMinChangedList); }
  double GetMax() override { return FMax; }
  void SetMax(double AMax) override { SetValue(FMax, AMax, FOnMaxChangedList); }
  double GetPosition() override { return FPosition; }
  void SetPosition(double APosition) override { SetValue(FPosition, APosition, FOnPositionChangedList); }
  double GetStepSize() override { return FStepSize; }
  void SetStepSize(double AStepSize) override { SetValue(FStepSize, AStepSize, FOnStepSizeChangedList); }
  double GetParentStepSize() override { return FParentStepSize; }
  void SetParentStepSize(double AParentStepSize) override {
    SetValue(FParentStepSize, AParentStepSize, FOnParentStepSizeChangedList);
  }
  ComPtr<IProgress> GetChildProgressItems(int32_t AIndex) override;
  int32_t GetChildProgressCount() override;

  void RegisterOnCaptionChanged(const TINotifyEvent& e) override { FOnCaptionChangedList.Register(e); }
  void UnregisterOnCaptionChanged(const TINotifyEvent& e) override { FOnCaptionChangedList.Unregister(e); }
  void RegisterOnMinChanged(const TINotifyEvent& e) override { FOnMinChangedList.Register(e); }
  void UnregisterOnMinChanged(const TINotifyEvent& e) override { FOnMinChangedList.Unregister(e); }
  void RegisterOnMaxChanged(const TINotifyEvent& e) override { FOnMaxChangedList.Register(e); }
  void UnregisterOnMaxChanged(const TINotifyEvent& e) override { FOnMaxChangedList.Unregister(e); }
  void RegisterOnPositionChanged(const TINotifyEvent& e) override { FOnPositionChangedList.Register(e); }
  void UnregisterOnPositionChanged(const TINotifyEvent& e) override { FOnPositionChangedList.Unregister(e); }
  void RegisterOnStepSizeChanged(const TINotifyEvent& e) override { FOnStepSizeChangedList.Register(e); }
  void UnregisterOnStepSizeChanged(const TINotifyEvent& e) override { FOnStepSizeChangedList.Unregister(e); }
  void RegisterOnParentStepSizeChanged(const TINotifyEvent& e) override { FOnParentStepSizeChangedList.Register(e); }
  void UnregisterOnParentStepSizeChanged(const TINotifyEvent& e) override {
    FOnParentStepSizeChangedList.Unregister(e);
  }
  void RegisterOnAddChildProgress(const TINotifyInterfaceListEvent& e) override { FOnAddChildProgressList.Register(e); }
  void UnregisterOnAddChildProgress(const TINotifyInterfaceListEvent& e) override {
    FOnAddChildProgressList.Unregister(e);
  }
  void RegisterOnExtractChildProgress(const TINotifyInterfaceListEvent& e) override {
    FOnExtractChildProgressList.Register(e);
  }
  void UnregisterOnExtractChildProgress(const TINotifyInterfaceListEvent& e) override {
    FOnExtractChildProgressList.Unregister(e);
  }
  void RegisterOnDestroy(const TINotifyEvent& e) override { FOnDestroyList.Register(e); }
  void UnregisterOnDestroy(const TINotifyEvent& e) override { FOnDestroyList.Unregister(e); }
  void AddChildProgress(IProgress* AChildProgress) override;
  void ExtractChildProgress(IProgress* AChildProgress) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Leaves the parent and tells the destroy handlers while the object is still whole.
  bool BeforeDestruction() override;

 private:
  IInterface* Self() { return static_cast<IInterface*>(static_cast<IProgress*>(this)); }
  void SetValue(double& AField, double AValue, const TProgressHandlerList<TINotifyEvent>& AHandlers);

  bool FDestroying = false;
  std::unique_ptr<std::vector<IInterface*>> FChildProgressList;  // identities, not counted
  ComPtr<IProgress> FParent;
  QString FCaption;
  double FMin = 0, FMax = 1.0, FPosition = 0, FStepSize = 1.0, FParentStepSize = 0;
  TProgressHandlerList<TINotifyEvent> FOnCaptionChangedList, FOnMinChangedList, FOnMaxChangedList,
      FOnPositionChangedList, FOnStepSizeChangedList, FOnParentStepSizeChangedList, FOnDestroyList;
  TProgressHandlerList<TINotifyInterfaceListEvent> FOnAddChildProgressList, FOnExtractChildProgressList;
};
