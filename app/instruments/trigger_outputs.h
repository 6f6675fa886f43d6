#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger outputs: instrument connectors that emit a chosen event, kept in a list that only
// grows, stored as "TOUT" containers in the instrument's chunk.

#include "core/iff/iff_stream.h"
#include "core/objects/interfaced_object.h"
#include "objectmodel/items/published_class.h"
#include "signals/settings/trigger_interfaces.h"

#include <vector>

class TCustomTriggerOutput : public TOwnInterfacedObject, public TPublishedObject, public virtual ITriggerOutput {
 public:
  explicit TCustomTriggerOutput(IInterface* controller) : TOwnInterfacedObject(controller) {}
  const TPublishedClass* PublishedClass() const override;

  // ITriggerOutput
  uint32_t GetID() override { return FID; }
  QString GetName() override { return FName; }
  bool GetEnabled() override { return FEnabled; }
  TTriggerOutputEvent GetEvent() override { return FEvent; }
  TTriggerOutputEvents GetEvents() override { return FEvents; }
  // Descendants backed by hardware pass the values on.
  void SetEnabled(bool value) override { FEnabled = value; }
  void SetEvent(TTriggerOutputEvent value) override { FEvent = value; }

  int32_t Index() const { return FIndex; }
  // Names the output "Output " followed by the character 48 + index.
  virtual void SetIndex(int32_t index);
  // Names the output after the ID.
  void SetID(uint32_t id);
  void SetName(const QString& name) { FName = name; }
  void SetEvents(TTriggerOutputEvents events) { FEvents = events; }

  // With parentChunk the output first adds its own "TOUT" container.
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& parentChunk);
  // Reads "TOSE" from the output's container: enabled and the lowest event bit, limited to the
  // known events; missing: disabled, the first event.
  void LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  int32_t FIndex = 0;
  uint32_t FID = 0;
  QString FName;
  bool FEnabled = false;
  TTriggerOutputEvent FEvent = toeGeneratorStart;
  TTriggerOutputEvents FEvents = 0;
};

// The output of instruments whose outputs are not backed by hardware.
class TTriggerOutputDummy : public TCustomTriggerOutput {
 public:
  using TCustomTriggerOutput::TCustomTriggerOutput;
};

// The class of new outputs.
using TTriggerOutputClass = TCustomTriggerOutput* (*)(IInterface* controller);
template <class T>
TTriggerOutputClass TriggerOutputClassOf() {
  return [](IInterface* controller) -> TCustomTriggerOutput* { return NewObject<T>(controller); };
}

class TCustomTriggerOutputs : public TOwnInterfacedObject, public virtual ITriggerOutputs {
 public:
  explicit TCustomTriggerOutputs(IInterface* controller);

  // ITriggerOutputs; an index outside the list raises EListError.
  int32_t GetCount() override { return int32_t(FOutputObjects.size()); }
  ComPtr<ITriggerOutput> GetOutput(int32_t index) override;
  TCustomTriggerOutput* GetOutputObject(int32_t index) const;

  // Only grows: new outputs of OutputObjectClass get their position as index.
  void SetCount(int32_t count);
  TTriggerOutputClass OutputObjectClass() const { return FOutputObjectClass; }
  void SetOutputObjectClass(TTriggerOutputClass value) { FOutputObjectClass = value; }

  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk);
  // Every stored "TOUT" container loads into the first output of its ID (matched as trigger
  // input IDs are).
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk);

 protected:
  ~TCustomTriggerOutputs() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  std::vector<TCustomTriggerOutput*> FOutputObjects;  // owned
  TTriggerOutputClass FOutputObjectClass;
};
