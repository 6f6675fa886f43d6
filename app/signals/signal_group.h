#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets of signal objects saved, loaded, copied or shown as one: the members, the sinks through
// which the set is fed (its inputs) and the sources through which it feeds others (its
// outputs). The set stores every member as a nested chunk, the wiring among the members as a
// connection list and the inputs and outputs as positions, and rebuilds it all when loaded.

#include "core/objects/object_references.h"
#include "signals/custom_signal.h"
#include "signals/source_sink.h"

#include <functional>
#include <memory>

class TCustomMSMO : public TCustomSignal, public virtual IMSMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0F1E3781-0B94-4AC8-A2B5-F996B2D449C0}");
  using TOnCreateSignalFromIFFStream =
      std::function<ComPtr<ISignal>(TCustomMSMO* sender, TIFFStream* iff, PChunkItem chunk, uint32_t options)>;

  explicit TCustomMSMO(IInterface* controller);

  // Members: adding a member again only raises its count.
  void Add(ISignal* signal) { FSubObjects->Add(signal); }
  void AddSourceContainer(ISourceContainer* container) { FSubObjects->Add(container); }
  void AddSinkContainer(ISinkContainer* container) { FSubObjects->Add(container); }
  void Remove(IInterface* object) { FSubObjects->Remove(object); }
  void AddInput(ISink* sink) { FSinks->Add(sink); }
  void AddOutput(ISource* source) { FOutputs->Add(source); }
  void Clear();
  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate() { --FUpdateCount; }
  bool Embedded() const { return FEmbedded; }
  void SetEmbedded(bool value) { FEmbedded = value; }

  ComPtr<ISink> GetSink(int32_t index) override;
  int32_t GetSinkCount() override { return FSinks->Count(); }
  int32_t IndexOfSink(ISink* sink) override;
  ComPtr<ISource> GetOutput(int32_t index) override;
  int32_t GetOutputCount() override { return FOutputs->Count(); }
  int32_t IndexOfOutput(ISource* output) override;
  ComPtr<IInterface> GetSubObject(int32_t index) override;
  int32_t GetSubObjectCount() override { return FSubObjects->Count(); }
  int32_t IndexOfSubObject(IInterface* object) override;

  TOnCreateSignalFromIFFStream OnCreateSignalFromIFFStream;

 protected:
  ~TCustomMSMO() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  ComPtr<ISignal> DoCreateSignalFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);

  int32_t FUpdateCount = 0;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FSinks;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FOutputs;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FSubObjects;

 private:
  bool IsEntry(IInterface* member);
  bool FEmbedded = false;
};

// The concrete group: drops the inputs and outputs of members that leave it.
class TCustomSignalGroup : public TCustomMSMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{803E972C-ABDC-4D1E-B3F7-7AFD65B0AA9E}");
  static constexpr const char* kClassName = "TCustomSignalGroup";

  explicit TCustomSignalGroup(IInterface* controller);
  // The members leave while the group can still answer for them.
  ~TCustomSignalGroup() override { Clear(); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TCustomSignalGroup>(); }
  TFourChars GetChunkTypeID() override { return "MSMO"; }
  const TPublishedClass* PublishedClass() const override { return TCustomSignal::PublishedClass(); }

 protected:
  virtual void ObjectRemoved(IInterface* object, int32_t index);
};
