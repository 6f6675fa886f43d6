#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Values that the actions of one instrument or trigger remember together: the record length
// before a step ran into a limit, the time-out that a time-out button replaced. One memory per
// object and kind, in a process-wide list; a memory goes with its object.

#include <cstdint>
#include <memory>

class IInterface;
class IScopeHW;
class ITrigger;
class TObjectRef;

class TCustomObjectValueMemory {
 public:
  TCustomObjectValueMemory(const TCustomObjectValueMemory&) = delete;
  TCustomObjectValueMemory& operator=(const TCustomObjectValueMemory&) = delete;
  virtual ~TCustomObjectValueMemory();
  IInterface* Object() const { return FObject; }

 protected:
  // Raises for an object without hide events.
  explicit TCustomObjectValueMemory(IInterface* object);

 private:
  IInterface* FObject;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FRef;
};

class TCustomScopeValueMemory : public TCustomObjectValueMemory {
 public:
  explicit TCustomScopeValueMemory(IScopeHW* scope);
  IScopeHW* ScopeHW() const { return FScopeHW; }

 private:
  IScopeHW* FScopeHW;
};

class TScopeDataSizeMemory : public TCustomScopeValueMemory {
 public:
  using TCustomScopeValueMemory::TCustomScopeValueMemory;
  // The record length before a step reached a limit; 0: nothing remembered.
  int64_t BackupDataSize = 0;
};

class TCustomTriggerValueMemory : public TCustomObjectValueMemory {
 public:
  explicit TCustomTriggerValueMemory(ITrigger* trigger);
  ITrigger* Trigger() const { return FTrigger; }

 private:
  ITrigger* FTrigger;
};

class TTriggerTimeOutMemory : public TCustomTriggerValueMemory {
 public:
  using TCustomTriggerValueMemory::TCustomTriggerValueMemory;
  // The time-out that a time-out button replaced (seconds times 2^32).
  int64_t BackupTimeOut = 0;
};

// The object's memory, made on first use; null for none.
TScopeDataSizeMemory* GetScopeDataSizeMemory(IScopeHW* scope);
TTriggerTimeOutMemory* GetTriggerTimeOutMemory(ITrigger* trigger);
