#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Memory holds keep a snapshot of their sources: each port's output shows the data its input had
// at the last Sample, in the source's own element type. A port that has not taken data yet takes
// the first data that arrive; everything else the sources report waits for the next Sample.
// TIOMemHoldExtern is the user's block; TIOMemHold, TIOMemHold2 and TIOMemHold3 are the graph
// view's reference holders.

#include "signals/custom_mimo.h"
#include "signals/signal_interfaces.h"

#include <vector>

class TCustomMemHold : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{35238E46-B7AA-44FD-9AE5-6EC10F1A99C0}");

  void Sample();
  int32_t SourceLineColor() const { return FSourceLineColor; }
  void SetSourceLineColor(int32_t value) { FSourceLineColor = value; }
  // Without data the clone takes the first data that arrive.
  ComPtr<ISignal> Clone(bool withData) override;
  const TPublishedClass* PublishedClass() const override;

  int64_t GetOutputDataSize(TCustomOutput* output) override;
  // Refused while the element size is unknown, and for an output whose type does not match it.
  bool SetOutputDataSize(TCustomOutput* output, int64_t size) override;
  void* GetOutputDataPointer(TCustomOutput* output) override;
  int32_t ElementSize() const { return FElementSize; }
  bool PortEmpty(int32_t port) const { return FEmpty.at(size_t(port)); }

 protected:
  TCustomMemHold(IInterface* controller, int32_t numPorts);
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanging(void*, IInterface*) override {}  // outputs change only with a sample
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void MarkEmpty();
  void UpdateSampleItem();

  int32_t FNumPorts;
  std::vector<std::vector<uint8_t>> FData;
  int32_t FElementSize = 0;
  TDomain FDomain = dmTime;
  std::vector<bool> FEmpty;
  int32_t FSourceLineColor = -1;
  std::vector<uint32_t> FChanges;
};

class TIOMemHoldBase : public TCustomMemHold {
 public:
  // A user-visible copy with the held data.
  void Duplicate() override;

 protected:
  explicit TIOMemHoldBase(IInterface* controller) : TCustomMemHold(controller, 1) {}
};

class TIOMemHoldExtern : public TIOMemHoldBase {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B8E6593F-935C-4860-837B-94C3053116D6}");
  static constexpr const char* kClassName = "TIOMemHoldExtern";
  explicit TIOMemHoldExtern(IInterface* controller) : TIOMemHoldBase(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOMemHoldExtern>(); }
};

// The graph view's holders answer IMemHold.
template <class Base>
class TMemHoldReference : public Base, public virtual IMemHold {
 public:
  using Base::Base;
  void Sample() override { TCustomMemHold::Sample(); }
  int32_t GetSourceLineColor() override { return TCustomMemHold::SourceLineColor(); }
  void SetSourceLineColor(int32_t AValue) override { TCustomMemHold::SetSourceLineColor(AValue); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMemHold::IID) return TCustomMemHold::Provide<IMemHold>(this, obj);
    return Base::GetOwnInterface(iid, obj);
  }
};

class TMemHoldOnePort : public TIOMemHoldBase {
 protected:
  explicit TMemHoldOnePort(IInterface* controller) : TIOMemHoldBase(controller) {}
};

class TIOMemHold : public TMemHoldReference<TMemHoldOnePort> {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{F02274C2-0209-463D-B1BE-D46B81E6D050}");
  static constexpr const char* kClassName = "TIOMemHold";
  explicit TIOMemHold(IInterface* controller) : TMemHoldReference(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOMemHold>(); }
};

// Several ports: time signals only.
class TMemHoldPorts : public TCustomMemHold {
 public:
  bool Compatible(ISource* source) override;

 protected:
  TMemHoldPorts(IInterface* controller, int32_t numPorts);
};

class TIOMemHold2 : public TMemHoldReference<TMemHoldPorts> {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{2477353A-D129-47E6-9F4D-DD92B66B710C}");
  static constexpr const char* kClassName = "TIOMemHold2";
  explicit TIOMemHold2(IInterface* controller) : TMemHoldReference(controller, 2) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOMemHold2>(); }
};

class TIOMemHold3 : public TMemHoldReference<TMemHoldPorts> {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{35DFE250-FD98-46D2-B030-339BA6834589}");
  static constexpr const char* kClassName = "TIOMemHold3";
  explicit TIOMemHold3(IInterface* controller) : TMemHoldReference(controller, 3) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOMemHold3>(); }
};
