#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The interface of every object of the signal-flow graph and the 32-bit change flags through
// which signals, devices and outputs tell their listeners what changed.

#include "core/iff/iff_load_save.h"
#include "core/objects/kx_object.h"

#include <cstdint>

namespace change {
constexpr uint32_t OutputRange = 0x00000001;
constexpr uint32_t SampleFrequency = 0x00000002;
constexpr uint32_t DataSize = 0x00000004;
constexpr uint32_t PreSamples = 0x00000008;
constexpr uint32_t Unit = 0x00000010;
constexpr uint32_t BinsPerHertz = 0x00000020;
constexpr uint32_t StartValue = 0x00000040;
constexpr uint32_t Resolution = 0x00000080;
constexpr uint32_t WrappedObject = 0x00800000;
constexpr uint32_t Sinks = 0x01000000;
constexpr uint32_t Sources = 0x02000000;
constexpr uint32_t Outputs = 0x04000000;
constexpr uint32_t Color = 0x08000000;
constexpr uint32_t General = 0x10000000;
constexpr uint32_t FinalPart = 0x20000000;
constexpr uint32_t ContinuationPart = 0x40000000;
constexpr uint32_t NewData = 0x80000000;

constexpr uint32_t SinkSources = Sources | General;   // a sink's sources changed
constexpr uint32_t LoadedData = NewData | FinalPart;  // a source loaded its stored data
constexpr uint32_t AllButData = 0x0FFFFFFF;           // a full change, replayed after loading
}  // namespace change

class ISignal : public virtual IKXObject, public virtual IIFFLoadSave {
 public:
  static constexpr QUuid IID = KxGuid("{ED4A6710-484F-4C9B-AEDD-58D8C82DAE6B}");
  virtual ComPtr<IInterface> GetContainer() = 0;
  virtual void SetContainer(IInterface* container) = 0;
  // The class name without its first letter ("CustomSignal").
  virtual QString GetTraceName() = 0;
  virtual ComPtr<ISignal> Clone(bool withData) = 0;
  virtual bool GetIsChanging() = 0;
  virtual uint32_t GetPendingChanges() = 0;
  virtual void Changing() = 0;
  virtual void Changed(uint32_t changes) = 0;
  virtual void HoldChanges(bool fireChanging) = 0;
  virtual void ReleaseChanges() = 0;

 protected:
  ~ISignal() = default;
};
