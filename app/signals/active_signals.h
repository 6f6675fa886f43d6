#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The live objects of the signal-flow graph in the order of the object tree. The list holds no
// reference: an object leaves it by going away (its last reference released, or told to hide),
// and observers hear of every object that joins or leaves.

#include "core/iff/chunk_item.h"
#include "core/objects/object_references.h"
#include "signals/signal.h"

class TIFFStream;

#include <functional>
#include <memory>

class TActiveSignals : public TOwnInterfacedObject {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3F77CA8A-4FAD-4FE4-93C1-F502FF1F2E4B}");
  using TNotifyIUnknown = std::function<void(TActiveSignals* sender, IInterface* object)>;

  TActiveSignals();
  QUuid ClassGUID() const override { return kClassGUID; }

  // Appends (an object already listed is only counted again); fires OnSignalAdded every time.
  // Raises the connection error for an object without hide events; null is ignored.
  void Add(ISignal* signal);
  // The first object at or after start whose class is guid; -1 when none.
  int32_t IndexOf(const QUuid& guid, int32_t start) const;
  bool IsInList(IInterface* object) const;
  // Moves object directly before (or after) dest; both must be listed.
  void Move(IInterface* object, IInterface* dest, bool before);
  // Null outside 0..Count-1.
  ComPtr<ISignal> GetSignal(int32_t index) const;
  int32_t Count() const;
  // Makes every listed object go away.
  void Clear();
  // All listed objects as one signal group.
  virtual uint32_t SaveToIFFStream(TIFFStream* iff, PChunkItem& chunk, bool& parentChunk, uint32_t options);
  // Loads a stored group and adds each of its members, in member order.
  virtual uint32_t LoadFromIFFStream(TIFFStream* iff, PChunkItem chunk, uint32_t options);

  TNotifyIUnknown OnSignalAdded;
  TNotifyIUnknown OnSignalRemoved;

 protected:
  ~TActiveSignals() override;
  virtual void DoSignalAdded(IInterface* object);
  virtual void DoSignalRemoved(IInterface* object);

 private:
  struct TReferences;
  std::unique_ptr<TReferences> FSignals;
};

// The program's list, created on first use.
TActiveSignals& ActiveSignals();
