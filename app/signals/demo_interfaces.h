#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How simulated instruments that measure together are driven: each demo instrument answers when
// its trigger condition next occurs and delivers a measurement for a given trigger moment; a
// coupler gives its members one start time and fires them all at the earliest trigger.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <cstdint>

enum TScopeType : uint8_t;
class IDemoCoupler;
class TIFFStream;

class IDemoInstrument : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{10A19A88-6BDA-48A0-8DFC-09A2F7534A30}");
  // The built-in model of the instrument's capability description.
  virtual TScopeType GetScopeType() = 0;
  virtual ComPtr<IDemoCoupler> GetCoupler() = 0;
  // Leaves the old coupler and joins the new one (none: measures on its own timer).
  virtual void SetCoupler(IDemoCoupler* ACoupler) = 0;
  virtual double GetStartTime() = 0;
  virtual void SetStartTime(double ATime) = 0;
  virtual double GetTriggerTime() = 0;
  virtual void SetTriggerTime(double ATime) = 0;
  // When the trigger condition next occurs after the start time; negative when it never does.
  virtual double ComputeTriggerTime() = 0;
  // Delivers the measurement triggered at ATime.
  virtual void FinishMeasurement(double ATime) = 0;

 protected:
  ~IDemoInstrument() = default;
};

// A simulated channel whose signal is stored in its chunk; a channel that wraps it loads that
// signal from its own chunk.
class IDemoChannel : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{6E2B9D41-58A3-4C17-B0F4-2D7A91C3E865}");
  // The signal stays as it is when the chunk holds none.
  virtual void LoadDemoSignal(TIFFStream* AIFF, PChunkItem AChunk) = 0;

 protected:
  ~IDemoChannel() = default;
};

class IDemoCoupler : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{4C3EB8BB-CACC-4BC4-8BDF-3E1F5AD24F00}");
  // Ignored for an instrument already coupled.
  virtual void Add(IDemoInstrument* AInstrument) = 0;
  // Ignored for an instrument not coupled.
  virtual void Remove(IDemoInstrument* AInstrument) = 0;
  // A new trigger moment; unless bForced, a moment already past restarts all members together.
  virtual void NewTriggerTime(double rTime, bool bForced) = 0;

 protected:
  ~IDemoCoupler() = default;
};
